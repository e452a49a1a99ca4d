// Clipping, joining and simplification of map lines, and fitting a map into its record budget.
#include <gtest/gtest.h>

#include <cmath>

#include "mapmaker/geometry.h"

namespace {

FrameLine line(int code, std::vector<FramePoint> pts) { return {code, std::move(pts)}; }

TEST(MapmakerGeometry, ClipCutsLinesAtTheBoxAndDropsWhatIsOutside) {
  MapFrame f = makeFrame(38.9, 77.0, 10);  // box +-14.5 nm east-west, +-11 nm north-south
  auto pieces = clipToBox(f, line(3, {{-30, 0}, {0, 0}, {30, 0}, {30, 30}, {0, 5}, {0, 30}}));
  ASSERT_EQ(pieces.size(), 2u);
  EXPECT_DOUBLE_EQ(pieces[0].points.front().x, -14.5);
  EXPECT_DOUBLE_EQ(pieces[0].points.back().x, 14.5);
  EXPECT_EQ(pieces[0].points.size(), 3u);
  // The second piece enters through the top edge and leaves through it again.
  EXPECT_DOUBLE_EQ(pieces[1].points.front().y, 11);
  EXPECT_DOUBLE_EQ(pieces[1].points.back().y, 11);
  EXPECT_EQ(pieces[1].code, 3);
  EXPECT_TRUE(clipToBox(f, line(3, {{20, 20}, {40, 20}})).empty());
}

TEST(MapmakerGeometry, FrameTakesLongitudesTheShortWayAcrossTheDateLine) {
  MapFrame f = makeFrame(52, 178, 300);      // the Aleutians, west positive
  FramePoint east = toFrame(f, {52, -178});  // 178 E: 4 degrees west of the centre
  EXPECT_NEAR(east.x, -4 * 60 * std::cos(52 / 57.29577951308232), 1e-9);
  auto pieces = clipToBox(f, lineToFrame(f, {6, {{52, 176}, {52, 179.5}, {52, -179.5}, {52, -176}}}));
  ASSERT_EQ(pieces.size(), 1u);
  EXPECT_EQ(pieces[0].points.size(), 4u);
  GeoPoint back = fromFrame(f, east);
  EXPECT_NEAR(back.lon, 182, 1e-9);  // the same place, one turn on
}

TEST(MapmakerGeometry, JoinLinesChainsPiecesOfOneCodeInEitherDirection) {
  std::vector<FrameLine> lines = {line(3, {{0, 0}, {1, 0}}), line(3, {{2, 0}, {1, 0}}), line(3, {{2, 0}, {3, 1}}),
                                  line(6, {{3, 1}, {4, 4}})};
  auto joined = joinLines(lines, 0.001);
  ASSERT_EQ(joined.size(), 2u);
  EXPECT_EQ(joined[0].points.size(), 4u);
  EXPECT_EQ(joined[1].code, 6);
}

TEST(MapmakerGeometry, SimplifyKeepsEndsAndCornersBeyondTheTolerance) {
  std::vector<FramePoint> zigzag;
  for (int i = 0; i <= 100; ++i) zigzag.push_back({i * 0.1, (i % 2) * 0.01});
  zigzag.push_back({10, 5});
  auto s = simplifyLine(zigzag, 0.05);
  ASSERT_EQ(s.size(), 3u);
  EXPECT_DOUBLE_EQ(s[0].x, 0);
  EXPECT_DOUBLE_EQ(s[1].x, 10);
  EXPECT_DOUBLE_EQ(s[1].y, 0);
  EXPECT_DOUBLE_EQ(s[2].y, 5);
  // A closed ring keeps its shape and stays closed.
  std::vector<FramePoint> ring;
  for (int i = 0; i <= 64; ++i) ring.push_back({std::cos(i * M_PI / 32), std::sin(i * M_PI / 32)});
  ring.back() = ring.front();
  auto r = simplifyLine(ring, 0.1);
  EXPECT_GE(r.size(), 5u);
  EXPECT_DOUBLE_EQ(r.front().x, r.back().x);
  EXPECT_DOUBLE_EQ(r.front().y, r.back().y);
}

TEST(MapmakerGeometry, SimplifyDropsFeaturesTooSmallToSee) {
  auto kept = simplifyLines({line(3, {{0, 0}, {0.2, 0.1}, {0, 0.2}}), line(3, {{0, 0}, {5, 0}})}, 0.1);
  ASSERT_EQ(kept.size(), 1u);
  EXPECT_DOUBLE_EQ(kept[0].points.back().x, 5);
}

std::vector<FrameLine> wiggly(int code, int count, double y0) {
  std::vector<FrameLine> out;
  for (int k = 0; k < count; ++k) {
    FrameLine l{code, {}};
    for (int i = 0; i <= 200; ++i) l.points.push_back({i * 0.5, y0 + k + 0.3 * std::sin(i * 0.7 + k)});
    out.push_back(l);
  }
  return out;
}

TEST(MapmakerGeometry, FitToBudgetStaysWithinTheBudgetAndPutsCountyLinesFirst) {
  auto lines = wiggly(3, 10, 0);
  auto counties = wiggly(8, 10, 50);
  lines.insert(lines.end(), counties.begin(), counties.end());
  FittedLines fit = fitToBudget(lines, 800, 0.001, 10);
  EXPECT_LE(recordCount(fit.lines), 800);
  EXPECT_GT(recordCount(fit.lines), 700);  // the budget is used, not wasted
  ASSERT_FALSE(fit.lines.empty());
  EXPECT_EQ(fit.lines.front().code, 8);
  EXPECT_EQ(fit.lines.back().code, 3);
  EXPECT_GT(fit.secondaryTolerance, 0);
}

TEST(MapmakerGeometry, CountyLinesAreLeftOutRatherThanDrawnTooCoarse) {
  auto lines = wiggly(3, 10, 0);
  auto counties = wiggly(8, 200, 50);
  lines.insert(lines.end(), counties.begin(), counties.end());
  FittedLines fit = fitToBudget(lines, 600, 0.001, 0.05);
  EXPECT_LE(recordCount(fit.lines), 600);
  EXPECT_EQ(fit.secondaryTolerance, 0);
  for (const auto& l : fit.lines) EXPECT_NE(l.code, 8);
  EXPECT_EQ(fit.lines.size(), 10u);
}

}  // namespace

