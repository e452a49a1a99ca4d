// Station plotting: colours by kind and state, visibility, labels, vectors, dead reckoning, area
// objects, range circles and the hit tests, seen on the drawing page and its text shadow.

#include <gtest/gtest.h>

#include <cmath>
#include <new>
#include <string>

#include "core/text.h"
#include "map/map_fixture.h"
#include "map/plotting.h"
#include "map/refused_allocation.h"
#include "stations/position_text.h"

namespace {

// Longitudes are degrees west, counted positive, so subtracting from lon0 moves a station east
// (right) and adding moves it west. A point at lat0, lon0 is the view's centre and lands on pixel
// (320, 175), which is why many checks below read row 175.
constexpr float lat0 = 38.5f, lon0 = 76.5f;

// A map at 38.5N 76.5W, scale 8, on 20 December 14:32.
struct PlotFixture : MapFixture {
  PlotFixture() {
    st.map.view.centreLat = lat0;
    st.map.view.centreLon = lon0;
    st.map.view.scale = 8;
    // The projection works from factors derived from centre and scale, so this has to follow the
    // three settings above. A test that changes the scale afterwards and wants the map to match
    // must call it again.
    updateViewFactors(st);
    st.time.clockStamp = "201432";
    // With dead reckoning on, a moving station would be drawn ahead of its report, and the colour
    // checks at the reported position would read the wrong pixel. The tests of that feature turn
    // it back on.
    st.settings.deadReckoning = false;
    st.screen.screenCode = ScreenCode::MAP;
  }
  ScreenPoint where(float lat, float lon) const { return project(st, lat, lon); }
  // Reads the one pixel nearest the projected position, so it tells the colour at the centre of a
  // symbol and nothing about its shape. Black, 0, stands for not drawn.
  int colourAt(float lat, float lon) const {
    ScreenPoint p = where(lat, lon);
    return at(static_cast<int>(std::lround(p.x)), static_cast<int>(std::lround(p.y)));
  }
  // Searches row by row, so a text is found only when it stands whole on one row. A label partly
  // overwritten by another counts as absent.
  bool shadowHas(const std::string& text) const {
    for (int r = 1; r <= 25; ++r)
      if (row(r).find(text) != std::string::npos) return true;
    return false;
  }
};

// A position record: call, receipt time, kind and report time, position, symbol, the seven
// characters from column 45 and the comment from column 52.
std::string record(const std::string& call, char kind, const std::string& reportTime, float lat, float lon, char symbol,
                   const std::string& motion = "000/000", const std::string& comment = "",
                   const std::string& received = "201430") {
  PositionText pos = formatPosition(lat, lon);
  // The columns add up to 9 for the call, a blank, 6 for the receipt time, a blank, the kind in
  // column 18, 7 for the report time, 8 for the latitude, a slash, 9 for the longitude and the
  // symbol in column 44. The motion therefore starts at 45 and the comment at 52. An empty report
  // time is padded to seven blanks so that nothing after it shifts.
  std::string r = padTo(call, 9) + " " + received + " " + std::string(1, kind) + padTo(reportTime, 7) + pos.latitude +
                  "/" + pos.longitude + std::string(1, symbol) + padTo(motion, 7) + comment;
  return padTo(r, 80);
}

}  // namespace

TEST(DrwUnit, ColourByKindModeAndOverrides) {
  struct Case {
    char kind;
    char symbol;
    const char* motion;
    const char* comment;
    int mode;
    bool dxMode;
    int colour;
  };
  // The first row is the plain case, and the others mostly change one thing from it. "WIDE" in the
  // motion field and "wide" in the comment both give 10, so either place and either case of
  // letters counts. Mode 1 gives 12 only together with dxMode; without it the station keeps its
  // 15.
  for (Case c : {Case{'@', '/', "000/000", "", 0, false, 15}, Case{'!', '/', "000/000", "", 0, false, 15},
                 Case{'*', '/', "000/000", "", 0, false, 13}, Case{'-', '/', "000/000", "", 0, false, 8},
                 Case{'/', '/', "000/000", "", 0, false, 7}, Case{'+', '/', "000/000", "", 0, false, 14},
                 Case{'=', '/', "000/000", "", 0, false, 12}, Case{'@', '/', "000/000", "", 2, false, 1},
                 Case{'@', '/', "000/000", " raw data", 0, false, 7}, Case{'@', '/', "WIDE   ", "", 0, false, 10},
                 Case{'@', '/', "000/000", " wide digi", 0, false, 10}, Case{'@', '_', "000/000", "", 0, false, 9},
                 Case{'@', '/', "000/000", "", 1, true, 12}, Case{'@', '/', "000/000", "", 1, false, 15}}) {
    PlotFixture f;
    f.st.settings.dxMode = c.dxMode;
    DrwUnit(f.st, 0, record("N0CALL", c.kind, "201430/", 38.51f, 76.49f, c.symbol, c.motion, c.comment), 0, "", 0,
            c.mode);
    EXPECT_EQ(f.colourAt(38.51f, 76.49f), c.colour) << c.kind << " " << c.motion << c.comment << " mode " << c.mode;
  }
}

