// The map overlays: locators and the grid lattice, range rings with bearing and distance, the CAP
// grid from the shipped file, fade bisectors and the national grid reference.

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <string>

#include "core/text.h"
#include "map/cursor.h"
#include "map/map_fixture.h"
#include "map/overlays.h"
#include "stations/position_text.h"

namespace {

struct OverlayFixture : MapFixture {
  OverlayFixture(float lat, float lon, float scale) {
    st.map.view.centreLat = lat;
    st.map.view.centreLon = lon;
    st.map.view.cursorLat = lat;
    st.map.view.cursorLon = lon;
    st.map.view.scale = scale;
    st.screen.screenCode = ScreenCode::MAP;
    updateViewFactors(st);
  }
  void cursor(float lat, float lon) {
    st.map.view.cursorLat = lat;
    st.map.view.cursorLon = lon;
  }
  // The x of every run of colour-1 pixels along pixel row y.
  std::vector<int> linesAcross(int y, int colour) const {
    std::vector<int> xs;
    for (int x = 0; x < 640; ++x)
      if (at(x, y) == colour && (x == 0 || at(x - 1, y) != colour)) xs.push_back(x);
    return xs;
  }
};

}  // namespace

TEST(GridSquares, CursorLocator) {
  struct Case {
    double lat, lon;
    const char* locator;
  };
  for (Case c : {Case{38.5, 76.5, "FM18sm"}, Case{38.5, 76.0, "FM28am"}, Case{51.5, 0.1, "IO91wm"},
                 Case{-33.9, -151.2, "QF56oc"}, Case{0, 0, "JJ00aa"}}) {
    EXPECT_EQ(gridLocator(c.lat, c.lon), c.locator) << c.lat << " " << c.lon;
  }
  OverlayFixture f(38.5f, 76.5f, 64);
  EXPECT_EQ(drawGridSquares(f.st), "FM18sm");
  EXPECT_EQ(left(f.row(4), 15), " Grid-SQ FM18sm");
  EXPECT_EQ(f.at(0, 42), 10) << "boxed in light green";
}

// Fields of 20 x 10 degrees from scale 600 up, squares of 2 x 1 degrees below, each on its
// multiple of the spacing.
TEST(GridSquares, SpacingByScale) {
  struct Case {
    float scale;
    float lonStep;
    float latStep;
    float firstWest;  // a line's longitude east of the centre
    float firstNorth;
  };
  for (Case c : {Case{1024, 20, 10, 60, 30}, Case{512, 2, 1, 76, 38}}) {
    OverlayFixture f(38.5f, 76.5f, c.scale);
    drawGridSquares(f.st);
    const MapView& v = f.st.map.view;
    float dx = c.lonStep * v.pixelsPerDegree * v.xFactor, dy = c.latStep * v.pixelsPerDegree;
    float x0 = (v.centreLon - c.firstWest) * v.pixelsPerDegree * v.xFactor + 320;
    float y0 = (v.centreLat - c.firstNorth) * v.pixelsPerDegree + 175;
    std::vector<int> xs = f.linesAcross(300, 1);
    ASSERT_GE(xs.size(), 2u) << c.scale;
    for (int x : xs) {
      float steps = (x - x0) / dx;
      EXPECT_NEAR(steps, std::round(steps), 1.5 / dx) << "scale " << c.scale << " line at x " << x;
    }
    EXPECT_EQ(f.at(static_cast<int>(std::lround(x0)), 100), 1);
    int row = static_cast<int>(std::lround(y0 - dy));
    EXPECT_EQ(f.at(500, row), 1) << "scale " << c.scale;
  }
}