// Parallels run across the empty land of a box: on whole multiples of the spacing, broken where
// a line passes and left out where the ground is not wanted (the sea).
TEST(MapmakerGeometry, ParallelsFillOnlyEmptyWantedLand) {
  MapFrame f = makeFrame(40, 100, 20);  // box 58 x 44 nm, cut into cells 8 nm wide from its west edge
  auto landWestOf100 = [](const GeoPoint& p) { return p.lon > 100; };
  auto empty = parallelsOverEmptyLand(f, {}, 8, 1, landWestOf100);
  ASSERT_FALSE(empty.empty());
  for (const auto& l : empty) {
    EXPECT_EQ(l.code, 1);
    ASSERT_EQ(l.points.size(), 2u);
    double minutes = f.centreLat * 60 + l.points[0].y;
    EXPECT_NEAR(std::remainder(minutes, 8), 0, 1e-6) << "on a multiple of 8 minutes";
    EXPECT_LT(l.points[1].x, 8) << "only over the cells whose middle is west of the centre";
    EXPECT_LE(std::fabs(l.points[0].y), f.halfHeight);
  }
  // A north-south line through the land splits every row in two.
  FrameLine river{3, {{-20, -50}, {-20, 50}}};
  auto split = parallelsOverEmptyLand(f, {river}, 8, 1, landWestOf100);
  EXPECT_EQ(split.size(), 2 * empty.size());
  for (const auto& l : split) EXPECT_FALSE(l.points[0].x < -20 && l.points[1].x > -20) << "the river's cell is left";
}
