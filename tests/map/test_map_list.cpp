// The map list: its header, entries, limits and failures, and the choice of map from it.

#include <gtest/gtest.h>

#include "core/text.h"
#include "map/map_commands.h"
#include "map/map_list.h"
#include "map/redraw.h"
#include "map/zoom.h"
#include "map_fixture.h"

namespace {

// The name of the map in the slot last drawn, without the padding, so tests can compare it with a
// plain file name.
std::string slotName(const MapFixture& f) { return rtrim(f.st.map.slots[f.st.map.currentSlot].loadedName); }

// A tiny map file with one polyline.
std::string tinyMap(float lat, float lon) {
  // Eight header lines with 100 units per degree, then a marker with colour 3 and two points.
  return numberText(lat) + "\r\n" + numberText(lon) +
         "\r\n100\r\n0\r\n0\r\n0\r\n0\r\nPlain\r\n0,0\r\n3\r\n10,10\r\n20,20\r\n";
}

}  // namespace

TEST(MapList, HeaderEntriesAndCommentedEntry) {
  MapFixture f;
  // The view passed is all zeros and not configured, so the values checked below must come from
  // the list.
  f.useTestMaps(0, 0, 0, false);
  MapState& m = f.st.map;
  EXPECT_EQ(m.mapListCount, 4);  // the "*" entry does not count
  EXPECT_EQ(m.mapList[1].fileName, "WIDE.MAP    ");
  EXPECT_EQ(m.mapList[2].fileName, "NEAR.MAP    ");
  EXPECT_EQ(m.mapList[2].range, 60);
  EXPECT_FLOAT_EQ(m.mapList[4].lat, 38.9f);
  EXPECT_TRUE(m.defaultListFlag);
  EXPECT_EQ(m.listScale, 512);  // 600 rounded down to a power of two
  // No view configured: the list's header gives it.
  EXPECT_EQ(m.view.centreLat, 38);
  EXPECT_EQ(m.view.centreLon, 77);
  EXPECT_EQ(m.view.scale, 512);
  EXPECT_EQ(m.view.cursorLat, 38);
}

TEST(MapList, ConfiguredViewStaysAndTheBottomRowSaysHome) {
  MapFixture f;
  // This view differs from the header of the list in all three values, so a mix-up would show.
  f.useTestMaps(39.5f, 76.0f, 64);
  EXPECT_EQ(f.st.map.view.centreLat, 39.5f);
  EXPECT_EQ(f.st.map.view.scale, 64);
  EXPECT_NE(f.row(25).find("Hit HOME to redraw map at new MAPLIST default"), std::string::npos);
  // The list's own view is the country view of the "1" key, whatever view was configured.
  recallPreset(f.st, 1);
  EXPECT_EQ(f.st.map.view.centreLat, 38);
  EXPECT_EQ(f.st.map.view.centreLon, 77);
  EXPECT_EQ(f.st.map.view.scale, 512);
}

TEST(MapList, SymbolTableFromLineFour) {
  MapFixture f;
  // Line four carries the table: the 17 characters after the "<" become symbolBySsid.
  std::string list = "38\r\n77\r\n256\r\n!TARN1<abcdefghijklmnopq\r\n* BEGIN *\r\nA.MAP,38,77,100\r\n";
  // These tests set no list name; the reader looks for MAPLIST.USA by default.
  f.writeFile("MAPLIST.USA", list);
  readMapList(f.st);
  EXPECT_EQ(f.st.decode.symbolBySsid, "abcdefghijklmnopq");
  EXPECT_EQ(f.st.map.mapListCount, 1);
  EXPECT_FALSE(f.st.map.defaultListFlag);
}

TEST(MapList, TooManyEntriesKeepsTheFirst170AndWarns) {
  MapFixture f;
  std::string list = "38\r\n77\r\n256\r\nx\r\n* BEGIN *\r\n";
  for (int i = 1; i <= 175; ++i) list += "M" + std::to_string(i) + ".MAP,38,77,100,map\r\n";
  f.writeFile("MAPLIST.USA", list);
  readMapList(f.st);
  EXPECT_EQ(f.st.map.mapListCount, 170);
  // Entries count from 1, so the last one kept is M170 and the five after it are dropped.
  EXPECT_EQ(f.st.map.mapList[170].fileName, padTo("M170.MAP", 12));
  EXPECT_EQ(f.row(12).substr(24, 33), "Too many MAPS in MAPLIST.map file");
}

