#include <array>
#include <cmath>
#include <cstdint>
#include <random>
#include <utility>
#include <vector>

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

// The line as its contract states it, pixel by pixel: step i of n along the longer axis puts the
// other coordinate at i * delta / n rounded half away from zero, and takes bit 15 - i % 16 of the
// style.
void referenceLine(Platform& p, int64_t x1, int64_t y1, int64_t x2, int64_t y2, int colour, int style) {
  int64_t dx = x2 - x1, dy = y2 - y1;
  int64_t n = std::max(std::llabs(dx), std::llabs(dy));
  auto rounded = [n](__int128 a) {
    __int128 twice = 2 * a;
    return static_cast<int64_t>(twice >= 0 ? (twice + n) / (2 * n) : -((-twice + n) / (2 * n)));
  };
  bool xMajor = std::llabs(dx) >= std::llabs(dy);
  for (int64_t i = 0; i <= n; ++i) {
    if (!((static_cast<uint16_t>(style) >> (15 - i % 16)) & 1)) continue;
    int64_t x = x1, y = y1;
    if (n > 0) {
      x = xMajor ? x1 + (dx > 0 ? i : -i) : x1 + rounded(static_cast<__int128>(i) * dx);
      y = xMajor ? y1 + rounded(static_cast<__int128>(i) * dy) : y1 + (dy > 0 ? i : -i);
    }
    if (x >= 0 && y >= 0 && x < p.width() && y < p.height()) p.pset(static_cast<int>(x), static_cast<int>(y), colour);
  }
}

TEST_F(Drawing, LinesGiveTheirContractsPixelsInEveryDirectionStyleAndClip) {
  Platform reference{headlessOptions(dir.path)};
  struct Case {
    int x1, y1, x2, y2, style;
  };
  std::vector<Case> cases = {{0, 0, 6, 3, -1},
                             {6, 3, 0, 0, -1},
                             {10, 10, 13, 40, 0xAAAA},
                             {13, 40, 10, 10, 255},
                             {5, 5, 5, 5, -1},
                             {5, 6, 5, 6, 0},
                             {-30, 17, 700, 18, -1},
                             {700, 18, -30, 17, 0xF0F0},
                             {320, -500, 321, 900, -1},
                             {-100, -100, 800, 500, 0x8888},
                             {639, 349, 0, 0, -1},
                             {-5000, 100, 5000, 101, 255},
                             {100, 100, 300, 100, 0xAAAA},
                             {200, 50, 200, 10, -1},
                             {-2000000, 1, 2000000, 300, -1}};
  std::mt19937 random(19);
  std::uniform_int_distribution<int> near(-60, 700), step(-40, 40);
  for (int i = 0; i < 400; ++i) {
    int x = near(random), y = near(random) / 2;
    cases.push_back({x, y, x + step(random) * (i % 3 + 1), y + step(random), i % 4 ? -1 : 0xCCCC >> (i % 5)});
  }
  for (const Case& c : cases) {
    int colour = (c.x1 + c.y2) & 15 ? (c.x1 + c.y2) & 15 : 9;
    p.line(c.x1, c.y1, c.x2, c.y2, colour, c.style);
    referenceLine(reference, c.x1, c.y1, c.x2, c.y2, colour, c.style);
    ASSERT_EQ(p.pagePixels(0), reference.pagePixels(0))
        << "line " << c.x1 << "," << c.y1 << " to " << c.x2 << "," << c.y2 << " style " << c.style;
  }
}

