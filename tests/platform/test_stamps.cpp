#include <cstdint>
#include <cstring>
#include <vector>

#include "platform_fixture.h"

namespace {

struct Stamps : ::testing::Test {
  TempDir dir;
  Platform p{headlessOptions(dir.path)};
};

// A stamp of one row of `colours` (at most eight pixels, kUnsetPixel where nothing is written)
// starting `dx` from the origin on row `dy`, with its reach and reads set from it.
void addRow(PixelStamp& s, int dx, int dy, const std::vector<uint8_t>& colours) {
  uint8_t c[8] = {}, m[8] = {};
  for (size_t b = 0; b < colours.size(); ++b) {
    if (colours[b] == kUnsetPixel) continue;
    c[b] = colours[b];
    m[b] = 0xFF;
  }
  uint64_t cw, mw;
  std::memcpy(&cw, c, 8);
  std::memcpy(&mw, m, 8);
  s.rows.push_back({dx, dy, 1, s.colours.size()});
  s.colours.push_back(cw);
  s.masks.push_back(mw);
  int right = dx + static_cast<int>(colours.size()) - 1;
  PixelStamp::Rect& r = s.reach;
  if (r.left > r.right) r = {dx, dy, right, dy};
  r = {std::min(r.left, dx), std::min(r.top, dy), std::max(r.right, right), std::max(r.bottom, dy)};
  s.reads = r;
}

// A plus of colour 5 round the origin: its reach is one pixel each way.
PixelStamp plus() {
  PixelStamp s;
  addRow(s, 0, -1, {5});
  addRow(s, -1, 0, {5, 5, 5});
  addRow(s, 0, 1, {5});
  return s;
}

TEST_F(Stamps, AreRefusedUnchangedWhereTheyWouldReachThePagesOuterPixels) {
  const PixelStamp s = plus();
  struct Case {
    int x, y;
    bool put;
  };
  const Case cases[] = {{2, 2, true},
                        {1, 2, false},
                        {2, 1, false},
                        {637, 347, true},
                        {638, 347, false},
                        {637, 348, false},
                        {2, 347, true},
                        {637, 2, true},
                        {-100000, 100, false},
                        {300, 2000000000, false},
                        {-2147483647, -2147483647, false}};
  for (const Case& c : cases) {
    p.clearScreen();
    std::vector<uint8_t> before = p.pagePixels(0);
    EXPECT_EQ(p.putStamp(c.x, c.y, s), c.put) << c.x << "," << c.y;
    if (c.put) {
      EXPECT_EQ(picture(p, c.x - 2, c.y - 2, c.x + 2, c.y + 2),
                ".....\n"
                "..5..\n"
                ".555.\n"
                "..5..\n"
                ".....\n")
          << c.x << "," << c.y;
    } else {
      EXPECT_EQ(p.pagePixels(0), before) << c.x << "," << c.y;
    }
  }
  // A stamp wider than the page fits nowhere; one writing nothing is put anywhere.
  PixelStamp wide;
  addRow(wide, -400, 0, {5});
  addRow(wide, 400, 0, {5});
  EXPECT_FALSE(p.putStamp(320, 100, wide));
  EXPECT_TRUE(p.putStamp(-5, -5, PixelStamp{}));
}

TEST_F(Stamps, LeaveThePixelsBesideTheirsAsTheyWereAtThePagesRightEdge) {
  // The row's word runs past the page's last column into the start of the next pixel row.
  PixelStamp s;
  addRow(s, -1, 0, {5, kUnsetPixel, 5});
  p.fillBox(0, 101, 7, 101, 7);
  p.fillBox(630, 100, 639, 100, 9);
  ASSERT_TRUE(p.putStamp(637, 100, s));
  EXPECT_EQ(picture(p, 634, 100, 639, 100), "995959\n");
  EXPECT_EQ(picture(p, 0, 101, 7, 101), "77777777\n");
}

TEST_F(Stamps, AreRefusedWhereAGuardedPixelHoldsItsColour) {
  // A row of twelve pixels whose first nine must not hold colour 3 beforehand; a guard beyond
  // the pixels written is read one pixel at a time, to the same answer.
  PixelStamp s;
  addRow(s, -6, 0, std::vector<uint8_t>(8, 5));
  addRow(s, 2, 0, {5, 5, 5, 5});
  s.guards.push_back({-6, 0, 9, 3});
  PixelStamp outside = plus();
  outside.guards.push_back({3, 2, 2, 3});
  struct Case {
    const PixelStamp& stamp;
    int x, y;  // the pixel given colour 3 beforehand
    bool put;
  };
  const Case cases[] = {{s, 93, 50, true},         {s, 94, 50, false},        {s, 96, 50, false},
                        {s, 102, 50, false},       {s, 103, 50, true},        {outside, 102, 52, true},
                        {outside, 103, 52, false}, {outside, 104, 52, false}, {outside, 105, 52, true}};
  for (const Case& c : cases) {
    p.clearScreen();
    p.pset(c.x, c.y, 3);
    EXPECT_EQ(p.putStamp(100, 50, c.stamp), c.put) << c.x << "," << c.y;
    EXPECT_EQ(p.point(100, 50), c.put ? 5 : 0) << c.x << "," << c.y;
  }
  // Colour 0 guarded on a clear page is found in the word's first pixel.
  PixelStamp zero = plus();
  zero.guards.push_back({-1, 0, 3, 0});
  EXPECT_FALSE(p.putStamp(200, 60, zero));
}

}  // namespace