TEST(DrwUnit, KilledObjectIsGreyWithoutLabelWhileOthersAreLabelled) {
  PlotFixture f;
  DrwUnit(f.st, 0, record("DEADOBJ", '-', "201430/", 38.51f, 76.52f, '/'), 0, "", 0, 0);
  DrwUnit(f.st, 0, record("LIVE1", '@', "201430/", 38.49f, 76.47f, '/'), 0, "", 0, 0);
  EXPECT_EQ(f.colourAt(38.51f, 76.52f), 8);
  EXPECT_FALSE(f.shadowHas("DEADOBJ"));
  // The label stands three columns right of the symbol, on the symbol's row.
  ScreenPoint p = f.where(38.49f, 76.47f);
  // Turns pixels into text cells of 8 by 14. A symbol at (320, 175) would have its label in row
  // 176 / 14 = 12.57, rounded to 13, and column 320 / 8 + 3 = 43.
  int r = static_cast<int>(std::nearbyint((p.y + 1) / 14)), col = static_cast<int>(std::nearbyint(p.x / 8 + 3));
  EXPECT_EQ(mid(f.row(r), col, 5), "LIVE1");
}

TEST(DrwUnit, FadedStationIsGreyUnlabelledAndHiddenUnderLatest) {
  PlotFixture f;
  // Received and reported at 11:30 against a clock of 14:32, so it is just over three hours old
  // and beyond the two hours that the "DoL" title names.
  std::string old = record("OLDTIMER", '@', "201130/", 38.51f, 76.49f, '/', "000/000", "", "201130");
  DrwUnit(f.st, 0, old, 0, "", 0, 0);
  EXPECT_EQ(f.colourAt(38.51f, 76.49f), 8);
  EXPECT_FALSE(f.shadowHas("OLDTIMER"));

  PlotFixture latest;
  latest.st.ui.showJustText = "DoL";
  DrwUnit(latest.st, 0, old, 0, "DoL", 0, 0);
  // The fresh station shows that the filter hides by age and does not simply blank the map.
  DrwUnit(latest.st, 0, record("FRESH", '@', "201430/", 38.49f, 76.47f, '/'), 0, "DoL", 0, 0);
  EXPECT_EQ(latest.colourAt(38.51f, 76.49f), 0);
  EXPECT_EQ(latest.colourAt(38.49f, 76.47f), 15);

  PlotFixture off;
  // Same record with fading switched off: it comes back in 15, so the grey above was due to age
  // and not to the record's kind.
  off.st.settings.fadeToGray = false;
  DrwUnit(off.st, 0, old, 0, "", 0, 0);
  EXPECT_EQ(off.colourAt(38.51f, 76.49f), 15);
}

