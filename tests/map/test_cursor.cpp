// The cursor sprite, its read-out, cursor moves and typed positions.

#include <gtest/gtest.h>

#include <cmath>

#include "map/cursor.h"
#include "map/projection.h"
#include "map_fixture.h"

namespace {

// Puts the centre and the cursor on the same point, so the cursor starts mid-screen. The factors
// follow from the view, so they are worked out after its fields are set. The last key is dated 5
// back because PlotCur holds back the read-out while a key is recent; a test of that delay must
// set lastKeyTime again after this call.
void viewAt(MapFixture& f, float lat, float lon, float scale) {
  MapView& v = f.st.map.view;
  v.centreLat = v.cursorLat = lat;
  v.centreLon = v.cursorLon = lon;
  v.scale = scale;
  updateViewFactors(f.st);
  f.st.keyboard.lastKeyTime = f.platform.timer() - 5;
}

}  // namespace

TEST(Cursor, ReadOutShowsRangeLatitudeAndLongitude) {
  MapFixture f;
  viewAt(f, 38.5f, 76.75f, 256);
  EXPECT_EQ(PlotCur(f.st), "3830   N/07645   W");
  EXPECT_EQ(f.row(1).substr(0, 16), " Rng 256 Nmiles ");
  EXPECT_EQ(f.row(2).substr(0, 15), " Lat  38 30   N");
  EXPECT_EQ(f.row(3).substr(0, 15), " Lon 076 45   W");
  EXPECT_EQ(f.at(123, 20), 12);  // the read-out box
  EXPECT_FALSE(f.st.map.view.cursorPending);
}

TEST(Cursor, RangeTextInMilesAndKilometres) {
  struct Case {
    float scale;
    bool metric;
    const char* shown;
  };
  // Metric figures are rounded to whole numbers: 8 shows as 15, 2 as 4 and 4 as 8. Each figure
  // fills four columns, so the unit stays in place, and a fraction loses its leading zero to fit.
  for (Case c : {Case{8, true, "  15"}, Case{2, true, "   4"}, Case{4, true, "   8"}, Case{0.125f, false, ".125"},
                 Case{8192, false, "8192"}}) {
    MapFixture f;
    f.st.settings.metricUnits = c.metric;
    viewAt(f, 38, 77, c.scale);
    PlotCur(f.st);
    std::string units = c.metric ? " Kmetrs " : " Nmiles ";
    EXPECT_EQ(f.row(1).substr(0, 16), std::string(" Rng") + c.shown + units) << c.scale;
  }
}

TEST(Cursor, ReadOutWaitsWhileKeysRepeat) {
  MapFixture f;
  viewAt(f, 38, 77, 256);
  // Undoes the back-dating of viewAt, so the key counts as just pressed; the read-out is then put
  // off, which cursorPending records.
  f.st.keyboard.lastKeyTime = f.platform.timer();
  PlotCur(f.st);
  EXPECT_TRUE(f.st.map.view.cursorPending);
  EXPECT_EQ(f.row(1), std::string(80, ' '));
}

TEST(Cursor, SpriteMovesWithExclusiveOr) {
  MapFixture f;
  viewAt(f, 38, 77, 256);
  PlotCur(f.st);
  EXPECT_EQ(f.st.map.view.cursorX, 320);
  EXPECT_EQ(f.st.map.view.cursorY, 175);
  EXPECT_EQ(f.at(324, 175), 14);  // the right edge of the ring
  EXPECT_EQ(f.at(320, 175), 0);   // its hollow centre
  moveCursor(f.st, 20, 0);        // "6": 20 units east
  EXPECT_EQ(f.at(324, 175), 0);   // gone from the old place
  EXPECT_NEAR(f.st.map.view.cursorX, 320 + 20 * f.st.map.view.xFactor, 1e-3);
  // Longitude counts positive to the west, so a move east lowers it.
  EXPECT_NEAR(f.st.map.view.cursorLon, 77 - 20 / f.st.map.view.yPixelsPerDegree, 1e-5);
  // The cursor position is fractional, so it is rounded to find the pixel where the ring was
  // drawn.
  int x = static_cast<int>(std::lround(f.st.map.view.cursorX));
  EXPECT_EQ(f.at(x + 4, 175), 14);
}

TEST(Cursor, HelpLegendScrollsInPlaceOfTheCursor) {
  MapFixture f;
  viewAt(f, 38, 77, 256);
  // A legend row other than zero means the legend is up, and vertical moves then go to it: from
  // row 1 a move of 5 leads to row 4, and the latitude stays at 38.
  f.st.map.legendRow = 1;
  moveCursor(f.st, 0, 5);
  EXPECT_EQ(f.st.map.legendRow, 4);
  EXPECT_EQ(f.st.map.view.cursorLat, 38);
  EXPECT_EQ(f.row(1).substr(0, 16), " A ALL BCNS/DX  ");
  moveCursor(f.st, 0, -5);
  moveCursor(f.st, 0, -5);  // above the first row it wraps to the last page
  EXPECT_EQ(f.st.map.legendRow, 31);
  EXPECT_EQ(f.row(3).substr(0, 16), " F9 map all stn ");
  moveCursor(f.st, 5, 0);  // sideways leaves the legend alone
  EXPECT_EQ(f.st.map.legendRow, 31);
}

TEST(Cursor, ListScreenBarMovesOneRow) {
  MapFixture f;
  f.st.screen.screenCode = ScreenCode::POSITS;
  // Text rows are 14 pixels high, so 4.5 * 14 = 63 is the middle of text row 5, and one row down
  // is 77.
  f.st.map.barY = 4.5f * 14;
  moveCursor(f.st, 0, 1);
  EXPECT_EQ(f.st.map.barY, 4.5f * 14 + 14);
  EXPECT_EQ(f.at(131 + 4, 77), 14);
  EXPECT_EQ(f.at(131 + 4, 63), 0);  // the old mark erased
}

TEST(Cursor, TypedPositionAnswers) {
  std::string start = "3859.11N/07701.23W";
  EXPECT_EQ(applyPositionAnswers(start, "", ""), start);
  // An answer of degrees alone gets zero minutes and keeps the hemisphere letter of the start.
  EXPECT_EQ(applyPositionAnswers(start, "39", "076"), "3900.00N/07600.00W");
  EXPECT_FALSE(positionFormatAccepted(applyPositionAnswers(start, "39", "76")));  // no leading zero
  EXPECT_EQ(applyPositionAnswers(start, "3512.50s", "11830.25e"), "3512.50S/11830.25E");
  EXPECT_TRUE(positionFormatAccepted("3900.00N/07600.00W"));
  EXPECT_FALSE(positionFormatAccepted(applyPositionAnswers(start, "", "2")));  // longitude 200 or more
}

TEST(Cursor, EnterPositionAsksAgainUntilTheFormIsRight) {
  // The first longitude lacks its leading zero; the second round keeps the latitude typed.
  MapFixture f(false, "39{Enter}76{Enter}{Enter}076{Enter}");
  std::string result = enterPosition(f.st, "3859.11N/07701.23W");
  // The 39 typed in the rejected round does not survive: the empty answer takes the latitude
  // passed in, 3859.11N.
  EXPECT_EQ(result, "3859.11N/07600.00W");
  EXPECT_NE(f.platform.visibleText().find("BAD FORMAT! Pse include leading zeros..."), std::string::npos);
}