TEST(RangeRings, FixedRadiiAndBearingToTheCursor) {
  struct Case {
    float scale;
    float lat, lon;
    const char* readout;
  };
  for (Case c : {Case{8, 38.5f, 77.5f, " B/R 270 54 mi"}, Case{1024, 37.5f, 76.5f, " B/R 180 69 mi"},
                 Case{64, 39.5f, 76.5f, " B/R 000 69 mi"}}) {
    OverlayFixture f(38.5f, 76.5f, c.scale);
    f.cursor(c.lat, c.lon);
    drawRangeRings(f.st);
    EXPECT_EQ(left(f.row(4), 14), c.readout) << c.scale;
    // The same pixel radii at every scale: 196, 147 and 98 pixels across.
    EXPECT_EQ(f.at(320 + 196, 175), 15) << c.scale;
    EXPECT_EQ(f.at(320 + 147, 175), 8) << c.scale;
    EXPECT_EQ(f.at(320 - 98, 175), 7) << c.scale;
  }
  OverlayFixture km(38.5f, 76.5f, 8);
  km.st.settings.metricUnits = true;
  km.cursor(37.5f, 76.5f);
  drawRangeRings(km.st);
  EXPECT_EQ(left(km.row(4), 15), " B/R 180 111 km");
}

// Los Angeles (LAX) to New York (JFK): 2475 statute miles by the airlines' published figure.
TEST(RangeRings, GreatCircleBetweenKnownCities) {
  BearingRange r = greatCircle(33.9425, 118.4081, 40.6398, 73.7789);
  EXPECT_NEAR(r.distance * 1.1508, 2475, 2475 * 0.005);
  // The initial course by the spherical formula in its atan2 form.
  double p1 = 33.9425 / 57.29578, p2 = 40.6398 / 57.29578, dl = (118.4081 - 73.7789) / 57.29578;
  double course = std::atan2(std::sin(dl) * std::cos(p2),
                             std::cos(p1) * std::sin(p2) - std::sin(p1) * std::cos(p2) * std::cos(dl)) *
                  57.29578;
  EXPECT_NEAR(r.bearing, course, 0.05);
  EXPECT_NEAR(r.bearing, 65.9, 0.5);
  BearingRange back = greatCircle(40.6398, 73.7789, 33.9425, 118.4081);
  EXPECT_GT(back.bearing, 180) << "westward";
  EXPECT_NEAR(back.distance, r.distance, 0.01);
  BearingRange same = greatCircle(10, 20, 10, 20);
  EXPECT_EQ(same.distance, 0);
}

TEST(CapGrid, ShippedFileAreasAndCellNumbers) {
  OverlayFixture f(38.6f, 76.9f, 32);  // inside the Washington chart
  std::filesystem::copy_file(std::filesystem::path(TARN_SOURCE_DIR) / "data/station/SYSTEM/CAPGRID.dat",
                             f.dir / "SYSTEM/CAPGRID.dat");
  drawCapGrid(f.st);
  EXPECT_EQ(left(f.st.map.capAreas[0], 3), "ALB");
  EXPECT_EQ(f.st.map.capAreas[36].substr(0, 6), "WICHIT");
  // Washington: north 40, west 79, 28 columns, 16 rows; the cursor's cell is row 6, column 9
  // (38.75-38.5N, 77-76.75W), number 5 x 28 + 9.
  bool numbered = false;
  for (int r = 1; r <= 25; ++r) numbered |= f.row(r).find("149") != std::string::npos;
  EXPECT_TRUE(numbered);
  // Cell edges every quarter degree solid, the eighths dotted at this scale.
  const MapView& v = f.st.map.view;
  int x = static_cast<int>(std::lround((v.centreLon - 76.75f) * v.pixelsPerDegree * v.xFactor + 320));
  EXPECT_EQ(f.at(x, 30), 13);

  OverlayFixture missing(38.6f, 76.9f, 32);
  drawCapGrid(missing.st);
  EXPECT_EQ(missing.st.map.capAreas[0], "") << "a missing file leaves the table empty";
}