// "*" shows every station and labels only the marked ones; "#" before any class was chosen shows
// only the marked ones.
TEST(PlotAllStations, StarAndHashRedraws) {
  auto load = [](PlotFixture& f) {
    // Slot 0 is the own station and positionCount is the highest slot in use, not the number of
    // records: three records give a count of 2.
    StationTables& t = f.st.lists;
    t.positionList[0] = record("OWN", '@', "201430/", 38.50f, 76.50f, '/');
    t.positionList[1] = record("MARKED", '@', "201430/", 38.52f, 76.45f, '/');
    t.positionList[2] = record("PLAIN", '@', "201430/", 38.47f, 76.55f, '>');
    t.positionCount = 2;
    t.specialMark[1] = specialMarkOn;
  };
  PlotFixture star;
  load(star);
  star.st.keyboard.currentKey = "*";
  // None of the three records has a weather symbol, so PLAIN can appear only if "*" overrides this
  // filter.
  star.st.ui.showJustText = "DoW";
  plotAllStations(star.st);
  EXPECT_EQ(star.colourAt(38.47f, 76.55f) == 0, false) << "drawn although not a weather symbol";
  EXPECT_TRUE(star.shadowHas("MARKED"));
  EXPECT_FALSE(star.shadowHas("PLAIN"));

  PlotFixture hash;
  load(hash);
  hash.st.keyboard.currentKey = "#";
  plotAllStations(hash.st);
  EXPECT_EQ(hash.colourAt(38.52f, 76.45f), 15);
  EXPECT_TRUE(hash.shadowHas("MARKED"));
  // The own station gets no exception: slot 0 carries no mark, so it is left out too.
  EXPECT_EQ(hash.colourAt(38.50f, 76.50f), 0);
  EXPECT_FALSE(hash.shadowHas("PLAIN"));

  PlotFixture mobiles;
  load(mobiles);
  mobiles.st.ui.showJustText = "DoM";
  plotAllStations(mobiles.st);
  EXPECT_TRUE(mobiles.shadowHas("PLAIN")) << "a car is a mobile";
  EXPECT_FALSE(mobiles.shadowHas("OWN"));
}

TEST(DrwUnit, CourseVectorLengthGrowsWithSpeed) {
  struct Case {
    const char* motion;
    float length;  // 9 ln(speed + 2) before the longitude factor
  };
  // The 2 added to the speed keeps the logarithm above zero, so a station at rest still gets a
  // short line. With a cosine of about 0.783 at 38.5N, speed 0 gives 6.2 / 0.783 = 8 pixels and
  // speed 50 gives 35.6 / 0.783 = 45.
  for (Case c : {Case{"090/000", 9 * std::log(2.0f)}, Case{"090/050", 9 * std::log(52.0f)}}) {
    PlotFixture f;
    f.st.map.features.showCalls = false;  // the label would cover the line's end
    DrwUnit(f.st, 0, record("MOVER", '*', "201430/", lat0, lon0, '/', c.motion), 0, "", 0, 0);
    ScreenPoint p = f.where(lat0, lon0);
    float expected = c.length / f.st.map.view.cosCentreLat;
    EXPECT_NEAR(f.st.map.lastVectorX - p.x, expected, 0.01) << c.motion;
    EXPECT_NEAR(f.st.map.lastVectorY, p.y, 0.01);
    EXPECT_EQ(f.at(static_cast<int>(std::lround(p.x + expected)), static_cast<int>(std::lround(p.y))), 15);
  }
  PlotFixture none;
  none.st.map.features.showHeadings = false;
  DrwUnit(none.st, 0, record("MOVER", '*', "201430/", lat0, lon0, '/', "090/050"), 0, "", 0, 0);
  // Pixel 335 would lie on the 45 pixel vector, yet it is just left of the label, which is still
  // on and begins in column 43, at pixel 336.
  EXPECT_EQ(none.at(335, 175), 0);
}

TEST(DrwUnit, DeadReckoningMovesTheSymbolAlongItsCourse) {
  PlotFixture f;
  f.st.settings.deadReckoning = true;
  // 10 knots east, reported an hour ago: 10 nautical miles on.
  DrwUnit(f.st, 0, record("SHIP", '@', "201332/", lat0, lon0, '/', "090/010"), 0, "", 0, 0);
  // Ten nautical miles are 10 / 60 = 0.167 degrees of latitude. A degree of longitude is shorter
  // by the cosine, so the same distance is about 0.213 degrees east.
  float east = 10.0f / (60 * f.st.map.view.cosCentreLat);
  ScreenPoint moved = f.where(lat0, lon0 - east), reported = f.where(lat0, lon0);
  // The estimate carries the symbol in 11, read one pixel above its centre. The report itself
  // keeps only a ring, read two pixels above its centre.
  EXPECT_EQ(f.at(static_cast<int>(std::lround(moved.x)), static_cast<int>(std::lround(moved.y)) - 1), 11);
  EXPECT_EQ(f.at(static_cast<int>(std::lround(reported.x)), static_cast<int>(std::lround(reported.y)) - 2), 15)
      << "ring on the report";
  EXPECT_EQ(f.colourAt(lat0, lon0 - east / 2), 7) << "joined to the estimate";
}

