// The map picture by its pixels and texts: feature filter and dimming, dashed lines, labels, the
// scale bar, the status items and a redraw interrupted by a key.

#include <gtest/gtest.h>

#include <cmath>

#include "map/features.h"
#include "map/labels.h"
#include "map/map_commands.h"
#include "map/map_files.h"
#include "map/redraw.h"
#include "map/vectors.h"
#include "map/zoom.h"
#include "map_fixture.h"

namespace {

// ROADS.MAP in slot 0 with the view on its centre: the road (code 12) runs along y = 125, the
// river (3) along y = 175 and the county line (16) along y = 225, from x = 287 to 353.
void loadRoads(MapFixture& f) {
  f.copyFixture("ROADS.MAP", "MAPS/ROADS.MAP");
  std::vector<std::string> lines;
  ASSERT_TRUE(f.platform.readLines("MAPS\\ROADS.MAP", lines));
  readMapFile(lines, f.st.map.slots[0], 1);
  f.st.map.slots[0].loadedName = "ROADS.MAP   ";
  f.st.map.view.centreLat = 38.5f;
  f.st.map.view.centreLon = 77.5f;
  f.st.map.view.scale = 64;
}

int countColour(const MapFixture& f, int y, int colour) {
  int n = 0;
  for (int x = 290; x <= 350; ++x) n += f.at(x, y) == colour ? 1 : 0;
  return n;
}

}  // namespace

TEST(Rendering, FeatureFilterUsesTheCodeAndDimmingTheColour) {
  MapFixture f;
  loadRoads(f);
  PltLines(f.st, 0);
  EXPECT_EQ(countColour(f, 125, 12), 61);
  EXPECT_EQ(countColour(f, 175, 3), 61);
  f.st.map.features.dimMap = true;
  PltLines(f.st, 0);
  EXPECT_EQ(countColour(f, 125, 4), 61);  // code 12 dimmed to 4
  EXPECT_EQ(countColour(f, 175, 3), 61);  // codes up to 8 keep their colour
  f.st.map.features.showRoads = false;
  PltLines(f.st, 0);
  EXPECT_EQ(countColour(f, 125, 4), 0);  // still a road, though drawn in colour 4
  EXPECT_EQ(countColour(f, 175, 3), 61);
  f.st.map.features.showWater = false;
  PltLines(f.st, 0);
  EXPECT_EQ(countColour(f, 175, 3), 0);
  EXPECT_EQ(f.row(1).substr(17, 22), " Features OFF = R W   ");
  EXPECT_EQ(f.at(136, 5), 14);
}

TEST(Rendering, CodeSixteenDimmedIsDashedGrey) {
  MapFixture f;
  loadRoads(f);
  f.st.map.features.dimMap = true;
  PltLines(f.st, 0);
  int grey = countColour(f, 225, 8);
  EXPECT_GT(grey, 20);
  EXPECT_LT(grey, 41);
  EXPECT_EQ(grey + countColour(f, 225, 0), 61);
  bool run = false;  // eight on, eight off: some run of 8 greys in a row
  for (int x = 290; x <= 342 && !run; ++x) {
    int n = 0;
    while (n < 8 && f.at(x + n, 225) == 8) ++n;
    run = n == 8 && f.at(x + 8, 225) == 0;
  }
  EXPECT_TRUE(run);
}

TEST(Rendering, SymbolLabelWritesTheRestLeftOfThePoint) {
  MapFixture f;
  loadRoads(f);
  PltLines(f.st, 0);
  // "$/A Home" at the view centre (320, 175): symbol "/" in colour 10, " Home" in the cells left of x 320.
  EXPECT_EQ(f.row(12).substr(34, 5), " Home");
  EXPECT_EQ(f.row(12).find('$'), std::string::npos);
  int symbolPixels = 0;
  for (int y = 167; y <= 183; ++y)
    for (int x = 312; x <= 328; ++x) symbolPixels += f.at(x, y) == 10 ? 1 : 0;
  EXPECT_GT(symbolPixels, 0);
  EXPECT_EQ(f.platform.visibleText().find("Hidden"), std::string::npos);  // its largest scale is 10
  EXPECT_EQ(labelColour('A'), 10);
  EXPECT_EQ(labelColour('7'), 7);
  EXPECT_EQ(labelColour('F'), 15);
}