TEST(FadeBisectors, PerpendicularOfTwoFadePoints) {
  OverlayFixture f(38.5f, 76.5f, 8);
  StationTables& t = f.st.lists;
  auto rec = [](const std::string& name, float lat, float lon) {
    PositionText p = formatPosition(lat, lon);
    return padTo(padTo(name, 9) + " 201430 @201430/" + p.latitude + "/" + p.longitude + "\\", 80);
  };
  t.positionList[0] = rec("OWN", 38.5f, 76.5f);
  t.positionList[1] = rec("(FD1) A", 38.5f, 76.55f);
  t.positionList[2] = rec("(FD1) B", 38.5f, 76.45f);
  t.positionList[3] = rec("(FD2) C", 38.55f, 76.5f);
  t.positionCount = 3;
  drawFadeBisectors(f.st);
  ScreenPoint a = project(f.st, 38.5f, 76.55f);
  EXPECT_EQ(f.at(static_cast<int>(std::lround(a.x)), 175 - 6), 15) << "ring round the fade point";
  EXPECT_EQ(f.at(320 + 4, 175), 10) << "ring round the midpoint";
  // The bisector of an east-west pair runs north-south through the midpoint.
  int north = 0;
  for (int y = 0; y < 165; ++y) north += f.at(320, y) == 15;
  EXPECT_GT(north, 40);
}

TEST(NationalGrid, EastingNorthingAndLetters) {
  // The national grid's own worked example: 52 39 27.2531N, 1 43 4.5177E is 651409.903E
  // 313177.270N metres.
  GridReference ref = nationalGrid(52 + 39 / 60.0 + 27.2531 / 3600, -(1 + 43 / 60.0 + 4.5177 / 3600));
  EXPECT_NEAR(ref.easting, 6514, 1);
  EXPECT_NEAR(ref.northing, 3132, 1);
  struct Case {
    long easting, northing;
    const char* text;
  };
  for (Case c :
       {Case{6514, 3132, " NGR TG 514 132"}, Case{5300, 1000, " NGR TQ 300 000"}, Case{5300, 999, " NGR TV 300 999"},
        Case{4050, 2000, " NGR SP 050 000"}, Case{-500, 500, " NGR RZ 500 500"}}) {
    EXPECT_EQ(ngrText({c.easting, c.northing}), c.text);
  }
}

TEST(NationalGrid, ReadoutInsideAndOutsideTheBounds) {
  OverlayFixture f(51.5f, 0.1f, 8);
  NGR(f.st, 51.5f, 0.1f);
  EXPECT_EQ(left(f.row(4), 7), " NGR TQ");
  EXPECT_EQ(f.at(0, 42), 11);
  NGR(f.st, 48.9f, 0.1f);
  EXPECT_EQ(left(f.row(4), 15), std::string(15, ' '));
  EXPECT_EQ(f.at(123, 0), 12);
  EXPECT_EQ(f.st.errors.traceText, "in NGR");
}

// The line an overlay writes under the read-out stays there when the read-out that was held back
// while keys were coming is written; only a national-grid line is the read-out's own to clear.
TEST(ReadoutRow, OverlayLinesOutliveTheHeldBackReadout) {
  struct Case {
    const char* overlay;
    const char* line;
  };
  for (Case c : {Case{"grid", " Grid-SQ FM18sm"}, Case{"rings", " B/R 000 0 mi  "}}) {
    OverlayFixture f(38.5f, 76.5f, 64);
    f.st.keyboard.lastKeyTime = f.platform.timer();
    PlotCur(f.st);
    ASSERT_TRUE(f.st.map.view.cursorPending);
    if (std::string(c.overlay) == "grid") drawGridSquares(f.st);
    if (std::string(c.overlay) == "rings") drawRangeRings(f.st);
    f.platform.sleep(0.2);
    PlotCur(f.st);
    EXPECT_EQ(left(f.row(1), 8), " Rng  64") << c.overlay;
    EXPECT_EQ(left(f.row(4), 15), c.line) << c.overlay << ": written padded, kept by the read-out";
  }
  OverlayFixture ngr(51.5f, 0.1f, 8);
  drawRangeRings(ngr.st);
  showCursorReadout(ngr.st);
  EXPECT_EQ(left(ngr.row(4), 7), " NGR TQ") << "the national grid takes the row over";
  ngr.cursor(48.9f, 0.1f);
  showCursorReadout(ngr.st);
  EXPECT_EQ(left(ngr.row(4), 15), std::string(15, ' '));
}