// A report without a time stamp is reckoned from its receipt: 10 knots for the 2 minutes since.
TEST(DrwUnit, DeadReckoningOfAnUntimedReportStartsAtItsReceipt) {
  PlotFixture f;
  f.st.settings.deadReckoning = true;
  // Without the course vector, the 11 read below can come only from the moved symbol and not from
  // a line running through the same few pixels.
  f.st.map.features.showHeadings = false;
  DrwUnit(f.st, 0, record("CAR", '!', "******/", lat0, lon0, '/', "090/010"), 0, "", 0, 0);
  // Received at 14:30 with the clock at 14:32: 2 minutes are 1/30 of an hour, so 10 knots make a
  // third of a nautical mile.
  float east = 10.0f / 30 / (60 * f.st.map.view.cosCentreLat);
  ScreenPoint moved = f.where(lat0, lon0 - east);
  EXPECT_EQ(f.at(static_cast<int>(std::lround(moved.x)), static_cast<int>(std::lround(moved.y)) - 1), 11);
}

TEST(DrwUnit, PowerHeightGainCircle) {
  // The digits 5, 1, 3, 0 read as 5 squared = 25 watts, 10 x 2 = 20 feet, 10 to the power 0.3 =
  // 1.995 and no direction. The range is the root of 2 x 20 x sqrt(25 / 10 x 1.995 / 2), which is
  // 7.95 miles.
  CircleFigures phg = circleFigures("PHG5130", -1);
  EXPECT_FLOAT_EQ(phg.power, 25);
  EXPECT_FLOAT_EQ(phg.height, 20);
  EXPECT_NEAR(phg.gain, 1.995, 0.001);
  EXPECT_FLOAT_EQ(phg.directivity, 0);
  EXPECT_NEAR(phg.range, 7.95, 0.01);
  // A power digit of 0 gives a small power instead of zero, so the range worked out from it does
  // not collapse to nothing.
  EXPECT_NEAR(circleFigures("PHG0000", -1).power, 0.8, 1e-6);
  EXPECT_FLOAT_EQ(circleFigures("DFS2360", 2).power, 2.5f);
  EXPECT_FLOAT_EQ(circleFigures("DFS2360", 3).power, 10);
  // At 45 degrees a step the digit 9 would make 405; the result has to stay at 360.
  EXPECT_FLOAT_EQ(circleFigures("PHG5139", -1).directivity, 360);

  PlotFixture f;
  f.st.ui.phgCircles = true;
  float range = DrwUnit(f.st, 0, record("HOME", '!', "", lat0, lon0, '-', "PHG5130"), 0, "", 0, 0);
  EXPECT_NEAR(range, 7.95, 0.01);
  int radius = static_cast<int>(std::lround(range * f.st.map.view.pixelsPerDegree / 51));
  // The scan keeps the last pixel of colour 15 on the centre row, which is the circle's right
  // edge. If no circle is drawn it stays at or near the centre and the comparison with the radius
  // fails.
  int right = 320;
  for (int x = 320; x < 640; ++x)
    if (f.at(x, 175) == 15) right = x;
  EXPECT_NEAR(right - 320, radius, 2) << "the circle in the station colour";
  EXPECT_EQ(readMotion(record("HOME", '!', "", lat0, lon0, '-', "PHG5130"), "-").circleText, "PHG5130");
  EXPECT_EQ(readMotion(record("HOME", '!', "", lat0, lon0, '-', "Pwr7654"), "-").circleText, "PHG7654");
  // A record without circle figures falls back to a default, and the weather symbol has a default
  // of its own.
  EXPECT_EQ(readMotion(record("HOME", '!', "", lat0, lon0, '-', "090/010"), "-").circleText, "PHG3020");
  EXPECT_EQ(readMotion(record("HOME", '!', "", lat0, lon0, '_', "090/010"), "_").circleText, "PHG3130");
}

