/*
 * Checks which modes, row counts and pages each display name accepts, and how colours behave in
 * them. Each platform is built afresh over its own temporary directory, so no mode or palette
 * carries over between displays or tests. Within one platform the calls build on each other, so
 * their order matters.
 */
#include "platform_fixture.h"

namespace {

struct Probe {
  const char* display;
  bool mode350, mode200, mode200mono, rows43, page1;
};

// What each --display answers, in the order the start-up probes it.
TEST(DisplayModes, ProbesAnswerAsTheDisplayCan) {
  const Probe probes[] = {
      {"VGA", true, true, true, true, true},
      {"EGA", false, true, true, false, true},
      {"CGA", false, false, true, false, false},
  };
  for (const Probe& probe : probes) {
    SCOPED_TRACE(probe.display);
    TempDir dir;
    Platform p(headlessOptions(dir.path, "", probe.display));
    EXPECT_EQ(p.setMode(640, 200, 2), probe.mode200mono);
    EXPECT_EQ(p.setMode(640, 200, 16), probe.mode200);
    EXPECT_EQ(p.setMode(640, 350, 16), probe.mode350);
    EXPECT_EQ(p.setTextRows(43), probe.rows43);
    EXPECT_TRUE(p.setTextRows(25));
    EXPECT_EQ(p.setPages(1, 1), probe.page1);
    EXPECT_TRUE(p.setPages(0, 0));
    // A 350-line mode gives cells of 14 pixels, a 200-line one 8.
    EXPECT_EQ(p.cellHeight(), p.height() / 25);
    EXPECT_FALSE(p.setMode(320, 200, 16));
  }
}

TEST(DisplayModes, TwoColourModeKnowsOnlyBlackAndWhite) {
  TempDir dir;
  Platform p(headlessOptions(dir.path, "", "CGA"));
  ASSERT_TRUE(p.setMode(640, 200, 2));
  EXPECT_EQ(p.cellHeight(), 8);
  p.pset(1, 1, 14);
  // Colour 14 is stored as 1, the only colour besides black.
  EXPECT_EQ(p.point(1, 1), 1);
  EXPECT_EQ(p.paletteColour(1), 0xFFFFFFu);
  EXPECT_NEAR(p.defaultAspect(), 4.0 / 3.0 * 200 / 640, 1e-9);
}

TEST(DisplayModes, PaletteEntrySixBecomesDarkYellowUntilTheRowsChange) {
  TempDir dir;
  Platform p(headlessOptions(dir.path));
  EXPECT_EQ(p.paletteColour(6), 0xAA5500u);  // brown at power-on
  EXPECT_EQ(p.paletteColour(14), 0xFFFF55u);
  p.setPalette(6, 6);
  EXPECT_EQ(p.paletteColour(6), 0xAAAA00u);
  // Setting the rows restores the power-on palette, even at 25, so a changed entry must be set
  // again afterwards.
  p.setTextRows(25);
  EXPECT_EQ(p.paletteColour(6), 0xAA5500u);
}

}  // namespace