TEST(MapList, BadLinesNeverStopTheReading) {
  MapFixture f;
  std::string list =
      "abc\r\n\r\n-x\r\n* BEGIN *\r\n,,,\r\nonlyname\r\n\r\nTHIRTEENCHARSX.MAP,1e999,nan,12\r\nB.MAP,38,77,100\r\n";
  f.writeFile("MAPLIST.USA", list);
  readMapList(f.st);
  // The three are onlyname, the overlong name and B.MAP; a name alone makes an entry, while ",,,"
  // and the empty line do not.
  EXPECT_EQ(f.st.map.mapListCount, 3);  // a line without a name is no entry
  EXPECT_EQ(f.st.map.mapList[1].fileName, padTo("onlyname", 12));
  // Names are cut to 12 characters, the width of the field.
  EXPECT_EQ(f.st.map.mapList[2].fileName, "THIRTEENCHAR");
  // 1e999 overflows and is taken as 0, while the valid range behind it is still read.
  EXPECT_EQ(f.st.map.mapList[2].lat, 0);
  EXPECT_EQ(f.st.map.mapList[2].range, 12);
  // The header's "-x" gives no usable scale, so 256 stands in.
  EXPECT_EQ(f.st.map.view.scale, 256);
}

TEST(MapList, MissingListWithAConfiguredView) {
  MapFixture f;
  // With a view of its own the station can go on without the list: the name changes to MAPLIST.TRN
  // and the error is shown.
  f.st.map.viewConfigured = true;
  f.st.settings.mapListName = "MAPLIST.XYZ";
  readMapList(f.st);
  EXPECT_EQ(f.st.settings.mapListName, "MAPLIST.TRN");
  EXPECT_NE(f.platform.visibleText().find("FILE NOT FOUND"), std::string::npos);
}

TEST(MapList, MissingListWithoutAViewEndsTheProgram) {
  MapFixture f;
  f.st.map.viewConfigured = false;
  f.st.settings.mapListName = "NOTALIST.USA";  // a name not beginning MAPLIST becomes MAPLIST.USA
  // With neither a list nor a configured view there is nothing to start from, so the reader
  // throws. The name has been corrected by then.
  EXPECT_THROW(readMapList(f.st), EndProgram);
  EXPECT_EQ(f.st.settings.mapListName, "MAPLIST.USA");
}

TEST(MapChoice, NestedMapsPickTheSmallerAndAltmapTheLarger) {
  MapFixture f;
  f.useTestMaps(38.9f, 77.0f, 16);
  chooseMap(f.st);
  EXPECT_EQ(f.st.screen.screenCode, ScreenCode::MAP);
  // Both NEAR and WIDE cover this view. The smaller is drawn and the larger kept as the alternate,
  // which "A" then switches to.
  EXPECT_EQ(f.st.map.selectedEntry, 2);
  EXPECT_EQ(f.st.map.alternateEntry, 1);
  EXPECT_EQ(slotName(f), "NEAR.MAP");
  EXPECT_EQ(f.row(1).substr(53, 19), "  Drawing  NEAR.MAP");
  mapCommand(f.st, "A");
  EXPECT_EQ(slotName(f), "WIDE.MAP");
  EXPECT_EQ(f.row(1).substr(53, 19), "  Drawing  WIDE.MAP");
}

TEST(MapChoice, NothingCoveringTheViewDrawsTheFirstEntry) {
  MapFixture f;
  f.useTestMaps(-40, 100, 4);
  chooseMap(f.st);
  EXPECT_EQ(f.st.map.selectedEntry, 1);
  EXPECT_EQ(slotName(f), "WIDE.MAP");
}