TEST(DrwUnit, AreaObjectBoxAndItsColourVariant) {
  struct Case {
    const char* motion;
    int colour;
  };
  // The first digit is the shape, the next two the height and the last two the width. The two
  // characters between are the colour: "/3" is 3, while "12" uses the slash's place for a second
  // digit and is 12.
  for (Case c : {Case{"412/325", 3}, Case{"4121225", 12}}) {
    PlotFixture f;
    // The box reaches 25 x 25 / 1500 = 0.417 degrees west, but at scale 8 the map shows only about
    // 0.21 degrees either side of its centre, so its far corner would be off the page.
    f.st.map.view.scale = 64;
    updateViewFactors(f.st);
    DrwUnit(f.st, 0, record("AREA", '*', "201430/", lat0, lon0, 'l', c.motion), 0, "", 0, 0);
    float north = 12.0f * 12 / 1500, west = 25.0f * 25 / 1500;
    EXPECT_EQ(f.colourAt(lat0 + north, lon0 + west), c.colour) << c.motion;
    EXPECT_EQ(f.colourAt(lat0 + north / 2, lon0 + west), c.colour) << "the box's west side";
    EXPECT_EQ(f.colourAt(lat0 + north / 2, lon0 + west / 2), 0) << "an outline";
  }
}

TEST(DrwUnit, DfBearingLineStyleByQuality) {
  PlotFixture f;
  // The label would begin at pixel 336 on this very row and cover part of the stretch from 330 to
  // 379 that is counted below.
  f.st.map.features.showCalls = false;
  // The comment field holds the bearing, 090, and then a number whose last digit is the quality.
  // The two drawings in this test differ in that digit alone.
  DrwUnit(f.st, 0, record("DFER", '@', "201430/", lat0, lon0, '\\', "DFS2360", "/090/008"), 0, "", 0, 0);
  int lit = 0;
  for (int x = 330; x < 380; ++x) lit += f.at(x, 175) == 14;
  EXPECT_EQ(lit, 50) << "quality 8 draws a solid line east";
  PlotFixture weak;
  weak.st.map.features.showCalls = false;
  DrwUnit(weak.st, 0, record("DFER", '@', "201430/", lat0, lon0, '\\', "DFS2360", "/090/001"), 0, "", 0, 0);
  lit = 0;
  for (int x = 330; x < 380; ++x) lit += weak.at(x, 175) == 14;
  EXPECT_GT(lit, 0);
  EXPECT_LT(lit, 30) << "quality 1 draws a sparse pattern";
}

TEST(DrwUnit, NoPositionOrGarbageDrawsNothingHarmful) {
  PlotFixture f;
  DrwUnit(f.st, 0, record("NOWHERE", '@', "201430/", 0, 0, '/'), 0, "", 0, 0);
  // Latitude and longitude both zero mean no position. The drawing must still run through to its
  // closing trace.
  EXPECT_EQ(f.st.errors.traceText, "Finished DrwUnit");
  // The stride of 97 shares no factor with 640, so the samples drift across the columns from row
  // to row instead of reading the same few.
  for (int i = 0; i < 640 * 350; i += 97) ASSERT_EQ(f.platform.pagePixels(0)[i], 0);
  const char* junk[] = {"",
                        "X",
                        "\xff\xfe\x01",
                        "N0CALL    201430 @201430/3830.00N/07630.00W'%%%/%%%PHGxyz!/A=99999999",
                        "N0CALL    201430 @201430/3830.00N/07630.00Wl999199{999}",
                        "N0CALL    201430 @201430/9999.99N/99999.99W\\DFS9999/999/999"};
  // There is nothing to compare here: getting through is the result. One fixture serves the whole
  // list, so whatever one record leaves behind is also met by the next. The second pass adds range
  // circles and the perspective view.
  for (const char* r : junk) {
    for (int mode = 0; mode <= 2; ++mode) DrwUnit(f.st, 1, r, 0, "DoM", 9, mode);
  }
  f.st.ui.phgCircles = true;
  f.st.map.view.perspective = true;
  for (const char* r : junk) DrwUnit(f.st, 0, r, -1, "", 3, 0);
  SUCCEED();
}

