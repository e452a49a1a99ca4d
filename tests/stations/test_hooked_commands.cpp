// Hooking a station from the position list and from the map, and stepping through the stations.

#include <gtest/gtest.h>

#include "stations/hooked_commands.h"
#include "stations/list_screens.h"
#include "ui/list_fixture.h"

TEST(HookedCommands, EnterOnPositionsHooksTheRowAndTracksIt) {
  // Two rows down from the top of the page is record 1; T in the command menu tracks it.
  KeyedStation k("P{Down}{Down}{Enter}T");
  fillPositions(k.st, 3);
  fillLatest(k.st, 3);
  typeKeys(k.st, 4);
  EXPECT_EQ(k.st.lists.trackedStation, 1);
  EXPECT_EQ(mid(k.row(7), 1, 10), "ST01     T");
  EXPECT_EQ(rtrim(k.row(k.rows())), "");  // the key was taken and the bottom row cleared
}

TEST(HookedCommands, PositionMenuShowsTheStationLines) {
  KeyedStation k("{Down}{Down}{Down}");
  fillPositions(k.st, 3);
  fillLatest(k.st, 3);
  k.st.lists.heardSlot = 2;
  k.st.lists.heardCount[2][2] = 7;
  showPositions(k.st);
  typeKeys(k.st, 3);
  EXPECT_EQ(rowToIndex(k.st, k.st.ui.positionPage), 2);
  showHooked(k.st, 2);
  int r = k.rows();
  EXPECT_EQ(rtrim(k.row(r - 3)), " Cursr@*ST02     >TARN,RELAY*:            Heard:  7  .  .  .  .  .  .  .  .  .");
  EXPECT_EQ(rtrim(k.row(r - 2)), " Pos:@201429/3850.00N/07710.00W>090/030Moving ST02");
  EXPECT_EQ(rtrim(k.row(r - 1)), " Bcn:>Beacon text of ST02");
}

TEST(HookedCommands, DeleteOnOwnRecordDoesNothingAndUntrackToggles) {
  KeyedStation k("P{Down}{Enter}D{Down}{Enter}T{Enter}T");
  fillPositions(k.st, 2);
  typeKeys(k.st, 8);
  EXPECT_EQ(k.st.lists.positionCount, 2);
  EXPECT_EQ(k.st.lists.trackedStation, -1);  // T twice on the same record
}

TEST(HookedCommands, MapEnterHooksTheHigherIndexAndThenUnhooks) {
  TestStation t;
  fillPositions(t.st, 3);
  t.st.screen.screenCode = ScreenCode::MAP;
  t.st.map.view.scale = 64;
  t.st.map.view.cursorLat = 38.8335f;
  t.st.map.view.cursorLon = 77.1665f;
  hookAtCursor(t.st);
  EXPECT_EQ(t.st.lists.hookedStation, 3);
  EXPECT_EQ(left(t.row(t.st.screen.textRows), 14), " HOOKED CMDS: ");
  hookAtCursor(t.st);
  EXPECT_EQ(t.st.lists.hookedStation, -1);
  t.st.map.view.cursorLat = 10;
  hookAtCursor(t.st);
  EXPECT_EQ(rtrim(t.row(t.st.screen.textRows - 3)), "Nothing found...");
}

TEST(HookedCommands, PlusWrapsToTheOwnStation) {
  KeyedStation k("+++-");
  fillPositions(k.st, 2);
  k.st.screen.screenCode = ScreenCode::MAP;
  typeKeys(k.st, 3);
  EXPECT_EQ(k.st.ui.stepIndex, 0);
  EXPECT_EQ(mid(k.row(k.rows() - 3), 1, 13), " Cursr@ W3DEM");
  typeKeys(k.st, 1);
  EXPECT_EQ(k.st.ui.stepIndex, 2);
}

TEST(HookedCommands, ZoomForSymbolAndAutotrack) {
  TestStation t;
  struct Case {
    char symbol;
    float before, after;
  } cases[] = {{'c', 8, 1024}, {'i', 4096, 1024}, {'q', 64, 128}, {'>', 256, 64}, {'>', 2, 8}, {'?', 16, 16}};
  for (const Case& c : cases) {
    t.st.map.view.scale = c.before;
    zoomForSymbol(t.st, c.symbol);
    EXPECT_FLOAT_EQ(t.st.map.view.scale, c.after) << c.symbol;
  }
  // A tracked station that drove east off the view ends near its west edge, on the centre line.
  t.st.map.anyMapLoaded = true;  // an empty map slot stands in for the map files
  t.st.map.lockedSlot = 0;
  MapView& v = t.st.map.view;
  v.centreLat = 39, v.centreLon = 77, v.scale = 75, v.cosCentreLat = 1;
  t.st.lists.trackedStation = 4;
  autotrack(t.st, 4, 39.2f, 75.5f);
  EXPECT_FLOAT_EQ(v.centreLat, 39.2f);
  EXPECT_FLOAT_EQ(v.centreLon, 75.5f - 0.8f);
  autotrack(t.st, 3, 10, 10);  // not the tracked station
  EXPECT_FLOAT_EQ(v.centreLat, 39.2f);
}

TEST(HookedCommands, NextWeatherStationWrapsToTheStart) {
  TestStation t;
  fillPositions(t.st, 4);
  setFlag(t.st.lists.positionList[3], positionField::symbol, symbolWeather);
  nextWeatherStation(t.st);
  EXPECT_EQ(t.st.ui.weatherSearch, 3);
  nextWeatherStation(t.st);
  EXPECT_EQ(t.st.ui.weatherSearch, -1);
  nextWeatherStation(t.st);
  EXPECT_EQ(t.st.ui.weatherSearch, 3);
}

TEST(HookedCommands, LatestListDeleteAndAllBeacons) {
  KeyedStation k("L{Down}{Down}{Enter}DL{Down}{Down}{Enter}A");
  fillPositions(k.st, 3);
  fillLatest(k.st, 3);
  StationTables& l = k.st.lists;
  l.allList[1] = padTo("ST02      201400 the beacon of ST02", 120);
  l.allList[2] = padTo("ST03      201401 another", 120);
  l.allCount = 2;
  typeKeys(k.st, 4);  // D is the answer of the hooked menu
  EXPECT_EQ(l.latestCount, 2);
  EXPECT_EQ(left(k.row(7), 4), "ST02");  // ST01 is gone, the list redrawn
  typeKeys(k.st, 4);
  EXPECT_EQ(k.st.screen.screenCode, ScreenCode::ALL);
  EXPECT_EQ(mid(k.row(2), 18, 26), "ONLY FROM THE STATION ST02");
  EXPECT_EQ(rtrim(k.row(6)), "ST02      201400 the beacon of ST02");
  EXPECT_EQ(rtrim(k.row(7)), "");
}