TEST(Rendering, LabelNeedsRoomToItsLeft) {
  MapFixture f;
  drawLabel(f.st, 40, 100, "ABCDE", 0);  // 40 is not beyond 8 x 5 + 8
  EXPECT_EQ(f.row(7), std::string(80, ' '));
  drawLabel(f.st, 49, 100, "ABCDE", 0);
  EXPECT_EQ(f.row(7).substr(0, 6), "ABCDE ");
  drawLabel(f.st, 300, 20, "TOP", 0);  // the two top rows are the read-out's
  drawLabel(f.st, 300, 340, "BOTTOM", 0);
  EXPECT_EQ(f.platform.visibleText().find("TOP"), std::string::npos);
  EXPECT_EQ(f.platform.visibleText().find("BOTTOM"), std::string::npos);
  drawLabel(f.st, 320, 100, "UP", 1);  // a border name sits one row higher
  EXPECT_EQ(f.row(6).substr(37, 2), "UP");
  // A label that would begin inside the cursor read-out box is left out; one just right of it is not.
  drawLabel(f.st, 160, 30, "CORNER", 0);
  drawLabel(f.st, 160, 56, "CORNER", 0);  // row 4 carries the national-grid read-out
  EXPECT_EQ(f.platform.visibleText().find("CORNER"), std::string::npos);
  drawLabel(f.st, 184, 56, "CLEAR", 0);
  EXPECT_EQ(f.row(4).substr(17, 5), "CLEAR");
}

// Map labels are written in list order; one that would overprint a label already written is left
// out, as happens when the tilted view crowds the far labels together.
TEST(Rendering, MapLabelNeverOverprintsAnEarlierOne) {
  MapFixture f;
  loadRoads(f);
  MapSlot& s = f.st.map.slots[0];
  struct Case {
    const char* text;
    float lat, lon;
  };
  const Case labels[] = {{"FIRST", 38.5f, 77.5f}, {"SECOND", 38.5f, 77.45f}, {"THIRD", 38.3f, 77.5f}};
  s.labelCount = 0;
  for (const Case& c : labels) {
    ++s.labelCount;
    s.labelText[s.labelCount] = c.text;
    s.labelLat[s.labelCount] = c.lat;
    s.labelLon[s.labelCount] = c.lon;
    s.labelMaxScale[s.labelCount] = 64;
  }
  updateViewFactors(f.st);
  drawMapLabels(f.st, 0);
  std::string text = f.platform.visibleText();
  EXPECT_NE(text.find("FIRST"), std::string::npos);
  EXPECT_EQ(text.find("SECOND"), std::string::npos);  // 8 pixels to the right, on the same row
  EXPECT_NE(text.find("THIRD"), std::string::npos);   // two rows lower
}

TEST(Rendering, ScaleBarTrackMemoryAndDrawingName) {
  MapFixture f;
  loadRoads(f);
  f.st.map.view.scale = 0.125f;
  f.st.lists.trackCount = 101;
  PltLines(f.st, 0);
  EXPECT_EQ(f.row(25).substr(15, 25), "|<-- .125 Statute Mi -->|");
  EXPECT_EQ(f.row(25).substr(53, 22), "Track Memory is 50% fu");
  EXPECT_EQ(f.row(1).substr(53, 20), "  Drawing  ROADS.MAP");
  EXPECT_EQ(f.at(200, 348), 14);         // the 200-pixel bar
  EXPECT_EQ(f.at(416, 340), 4);          // the track-memory box
  EXPECT_EQ(countColour(f, 175, 3), 0);  // a map of 100 units per degree draws no vectors this fine
  EXPECT_EQ(f.st.map.slots[0].usage, 1);
}

TEST(Rendering, KeyDuringTheWalkStopsItAndIsKept) {
  MapFixture f(false, "q");
  loadRoads(f);
  PltLines(f.st, 0);
  EXPECT_EQ(f.st.keyboard.pushedKey, "q");
  EXPECT_EQ(countColour(f, 125, 12), 0);  // the walk ended at the first polyline's first point
  EXPECT_EQ(countColour(f, 175, 3), 0);
  EXPECT_EQ(f.row(25).substr(15, 4), "|<--");  // the rest of the picture is still drawn
}

