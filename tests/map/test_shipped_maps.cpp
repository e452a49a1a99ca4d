// The map lists the station ships with, read as the station reads them: every entry names a map
// that loads within the limits, and the largest maps draw a picture. Skipped while data/station
// has no map lists.

#include <gtest/gtest.h>

#include "core/text.h"
#include "map/map_files.h"
#include "map/redraw.h"
#include "map/zoom.h"
#include "map_fixture.h"

namespace {

const std::filesystem::path shipped = std::filesystem::path(TARN_SOURCE_DIR) / "data" / "station";

void useShippedList(MapFixture& f, const std::string& listName) {
  std::filesystem::copy_file(shipped / listName, f.dir / listName);
  for (const auto& e : std::filesystem::directory_iterator(shipped / "MAPS")) {
    std::filesystem::copy_file(e.path(), f.dir / "MAPS" / e.path().filename(),
                               std::filesystem::copy_options::overwrite_existing);
  }
  f.st.settings.mapListName = listName;
  f.st.map.viewConfigured = false;
  readMapList(f.st);
}

int pixelsOf(const MapFixture& f, int colour) {
  int n = 0;
  for (int y = 50; y < 320; ++y)
    for (int x = 0; x < 640; ++x) n += f.at(x, y) == colour ? 1 : 0;
  return n;
}

int litPixels(const MapFixture& f) {
  int n = 0;
  for (int y = 50; y < 320; y += 2)
    for (int x = 0; x < 640; x += 2) n += f.at(x, y) > 0 ? 1 : 0;
  return n;
}

}  // namespace

TEST(ShippedMaps, EveryEntryLoadsWithinTheLimitsAndTheListDraws) {
  for (const char* list : {"MAPLIST.USA", "MAPLIST.WLD"}) {
    if (!std::filesystem::exists(shipped / list)) GTEST_SKIP() << "no shipped map lists yet";
    MapFixture f;
    useShippedList(f, list);
    ASSERT_GT(f.st.map.mapListCount, 0) << list;
    for (int i = 1; i <= f.st.map.mapListCount; ++i) {
      const MapListEntry& e = f.st.map.mapList[i];
      std::vector<std::string> lines;
      ASSERT_TRUE(f.platform.readLines(mapFilePath(e.fileName), lines)) << list << " " << e.fileName;
      MapSlot s;
      readMapFile(lines, s, 1);
      EXPECT_GT(s.pointCount, 0) << e.fileName;
      EXPECT_LE(s.pointCount, mapMaxRecords) << e.fileName;
      EXPECT_LE(s.labelCount, mapMaxLabels) << e.fileName;
    }
    chooseMap(f.st);  // the list's own view
    EXPECT_GT(litPixels(f), 200) << list;
  }
}

// From the whole country down to a state around the demo's home and back, as PgDn, PgUp and End
// do it; each picture is written next to the test as shipped-zoom-N.png for a person to look at.
TEST(ShippedMaps, ZoomFromTheCountryToAStateAndBack) {
  if (!std::filesystem::exists(shipped / "MAPLIST.USA")) GTEST_SKIP() << "no shipped map lists yet";
  MapFixture f;
  useShippedList(f, "MAPLIST.USA");
  chooseMap(f.st);
  setHomeView(f.st);
  int shot = 0;
  auto check = [&](const std::string& step) {
    f.platform.writePng("shipped-zoom-" + std::to_string(shot++) + ".png");
    EXPECT_GT(pixelsOf(f, 3), 300) << step << ": coastline and water";
    EXPECT_GT(pixelsOf(f, 6), 100) << step << ": borders";
  };
  check("the country");
  f.st.map.view.cursorLat = 39.0f;  // the Chesapeake Bay
  f.st.map.view.cursorLon = 76.5f;
  for (int i = 0; i < 3; ++i) {
    zoom(f.st, 0.5f);
    check("PgDn " + std::to_string(i + 1) + " on " + rtrim(f.st.map.slots[f.st.map.currentSlot].loadedName));
  }
  zoom(f.st, 2);
  check("PgUp");
  goHome(f.st);
  check("End");
  EXPECT_EQ(f.st.map.view.scale, f.st.map.homeView.scale);
  togglePerspective(f.st);  // "Y": the tilted view keeps the picture
  f.platform.writePng("shipped-zoom-" + std::to_string(shot++) + ".png");
  EXPECT_GT(pixelsOf(f, 3), 300) << "perspective";
}
