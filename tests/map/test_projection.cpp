// The projection, the perspective view and the scale limits.

#include <gtest/gtest.h>

#include <cmath>

#include "map/projection.h"
#include "map_fixture.h"

// The view fields are set first and updateViewFactors is run before project, since the expected
// positions rest on the factors derived from centre and scale.
TEST(Projection, PlacesPointsAroundTheViewCentre) {
  MapFixture f;
  MapView& v = f.st.map.view;
  v.centreLat = 38;
  v.centreLon = 77;
  v.scale = 256;
  updateViewFactors(f.st);
  EXPECT_FLOAT_EQ(v.pixelsPerDegree, 10000.0f / 256);
  EXPECT_NEAR(v.xFactor, 1.371429 * std::cos(38 / 57.296), 1e-5);
  ScreenPoint c = project(f.st, 38, 77);
  EXPECT_FLOAT_EQ(c.x, 320);
  EXPECT_FLOAT_EQ(c.y, 175);
  // Longitude counts positive to the west, so 76 lies east of 77 and x grows by about 42.2.
  ScreenPoint ne = project(f.st, 39, 76);  // north and east: up and to the right
  EXPECT_NEAR(ne.y, 175 - 39.0625, 1e-3);
  EXPECT_NEAR(ne.x, 320 + 39.0625 * 1.371429 * std::cos(38 / 57.296), 1e-3);
}

TEST(Projection, CgaScreenHalvesTheVerticalAroundRow100) {
  MapFixture f(true);
  MapView& v = f.st.map.view;
  v.centreLat = 38;
  v.scale = 256;
  updateViewFactors(f.st);
  // 0.5714286 is 200 / 350, so a degree north rises 22.32 rows instead of 39.06, to y 77.68.
  EXPECT_NEAR(project(f.st, 39, 0).y, 100 - 39.0625 * 0.5714286, 1e-3);
  EXPECT_NEAR(v.yPixelsPerDegree, 39.0625 * 0.5714286, 1e-4);
}

TEST(Projection, PerspectiveTiltsTheTopRowAndKeepsTheBottom) {
  MapFixture f;
  ScreenPoint top = perspectiveTransform(f.st, 0, 0);
  EXPECT_NEAR(top.y, 262.5, 1e-3);
  EXPECT_NEAR(top.x, 160, 1e-2);  // x compressed by half about 320
  EXPECT_NEAR(perspectiveTransform(f.st, 640, 0).x, 480, 1e-2);
  ScreenPoint bottom = perspectiveTransform(f.st, 100, 350);
  EXPECT_NEAR(bottom.y, 350, 1e-3);
  EXPECT_NEAR(bottom.x, 100, 1e-2);
  // Rows far below the screen are held: 5000 lands on the same y as 360.
  EXPECT_NEAR(perspectiveTransform(f.st, 100, 5000).y, perspectiveTransform(f.st, 100, 360).y, 1e-3);
}

TEST(Projection, ScaleLimitsAndPowersOfTwo) {
  struct Case {
    float scale, units, expected;
  };
  // The finest scale allowed depends on the map's units per degree: 1000 units stop at 0.125, 2400
  // still reach 0.0625. The coarsest is 8192.
  for (Case c : {Case{0.0625f, 1000, 0.125f}, Case{0.0625f, 2400, 0.0625f}, Case{0.01f, 5000, 0.03125f},
                 Case{16384, 60, 8192}, Case{8192, 60, 8192}, Case{0.125f, 60, 0.125f}}) {
    EXPECT_EQ(clampScale(c.scale, c.units), c.expected) << c.scale << " " << c.units;
  }
  EXPECT_EQ(powerOfTwoBelow(300), 256);
  // An exact power of two is returned unchanged, not halved.
  EXPECT_EQ(powerOfTwoBelow(256), 256);
  EXPECT_EQ(powerOfTwoBelow(0.13f), 0.125f);
  EXPECT_EQ(powerOfTwoBelow(0), 256);  // an unreadable scale falls back to a usable one
}

TEST(Projection, PixelRoundsAndHoldsFarPointsOffThePage) {
  struct Case {
    // Halves round away from zero, and results stay within 30000 either way. NaN needs its own
    // answer, because converting it to int is undefined in C++.
    double v;
    int pixel;
  } cases[] = {{2.5, 3},        {-2.5, -3},        {319.49, 319},       {29999.6, 30000}, {1e12, 30000},
               {-1e12, -30000}, {INFINITY, 30000}, {-INFINITY, -30000}, {NAN, 0}};
  for (const Case& c : cases) EXPECT_EQ(pixel(c.v), c.pixel) << c.v;
}