// Lines met by the page's corners: through a corner pixel, ending or starting on it from off the
// page, and passing a pixel outside it, at every slope into and out of the page.
TEST_F(Drawing, LinesCutAtThePagesCornersGiveTheirContractsPixels) {
  Platform reference{headlessOptions(dir.path)};
  const int corners[][2] = {{0, 0}, {639, 0}, {0, 349}, {639, 349}};
  int lines = 0;
  for (auto [cx, cy] : corners) {
    for (int dx = -36; dx <= 36; dx += 5) {
      for (int dy = -36; dy <= 36; dy += 3) {
        for (int miss : {0, 1}) {
          int x = cx + (cx ? miss : -miss), y = cy + (cy ? miss : -miss);
          const int ends[][4] = {{x - dx, y - dy, x + dx, y + dy}, {x - dx, y - dy, x, y}, {x, y, x + dx, y + dy}};
          for (const auto& e : ends) {
            int colour = 1 + lines % 15;
            p.line(e[0], e[1], e[2], e[3], colour);
            referenceLine(reference, e[0], e[1], e[2], e[3], colour, -1);
            ++lines;
          }
        }
        ASSERT_EQ(p.pagePixels(0), reference.pagePixels(0))
            << "corner " << cx << "," << cy << " slope " << dx << "/" << dy;
      }
    }
  }
}

// Solid columns and box sides: clipped at either end of the page, off it at either side, drawn up
// or down, and the four sides of solid boxes partly off the page.
TEST_F(Drawing, SolidColumnsAndBoxSidesGiveTheirContractsPixels) {
  Platform reference{headlessOptions(dir.path)};
  struct Column {
    int x, y1, y2;
  };
  const Column columns[] = {{100, -50, 400}, {101, 400, -50}, {0, 3, 3},   {639, 349, 300},
                            {-1, 10, 40},    {640, 10, 40},   {7, 20, 21}, {300, -9, -1}};
  for (const Column& c : columns) {
    p.line(c.x, c.y1, c.x, c.y2, 11);
    referenceLine(reference, c.x, c.y1, c.x, c.y2, 11, -1);
    ASSERT_EQ(p.pagePixels(0), reference.pagePixels(0)) << "column " << c.x << " from " << c.y1 << " to " << c.y2;
  }
  struct Box {
    int x1, y1, x2, y2;
  };
  const Box boxes[] = {
      {0, 322, 639, 335}, {639, 335, 0, 322}, {-5, -5, 20, 20}, {600, 340, 700, 400}, {50, 60, 51, 61}};
  for (const Box& b : boxes) {
    p.box(b.x1, b.y1, b.x2, b.y2, 13);
    for (auto [x1, y1, x2, y2] : {std::array{b.x1, b.y1, b.x2, b.y1},
                                  {b.x2, b.y1, b.x2, b.y2},
                                  {b.x2, b.y2, b.x1, b.y2},
                                  {b.x1, b.y2, b.x1, b.y1}}) {
      referenceLine(reference, x1, y1, x2, y2, 13, -1);
    }
    ASSERT_EQ(p.pagePixels(0), reference.pagePixels(0))
        << "box " << b.x1 << "," << b.y1 << " to " << b.x2 << "," << b.y2;
  }
}

// The enclosed fill as its contract states it: the region found pixel by pixel through point(),
// set with pset() only when none of it reaches the rectangle's edge or leaves the page.
void referenceEnclosedFill(Platform& p, int x, int y, int c, int left, int top, int right, int bottom) {
  auto inside = [&](int px, int py) { return px > left && px < right && py > top && py < bottom; };
  if (!inside(x, y) || p.point(x, y) < 0 || p.point(x, y) == c) return;
  std::vector<std::pair<int, int>> region, todo{{x, y}};
  std::vector<uint8_t> seen(static_cast<size_t>(right - left + 1) * (bottom - top + 1), 0);
  seen[(y - top) * (right - left + 1) + (x - left)] = 1;
  while (!todo.empty()) {
    auto [px, py] = todo.back();
    todo.pop_back();
    if (!inside(px, py) || p.point(px, py) < 0) return;
    region.emplace_back(px, py);
    for (auto [sx, sy] : {std::pair{1, 0}, {-1, 0}, {0, 1}, {0, -1}}) {
      int nx = px + sx, ny = py + sy;
      uint8_t& mark = seen[(ny - top) * (right - left + 1) + (nx - left)];
      if (mark || p.point(nx, ny) == c) continue;
      mark = 1;
      todo.emplace_back(nx, ny);
    }
  }
  for (auto [px, py] : region) p.pset(px, py, c);
}