TEST(ReportAge, HoursSinceTheStampAcrossZonesAndMonths) {
  struct Case {
    const char* clock;
    const char* stamp;
    bool clockIsUtc;
    float age;
  };
  // The clock is five hours behind UTC unless marked as UTC. A "z" after the stamp or a "Z" before
  // it means UTC: 17:32 UTC is 12:32 local, two hours before 14:32. Day 31 at 23:30 seen from day
  // 1 at 00:30 is one hour. A stamp without digits counts as 48 hours, and one in the future as 0.
  for (Case c : {Case{"201432", "@201132/", false, 3}, Case{"201432", "@201932z", false, 0},
                 Case{"201432", "Z201732 ", false, 2}, Case{"201932", "@201432/", true, 0},
                 Case{"010030", "@312330/", false, 1}, Case{"201432", "@******/", false, 48},
                 Case{"201432", "@211432/", false, 0}, Case{"201432", " 201402 ", false, 0.5f}}) {
    PlotFixture f;
    f.st.identity.timeZone = -5;
    f.st.identity.clockIsUtc = c.clockIsUtc;
    f.st.time.clockStamp = c.clock;
    EXPECT_NEAR(reportAgeHours(f.st, c.stamp), c.age, 0.001) << c.clock << " " << c.stamp;
  }
}

TEST(HitTests, StationUnderTheCursorAndOnScreen) {
  PlotFixture f;
  StationTables& t = f.st.lists;
  t.positionList[0] = record("OWN", '@', "201430/", 38.50f, 76.50f, '/');
  t.positionList[1] = record("NEAR", '@', "201430/", 38.503f, 76.503f, '/');
  t.positionList[2] = record("FAR", '@', "201430/", 39.5f, 77.5f, '/');
  t.positionCount = 2;
  f.st.map.view.cursorLat = 38.501f;
  f.st.map.view.cursorLon = 76.501f;
  // The own station is nearer, 0.001 degrees off against 0.002, but the search does not compare
  // distances: a later slot within reach replaces an earlier one.
  EXPECT_EQ(findStationAtCursor(f.st), 1) << "the last record within reach wins";
  f.st.map.view.cursorLat = 38.0f;
  EXPECT_EQ(findStationAtCursor(f.st), -1);
  EXPECT_EQ(left(f.row(22), 16), "Nothing found...");
  EXPECT_TRUE(isOnScreen(f.st, 38.6f, 76.6f));
  // At scale 8 the map reaches 8 / 38 = 0.211 degrees to either side and 8 / 55 = 0.145 up and
  // down. Both points lie 0.01 beyond an edge.
  EXPECT_FALSE(isOnScreen(f.st, 38.5f, 76.5f + 8.0f / 38 + 0.01f));
  EXPECT_FALSE(isOnScreen(f.st, 38.5f + 8.0f / 55 + 0.01f, 76.5f));
}

TEST(ShowJustTitle, NamesTheSelection) {
  struct Case {
    const char* filter;
    const char* title;
  };
  // The titles share one width of 27 columns. For a single chosen symbol the text leaves a gap in
  // the middle.
  for (Case c : {Case{"DoL", "ONLY LATEST  (within 2 hrs)"}, Case{"DoM", "    ONLY Mobile Symbols    "},
                 Case{"DoW", "    ONLY WEATHER Symbols   "}, Case{">", "Displaying Just     Symbols"}}) {
    PlotFixture f;
    f.st.ui.showJustText = c.filter;
    drawShowJustTitle(f.st);
    EXPECT_EQ(mid(f.row(1), 18, 27), c.title);
    EXPECT_EQ(f.at(132, 0), 14);
  }
  PlotFixture none;
  drawShowJustTitle(none.st);
  EXPECT_EQ(none.row(1), std::string(80, ' '));
}

// In the perspective view a station with an altitude stands on a stick above its ground point;
// one far up the screen without one is not drawn.
TEST(DrwUnit, PerspectiveAltitudeStick) {
  PlotFixture f;
  f.st.map.view.perspective = true;
  f.st.map.features.showCalls = false;
  DrwUnit(f.st, 0, record("FLYER", '@', "201430/", lat0, lon0, '/', "000/000", "/A=005000 up"), 0, "", 0, 0);
  ScreenPoint ground = perspectiveTransform(f.st, 320, 175);
  int gx = static_cast<int>(std::lround(ground.x));
  // At scale 8, 5000 feet are 5000 / 80000 = 0.0625, times 584 is 36.5 pixels, so the stick's top
  // is at 292 - 36.5 = 255.5.
  float top = 292 - 5000.0f / (10000 * 8) * 292 * 2;
  EXPECT_EQ(f.at(gx, static_cast<int>(std::lround(top)) + 1), 15) << "the symbol on top";
  EXPECT_EQ(f.at(gx, static_cast<int>((top + ground.y) / 2)), 7) << "the stick";

  PlotFixture far;
  far.st.map.view.perspective = true;
  // Half a degree north is more than three times the 0.145 degrees that the flat map shows above
  // its centre.
  DrwUnit(far.st, 0, record("DISTANT", '@', "201430/", lat0 + 0.5f, lon0, '/'), 0, "", 0, 0);
  for (int i = 0; i < 640 * 350; i += 7) ASSERT_EQ(far.platform.pagePixels(0)[i], 0);
}