TEST(Rendering, FeaturesRepliesToggleAndTellWhatToRedraw) {
  MapFixture f;
  EXPECT_EQ(applyFeatureReply(f.st, ""), featuresNothing);
  EXPECT_EQ(applyFeatureReply(f.st, "L"), featuresRedrawMap);  // labels off
  EXPECT_EQ(applyFeatureReply(f.st, "L"), featuresRedrawLabels);
  EXPECT_EQ(applyFeatureReply(f.st, "C"), featuresRedrawMap);
  EXPECT_EQ(applyFeatureReply(f.st, "C"), featuresReplotStations);
  applyFeatureReply(f.st, "A");
  EXPECT_FALSE(f.st.map.features.showVectors);
  EXPECT_FALSE(f.st.map.features.showWater);
  EXPECT_TRUE(f.st.map.features.showBorders);
  applyFeatureReply(f.st, "D");
  applyFeatureReply(f.st, "A");
  EXPECT_TRUE(f.st.map.features.showWater);
  EXPECT_FALSE(f.st.map.features.dimMap);
  applyFeatureReply(f.st, "T");
  EXPECT_EQ(f.st.screen.textColour, 8);
  EXPECT_EQ(f.st.screen.backgroundColour, 15);
  applyFeatureReply(f.st, "DW");  // one letter is one command
  EXPECT_FALSE(f.st.map.features.dimMap);
}

TEST(Rendering, BordersWithHierarchyAndCentreCrosses) {
  MapFixture f;
  f.useTestMaps(38.8f, 77.0f, 64);
  f.st.map.bordersMode = true;
  f.st.map.hierarchy = true;
  chooseMap(f.st);
  // minShownRange becomes 32: WIDE (600) and NEAR (60) are boxed, FINE (4) is not.
  EXPECT_EQ(f.st.map.minShownRange, 32);
  ScreenPoint c = project(f.st, 38.9f, 77.0f);
  EXPECT_EQ(f.at(static_cast<int>(c.x) + 10, static_cast<int>(c.y) + 10), 14);  // NEAR filled, range > 31
  EXPECT_EQ(f.row(25).substr(0, 25), " Use SPACE BAR to cancel.");
  EXPECT_NE(f.row(24).find("MAPLIST.TST  file with ranges of about 32mi."), std::string::npos);
  EXPECT_NE(f.platform.visibleText().find("NEAR.MAP"), std::string::npos);
  // Centre crosses: NEAR (60) is near the scale 64: a cross in colour 15 (range below the scale).
  f.st.map.bordersMode = false;
  chooseMap(f.st);
  EXPECT_EQ(f.at(static_cast<int>(std::lround(c.x)) + 3, static_cast<int>(std::lround(c.y))), 15);
}

TEST(Rendering, FirstRunHintAndAltitudeScale) {
  MapFixture f;
  f.useTestMaps(38.9f, 77.0f, 16);
  f.st.settings.ownPositionUnset = true;
  chooseMap(f.st);
  EXPECT_EQ(f.row(3).substr(51, 28), "Move cursor to your QTH with");
  EXPECT_EQ(f.row(5).substr(51, 28), "(ctrl) PgDn.  Then press I M");
  EXPECT_EQ(f.row(19).substr(64, 15), "Use F1 for HELP");
  EXPECT_EQ(f.row(20).substr(2, 17), "Using MAPLIST.TST");  // the test list is marked DEFAULT
  f.st.settings.ownPositionUnset = false;
  togglePerspective(f.st);
  EXPECT_TRUE(f.st.map.view.perspective);
  EXPECT_EQ(f.row(3).substr(73, 7), "ALT(ft)");
  EXPECT_EQ(f.row(21).substr(73, 7), "      0");
  EXPECT_EQ(f.row(17).substr(73, 7), " 16,000");
  EXPECT_EQ(f.row(9).substr(73, 7), " 48,000");
  EXPECT_EQ(f.row(5).substr(73, 7), " 64,000");
  EXPECT_EQ(f.at(600, 200), 8);
}

TEST(Rendering, MapLivesOnTheSecondPage) {
  MapFixture f;
  loadRoads(f);
  f.st.screen.hasSecondPage = true;
  f.st.screen.mapPageStale = true;
  f.platform.setPages(0, 0);
  f.platform.printAt(5, 1, "POSITS text", 15);
  PltLines(f.st, 0);
  EXPECT_EQ(f.platform.visiblePage(), 1);
  EXPECT_EQ(f.platform.drawPage(), 1);
  EXPECT_EQ(f.st.screen.displayPage, 1);
  EXPECT_FALSE(f.st.screen.mapPageStale);
  f.platform.setPages(0, 0);
  EXPECT_EQ(f.row(5).substr(0, 11), "POSITS text");  // the text page was not cleared
}