TEST_F(Drawing, EnclosedFillFillsClosedOutlinesOnlyAsItsContractSays) {
  // Rings and boxes (some broken, some cut by the page's edge, some too big for their rectangle)
  // over scribbles of other colours, each filled from near its centre, mostly in its own colour.
  // Each fill is compared with the contract; in a second round labels printed over the shapes
  // are still waiting to be drawn when the fills reach them, and the pages are compared at the end.
  struct Shape {
    int x, y, r, colour;
  };
  for (int round = 0; round < 4; ++round) {
    int mode = round % 2;
    bool labelsOver = round >= 2;
    Platform fast{headlessOptions(dir.path)}, reference{headlessOptions(dir.path)};
    std::vector<Shape> shapes;
    std::mt19937 random(7);
    std::uniform_int_distribution<int> x(-10, 650), y(-10, 360), d(-25, 25), colour(1, 15), radius(2, 30);
    for (int i = 0; i < 200; ++i) shapes.push_back({x(random), y(random), radius(random), colour(random)});
    for (Platform* q : {&fast, &reference}) {
      if (mode == 1) q->setMode(640, 200, 2);
      std::mt19937 scribble(5);
      for (int i = 0; i < 300; ++i) {
        int x0 = x(scribble), y0 = y(scribble);
        q->line(x0, y0, x0 + d(scribble), y0 + d(scribble), colour(scribble));
      }
      q->printAt(10, 30, "TEXT BELOW A FILL", 2, 1);
      for (size_t i = 0; i < shapes.size(); ++i) {
        const Shape& s = shapes[i];
        if (i % 2) {
          q->circle(s.x, s.y, s.r, s.colour);
        } else {
          q->box(s.x - s.r, s.y - s.r / 2, s.x + s.r, s.y + s.r / 2, s.colour);
        }
        if (i % 9 == 4) q->pset(s.x + s.r, s.y, 0);  // a gap in the outline
      }
      for (int row = 2; labelsOver && row <= 24; row += 3)
        q->printAt(row, 1 + row * 2, "LABELS OVER THE SHAPES " + std::to_string(row), row % 16, row % 3 ? 0 : 4);
    }
    std::uniform_int_distribution<int> jitter(-2, 2), reach(4, 48), other(0, 20);
    int filled = 0;
    for (size_t i = 0; i < shapes.size(); ++i) {
      const Shape& s = shapes[i];
      int fx = s.x + jitter(random), fy = s.y + jitter(random), r = reach(random);
      int c = i % 5 == 0 ? other(random) : s.colour;
      if (mode == 1 && i % 5) c = 1;
      // Reading the page draws the waiting labels, so with labels over the shapes it is read at
      // the end only.
      std::vector<uint8_t> before = labelsOver ? std::vector<uint8_t>() : fast.pagePixels(0);
      fast.fillEnclosed(fx, fy, c, s.x - r, s.y - r, s.x + r, s.y + r);
      referenceEnclosedFill(reference, fx, fy, c, s.x - r, s.y - r, s.x + r, s.y + r);
      if (labelsOver) continue;
      ASSERT_EQ(fast.pagePixels(0), reference.pagePixels(0))
          << "mode " << mode << " fill " << i << " from " << fx << "," << fy << " colour " << c;
      filled += fast.pagePixels(0) != before;
    }
    EXPECT_EQ(fast.pagePixels(0), reference.pagePixels(0)) << "mode " << mode << " with labels over the shapes";
    // Both outcomes are exercised: outlines that hold and outlines that leak.
    if (!labelsOver) {
      EXPECT_GT(filled, 30) << "mode " << mode;
      EXPECT_LT(filled, 170) << "mode " << mode;
    }
  }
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
