#include <cmath>

#include "platform_fixture.h"

namespace {

struct Drawing : ::testing::Test {
  TempDir dir;
  Platform p{headlessOptions(dir.path)};
};

TEST_F(Drawing, StyledLineTakesBitFifteenFirstAndKeepsItsPhaseWhenClipped) {
  p.line(0, 0, 19, 0, 15, 0xF0F0);
  EXPECT_EQ(picture(p, 0, 0, 19, 0), "FFFF....FFFF....FFFF\n");
  p.line(0, 1, 19, 1, 14, 255);
  EXPECT_EQ(picture(p, 0, 1, 19, 1), "........EEEEEEEE....\n");
  // Starting off the page: the pixels at x = -2 and -1 used bits 15 and 14.
  p.line(-2, 2, 9, 2, 12, 0x8888);
  EXPECT_EQ(picture(p, 0, 2, 9, 2), "..C...C...\n");
  // A line far off the page draws the visible part only.
  p.line(-1000000, 3, 1000000, 3, 9);
  EXPECT_EQ(p.point(0, 3), 9);
  EXPECT_EQ(p.point(639, 3), 9);
}

TEST_F(Drawing, LinesIncludeBothEndsAndBoxStyleRunsRoundTheCorner) {
  p.line(0, 0, 6, 3, 1);
  EXPECT_EQ(picture(p, 0, 0, 6, 3),
            "1......\n"
            ".11....\n"
            "...11..\n"
            ".....11\n");
  p.clearScreen();
  p.box(0, 0, 5, 3, 2, 0xAAAA);  // every other pixel, on round the outline
  EXPECT_EQ(picture(p, 0, 0, 5, 3),
            "2.2.2.\n"
            ".....2\n"
            "2.....\n"
            ".2.2.2\n");
}

TEST_F(Drawing, CircleAspectChoosesWhichRadiusIsGiven) {
  p.circle(100, 100, 20, 15, 0, 2 * M_PI, 1.0);
  EXPECT_EQ(p.point(120, 100), 15);
  EXPECT_EQ(p.point(100, 80), 15);
  EXPECT_EQ(p.point(80, 100), 15);
  EXPECT_EQ(p.point(100, 120), 15);
  p.clearScreen();
  p.circle(100, 100, 20, 15, 0, 2 * M_PI, 0.5);  // flat: radius is the horizontal one
  EXPECT_EQ(p.point(120, 100), 15);
  EXPECT_EQ(p.point(100, 90), 15);
  EXPECT_EQ(p.point(100, 80), 0);
  p.clearScreen();
  p.circle(100, 100, 20, 15, 0, 2 * M_PI, 2.0);  // tall: radius is the vertical one
  EXPECT_EQ(p.point(110, 100), 15);
  EXPECT_EQ(p.point(100, 80), 15);
  EXPECT_EQ(p.point(120, 100), 0);
}

TEST_F(Drawing, DefaultAspectMakesTheNineBySevenCursor) {
  p.circle(4, 3, 4, 14);
  EXPECT_EQ(picture(p, 0, 0, 9, 7),
            "..EEEEE...\n"
            ".E.....E..\n"
            "E.......E.\n"
            "E.......E.\n"
            "E.......E.\n"
            ".E.....E..\n"
            "..EEEEE...\n"
            "..........\n");
}

TEST_F(Drawing, AHugeCircleDrawsItsVisiblePartWithoutGaps) {
  p.circle(320, 175 + 1000000, 1000000, 15, 0, 2 * M_PI, 1.0);
  EXPECT_EQ(p.point(320, 175), 15);
  for (int x = 0; x < 640; ++x) {
    int lit = 0;
    for (int y = 0; y < 350; ++y) lit += p.point(x, y) == 15;
    ASSERT_GE(lit, 1) << "column " << x;
  }
}

TEST_F(Drawing, ArcsRunCounterClockwiseAndNegativeAnglesDrawRadii) {
  p.circle(100, 100, 20, 15, 0, M_PI / 2, 1.0);
  EXPECT_EQ(p.point(120, 100), 15);
  EXPECT_EQ(p.point(100, 80), 15);
  EXPECT_EQ(p.point(80, 100), 0);
  EXPECT_EQ(p.point(100, 120), 0);
  EXPECT_EQ(p.point(110, 100), 0);
  p.clearScreen();
  p.circle(100, 100, 20, 15, -M_PI / 2, -M_PI, 1.0);
  EXPECT_EQ(p.point(100, 80), 15);
  EXPECT_EQ(p.point(80, 100), 15);
  EXPECT_EQ(p.point(100, 90), 15);  // radius to the start
  EXPECT_EQ(p.point(90, 100), 15);  // radius to the end
  EXPECT_EQ(p.point(120, 100), 0);
}

TEST_F(Drawing, PaintStopsAtItsBorderColourOnly) {
  p.line(0, 20, 639, 20, 3);  // another colour crossing the box is painted over inside it
  p.box(10, 10, 30, 30, 15);
  p.pset(15, 15, 2);
  p.paint(20, 25, 4, 15);
  EXPECT_EQ(p.point(20, 25), 4);
  EXPECT_EQ(p.point(15, 15), 4);
  EXPECT_EQ(p.point(20, 20), 4);
  EXPECT_EQ(p.point(10, 10), 15);
  EXPECT_EQ(p.point(5, 20), 3);
  EXPECT_EQ(p.point(5, 5), 0);
}

TEST_F(Drawing, PaintThroughABrokenOutlineFillsThePageAndStops) {
  p.box(100, 100, 200, 200, 15);
  p.pset(150, 100, 0);  // the gap
  p.paint(150, 150, 4, 15);
  EXPECT_EQ(p.point(0, 0), 4);
  EXPECT_EQ(p.point(639, 349), 4);
  EXPECT_EQ(p.point(100, 150), 15);
  // Starting on the border colour, or off the page, paints nothing.
  p.paint(100, 150, 1, 15);
  p.paint(-5, 5000, 1, 15);
  EXPECT_EQ(p.point(0, 0), 4);
}

TEST_F(Drawing, PutXorTwiceRestoresThePicture) {
  p.circle(4, 3, 4, 14);
  PixelBlock sprite = p.getBlock(0, 0, 8, 6);
  ASSERT_EQ(sprite.width, 9);
  ASSERT_EQ(sprite.height, 7);
  p.fillBox(300, 100, 340, 140, 9);
  p.line(290, 90, 350, 150, 12);
  std::vector<uint8_t> before = p.pagePixels(0);
  p.putXor(316, 117, sprite);
  EXPECT_NE(p.pagePixels(0), before);
  EXPECT_EQ(p.point(316, 120), 9 ^ 14);
  p.putXor(316, 117, sprite);
  EXPECT_EQ(p.pagePixels(0), before);
  // Partly off the page is clipped, and still undone by the second put.
  p.putXor(636, 346, sprite);
  p.putXor(636, 346, sprite);
  EXPECT_EQ(p.pagePixels(0), before);
}

TEST_F(Drawing, PagesAreDrawnAndShownApart) {
  ASSERT_TRUE(p.setPages(1, 0));
  p.pset(5, 5, 7);
  EXPECT_EQ(p.point(5, 5), 7);
  EXPECT_EQ(p.pagePixels(0)[5 * 640 + 5], 0);
  EXPECT_EQ(p.pagePixels(1)[5 * 640 + 5], 7);
}

}  // namespace
