// MAPcmds answers, and the overlay of the other map.

#include <gtest/gtest.h>

#include "core/text.h"
#include "map/borders.h"
#include "map/map_commands.h"
#include "map/redraw.h"
#include "map_fixture.h"

TEST(MapCommands, WhichAndFeaturesThroughTheMenu) {
  MapFixture f(false, "{wait 1}R");  // the key comes after the first redraw
  f.useTestMaps(38.9f, 77.0f, 16);
  chooseMap(f.st);
  f.platform.printAt(1, 54, std::string(26, ' '), 15);
  mapCommand(f.st, "W");
  EXPECT_EQ(f.row(1).substr(53, 19), "  Drawing  NEAR.MAP");
  mapCommand(f.st, "F");  // then R: roads off and the map redrawn
  EXPECT_FALSE(f.st.map.features.showRoads);
  EXPECT_NE(f.row(1).find("Features OFF = R"), std::string::npos);
}

TEST(MapCommands, OverlayDrawsTheOtherMapWithoutClearing) {
  MapFixture f;
  f.useTestMaps(38.9f, 77.0f, 16);
  chooseMap(f.st);
  f.platform.pset(600, 300, 13);  // something on the current picture
  mapCommand(f.st, "O");
  EXPECT_EQ(rtrim(f.st.map.slots[f.st.map.currentSlot].loadedName), "WIDE.MAP");
  EXPECT_EQ(f.at(600, 300), 13);
  EXPECT_EQ(f.st.map.overlayMode, 0);
  mapCommand(f.st, "A");  // back to NEAR, cleared this time
  EXPECT_EQ(f.at(600, 300), 0);
  EXPECT_FALSE(mapCommand(f.st, "P"));  // the PLOTS menu is the dispatcher's
}

TEST(MapCommands, SaveAsksForAnOddViewNumber) {
  MapFixture f(false, "4{Enter}7{Enter}");
  f.st.map.view.centreLat = 38.5f;
  f.st.map.view.scale = 32;
  mapCommand(f.st, "S");
  EXPECT_EQ(f.st.map.presetViews[4].lat, 0);
  mapCommand(f.st, "S");
  EXPECT_EQ(f.st.map.presetViews[7].lat, 38.5f);
  EXPECT_EQ(f.st.map.presetViews[7].scale, 32);
}

// The border display keeps its help line through F3 and F4, and its filled boxes leave the cursor
// read-out readable.
TEST(MapCommands, BorderDisplayKeepsItsHelpLineAndTheReadout) {
  const std::string help = " Use SPACE BAR to cancel.  Use F3 to see smaller maps and F4 to see larger maps.";
  for (const char* reply : {"B", "H"}) {
    MapFixture f;
    f.useTestMaps(38.9f, 77.0f, 16);
    chooseMap(f.st);
    mapCommand(f.st, reply);
    EXPECT_EQ(left(f.row(1), 8), " Rng  16") << reply;
    EXPECT_EQ(left(f.row(2), 6), " Lat  ") << reply;
    EXPECT_EQ(f.row(25), padTo(help, 80)) << reply;
    showSmallerBorders(f.st);
    EXPECT_EQ(f.row(25), padTo(help, 80)) << reply << " after F3";
    EXPECT_NE(f.row(24).find("ranges of about 4mi."), std::string::npos) << reply;
    showLargerBorders(f.st);
    EXPECT_EQ(f.row(25), padTo(help, 80)) << reply << " after F4";
  }
}