// Drawing highlighted erases the vector drawn last and shows the station in light cyan.
TEST(DrwUnit, HighlightErasesTheLastVector) {
  PlotFixture f;
  f.st.map.features.showCalls = false;
  DrwUnit(f.st, 0, record("MOVER", '*', "201430/", lat0, lon0, '/', "090/050"), 0, "", 0, 0);
  EXPECT_EQ(f.at(340, 175), 15);
  // The second argument asks for highlighting. What gets erased is the vector end remembered from
  // the drawing before, so both drawings must use the same fixture, in this order. The new station
  // is 0.05 degrees north to keep its symbol off row 175.
  DrwUnit(f.st, 1, record("HOOKED", '@', "201430/", lat0 + 0.05f, lon0, '/'), 0, "", 0, 0);
  EXPECT_EQ(f.at(340, 175), 0);
  EXPECT_EQ(f.colourAt(lat0 + 0.05f, lon0), 11);
}

namespace {

// The trace left by a drawing of `rec` whose next allocation fails.
std::string traceWhenFailing(PlotFixture& f, const std::string& rec) {
  // The record is built by the caller beforehand, so the refusal meets an allocation made from the
  // drawing call onwards and not one of the test's own.
  refuseAllocationAfter(0);
  try {
    DrwUnit(f.st, 0, rec, 0, "", 0, 0);
  } catch (const std::bad_alloc&) {
    // Allocation has to work again before the trace is copied for the return, as that copy may
    // itself allocate.
    refuseAllocationAfter(-1);
    return f.st.errors.traceText;
  }
  refuseAllocationAfter(-1);
  return "(nothing failed)";
}

}  // namespace

TEST(DrwUnit, AFailedStepLeavesTheStepItFailedInAsTrace) {
  // A symbol drawn for the first time is kept, which allocates: the failure is inside its drawing
  // and the trace names the symbol, its course and its speed.
  {
    PlotFixture f;
    // An undisturbed drawing with another symbol comes first, so that the failing one differs by
    // having a new symbol to keep.
    DrwUnit(f.st, 0, record("K3TRC", '@', "201430/", lat0, lon0, '#'), 0, "", 0, 0);
    f.st.map.view.scale = 4096;  // a scale no other drawing here keeps the building at
    EXPECT_EQ(traceWhenFailing(f, record("K3TRC", '@', "201430/", lat0, lon0, 'h', "090/020")),
              "DrawSymbol=h  CSE,SPD= 90 20");
  }
  // The range circle's figures are written to the trace, which allocates: after the symbol, or
  // with no symbol drawn (the strength plot) straight after the drawing began.
  struct Case {
    int circlePlot;
    const char* trace;
  };
  for (Case c : {Case{1, "Finished Draw Symbol"}, Case{2, "In DrwUnit. Sym=#"}}) {
    PlotFixture f;
    f.st.df.circlePlot = c.circlePlot;
    std::string rec = record("K3TRC", '@', "201430/", lat0, lon0, '#', "PHG5130");
    for (int i = 0; i < 2; ++i) DrwUnit(f.st, 0, rec, 0, "", 0, 0);  // the symbol is kept and put down
    EXPECT_EQ(traceWhenFailing(f, rec), c.trace) << c.circlePlot;
    // The same fixture then draws the record to the end, so a drawing cut short must not leave
    // state that stops the next one.
    DrwUnit(f.st, 0, rec, 0, "", 0, 0);
    EXPECT_EQ(f.st.errors.traceText, "Finished DrwUnit") << "nothing failing";
  }
}
