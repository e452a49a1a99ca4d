// Draw strings, checked by the pixels they leave.

#include <gtest/gtest.h>

#include <cmath>

#include "map/draw_strings.h"
#include "map_fixture.h"

TEST(DrawString, CrossOfHalfLengthFourReturnsToItsStart) {
  MapFixture f;
  penPoint(f.st, 100, 100, 14);
  drawString(f.st, "nl4nr4nu4nd4");
  for (int d = -4; d <= 4; ++d) {
    EXPECT_EQ(f.at(100 + d, 100), 14) << d;
    EXPECT_EQ(f.at(100, 100 + d), 14) << d;
  }
  EXPECT_EQ(f.at(95, 100), 0);
  EXPECT_EQ(f.at(100, 105), 0);
  EXPECT_EQ(f.at(99, 99), 0);
  EXPECT_EQ(f.st.map.pen.x, 100);
  EXPECT_EQ(f.st.map.pen.y, 100);
}

TEST(DrawString, BlankMoveThenRelativeDrawnMove) {
  MapFixture f;
  penPoint(f.st, 50, 50, 12);
  drawString(f.st, "bm-3,1");
  EXPECT_EQ(f.st.map.pen.x, 47);
  EXPECT_EQ(f.st.map.pen.y, 51);
  for (int x = 46; x <= 49; ++x) EXPECT_EQ(f.at(x, 51), 0) << x;
  drawString(f.st, "m+2,-3");
  EXPECT_EQ(f.at(47, 51), 12);
  EXPECT_EQ(f.at(49, 48), 12);
  EXPECT_EQ(f.st.map.pen.x, 49);
  EXPECT_EQ(f.st.map.pen.y, 48);
}

TEST(DrawString, AbsoluteMoveIsNotTurned) {
  MapFixture f;
  penPoint(f.st, 10, 10, 9);
  drawString(f.st, "ta90bm30,40ta0");
  EXPECT_EQ(f.st.map.pen.x, 30);
  EXPECT_EQ(f.st.map.pen.y, 40);
}

TEST(DrawString, TurnAngleTurnsLetterMovesAndStaysInForce) {
  struct Case {
    const char* angle;
    int step;  // the x direction in which "u5" must draw
  };
  for (Case c : {Case{"ta90", -1}, Case{"TA-90", 1}}) {
    MapFixture f;
    penPoint(f.st, 200, 100, 10);
    drawString(f.st, c.angle);
    drawString(f.st, "u5");  // a later string keeps the angle
    for (int i = 0; i <= 5; ++i) EXPECT_EQ(f.at(200 + c.step * i, 100), 10) << c.angle << " " << i;
    EXPECT_EQ(f.at(200, 95), 0) << c.angle;
    EXPECT_NEAR(f.st.map.pen.x, 200 + 5 * c.step, 1e-9);
    EXPECT_NEAR(f.st.map.pen.y, 100, 1e-9);
  }
}

TEST(DrawString, ColourZeroCarriesIntoTheNextString) {
  MapFixture f;
  f.platform.fillBox(0, 0, 100, 40, 15);
  penPoint(f.st, 10, 20, 15);
  drawString(f.st, "c0r5");
  drawString(f.st, "r5");
  for (int x = 10; x <= 20; ++x) EXPECT_EQ(f.at(x, 20), 0) << x;
  EXPECT_EQ(f.at(21, 20), 15);
  penPoint(f.st, 50, 20, 4);  // a point set afterwards gives the pen its colour again
  drawString(f.st, "d3");
  EXPECT_EQ(f.at(50, 23), 4);
}

TEST(DrawString, DigitGlyphDrawsItsOutlineInBlack) {
  MapFixture f;
  f.platform.fillBox(290, 190, 310, 210, 14);
  penPoint(f.st, 300, 200, 14);
  drawString(f.st, "c0bm-3,-2er3fd3gl3hu2");  // the digit 0 written inside symbols
  for (int y = 198; y <= 201; ++y) {
    EXPECT_EQ(f.at(297, y), 0) << y;
    EXPECT_EQ(f.at(302, y), 0) << y;
  }
  for (int x = 298; x <= 301; ++x) {
    EXPECT_EQ(f.at(x, 197), 0) << x;
    EXPECT_EQ(f.at(x, 202), 0) << x;
  }
  EXPECT_EQ(f.at(300, 200), 14);
  EXPECT_EQ(f.at(296, 200), 14);
  EXPECT_EQ(f.at(303, 200), 14);
  EXPECT_EQ(f.st.map.pen.colour, 0);
}

TEST(DrawString, AnyBytesNeverStopTheInterpreter) {
  MapFixture f;
  penPoint(f.st, 320, 175, 15);
  static const char bytes[] = "u99999999999999999999ta\xff\x00m+,q;;bnc-7e";
  drawString(f.st, std::string(bytes, sizeof bytes - 1));
  drawString(f.st, "m+99999999,-99999999ta720r");
  EXPECT_LE(std::abs(f.st.map.pen.x), 16384);
  EXPECT_LE(std::abs(f.st.map.pen.y), 16384);
  drawString(f.st, "ta0c11bm320,175r3");  // the interpreter still works afterwards
  EXPECT_EQ(f.at(323, 175), 11);
}

// A string drawn again draws from the pen as it is then: its own position and colour, a colour
// letter without a number keeping the pen's, prefixes held across colour and turn letters.
TEST(DrawString, SameStringDrawsFromThePenAsItIsThen) {
  MapFixture f;
  struct Case {
    int x, y, colour;
    const char* text;
    int endX, endY, drawnColour;  // the pixel at the end of the move, and its colour
  };
  const Case cases[] = {
      {10, 10, 12, "c r3", 13, 10, 12}, {10, 20, 9, "c r3", 13, 20, 9},  {10, 30, 9, "c+r3", 13, 30, 9},
      {10, 40, 9, "c5.r3", 13, 40, 5},  {10, 50, 9, "bc3r3", 13, 50, 0}, {10, 70, 9, "c20r3", 13, 70, 4},
  };
  for (const Case& c : cases) {
    penPoint(f.st, c.x, c.y, c.colour);
    drawString(f.st, c.text);
    EXPECT_EQ(f.at(c.endX, c.endY), c.drawnColour) << c.text << " from " << c.x << "," << c.y;
  }
  // The return prefix outlives the turn letters: the second move starts back at the start.
  penPoint(f.st, 10, 80, 9);
  drawString(f.st, "nta0r3r2");
  EXPECT_EQ(f.st.map.pen.x, 12);
}