TEST(MapChoice, FifthMapReplacesTheLeastUsedSlot) {
  MapFixture f;
  std::string list = "0\r\n0\r\n256\r\nx\r\n* BEGIN *\r\n";
  for (int i = 1; i <= 5; ++i) {
    // The maps lie 10 degrees apart, so each view below picks a different one.
    list += "M" + std::to_string(i) + ".MAP," + std::to_string(10 * i) + ",0,100\r\n";
    f.writeFile("MAPS/M" + std::to_string(i) + ".MAP", tinyMap(10.0f * i, 0));
  }
  f.writeFile("MAPLIST.USA", list);
  readMapList(f.st);
  auto show = [&](int i) {
    f.st.map.view.centreLat = 10.0f * i;
    f.st.map.view.centreLon = 0;
    f.st.map.view.scale = 16;
    chooseMap(f.st);
  };
  // Leaves M1, M2 and M4 drawn twice and M3 once, with all four slots full.
  for (int i : {1, 2, 3, 4, 1, 2, 4}) show(i);
  EXPECT_EQ(f.st.map.slots[2].usage, 1);  // M3 was drawn only once
  show(5);
  EXPECT_EQ(f.st.map.currentSlot, 2);
  EXPECT_EQ(slotName(f), "M5.MAP");
  // Loading into a full set also lowers the other counts, here from 2 to 1.
  EXPECT_EQ(f.st.map.slots[0].usage, 1);
  EXPECT_EQ(f.st.map.slots[1].usage, 1);
  EXPECT_EQ(f.st.map.slots[2].usage, 2);  // reset to 1, then drawn
  EXPECT_EQ(f.st.map.slots[3].usage, 1);
}

TEST(MapChoice, MissingMapFileDrawsSlotZero) {
  MapFixture f;
  // The list names TINY.MAP as entry 3, but the helper copies no such file.
  f.useTestMaps(38, 77, 256);
  chooseMap(f.st);  // WIDE.MAP into slot 0
  f.st.map.view.centreLat = 10;
  f.st.map.view.centreLon = 10;
  f.st.map.view.scale = 1;
  chooseMap(f.st);  // TINY.MAP is not there
  // The selection stays on the entry that failed, although the picture comes from slot 0.
  EXPECT_EQ(f.st.map.selectedEntry, 3);
  EXPECT_EQ(f.st.map.currentSlot, 0);
  EXPECT_EQ(f.row(1).substr(53, 19), "  Drawing  WIDE.MAP");
  EXPECT_EQ(f.st.errors.currentFileName, "TINY.MAP");
  EXPECT_EQ(f.st.errors.errorCode, 53);  // reported by the recovery routine as TINY.MAP-NotFound
}

TEST(MapChoice, NoMapsFolderEndsTheProgram) {
  MapFixture f;
  f.useTestMaps(38, 77, 256);
  // The folder goes after the list has been read, because useTestMaps fills it; the failure then
  // belongs to chooseMap.
  std::filesystem::remove_all(f.dir / "MAPS");
  EXPECT_THROW(chooseMap(f.st), EndProgram);
  EXPECT_NE(f.platform.visibleText().find("Can't find MAPS!"), std::string::npos);
}

TEST(MapChoice, LockKeepsTheSlotWhateverTheView) {
  MapFixture f;
  f.useTestMaps(38.9f, 77.0f, 16);
  chooseMap(f.st);
  mapCommand(f.st, "L");
  // The frame runs along the edge of the screen; 639 is the last of the 640 columns.
  EXPECT_EQ(f.at(639, 100), 15);
  // At this scale the choice would fall on WIDE.MAP, as the end of the test shows once the lock is
  // off.
  f.st.map.view.scale = 256;
  chooseMap(f.st);
  EXPECT_EQ(slotName(f), "NEAR.MAP");
  EXPECT_EQ(f.at(639, 100), 15);  // the locked frame is part of every redraw
  mapCommand(f.st, "L");
  // Slot 0 is a valid slot to lock, so -1 stands for no lock.
  EXPECT_EQ(f.st.map.lockedSlot, -1);
  chooseMap(f.st);
  EXPECT_EQ(slotName(f), "WIDE.MAP");
}
