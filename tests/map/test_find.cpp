// The Find command, driven by typed answers, checked on the text shadow and the indexes it sets.

#include <gtest/gtest.h>

#include <string>

#include "core/text.h"
#include "map/find.h"
#include "map/map_fixture.h"
#include "stations/hooked_commands.h"
#include "stations/position_text.h"

namespace {

// Builds a position list record the way the search reads it: the call padded to nine columns, so
// what follows starts at the same column for short and long calls, and the whole filled to 80.
std::string positionRecord(const std::string& call, float lat, float lon) {
  PositionText p = formatPosition(lat, lon);
  return padTo(padTo(call, 9) + " 201430 @201430/" + p.latitude + "/" + p.longitude + ">000/000", 80);
}

std::string latestRecord(const std::string& call) { return padTo(padTo(call, 9) + " 201430 >beacon text", 120); }

// Forty stations, CALL1 to CALL40, in both the position and the latest list, with the own station
// in slot 0. The view is centred but the cursor is left unset, so a test can tell from a cursor
// latitude of 0 that a search did not move it.
struct FindFixture : MapFixture {
  explicit FindFixture(const std::string& keys = "") : MapFixture(false, keys) {
    st.map.view.centreLat = 38.5f;
    st.map.view.centreLon = 76.5f;
    st.map.view.scale = 8;
    updateViewFactors(st);
    StationTables& t = st.lists;
    t.positionList[0] = positionRecord("OWN", 38.5f, 76.5f);
    t.latestList[0] = latestRecord("OWN");
    t.headerList[0] = padTo("", 80);
    for (int i = 1; i <= 40; ++i) {
      t.positionList[i] = positionRecord("CALL" + std::to_string(i), 38.5f + i * 0.001f, 76.5f);
      t.latestList[i] = latestRecord("CALL" + std::to_string(i));
      t.headerList[i] = padTo("", 80);
    }
    // The counts leave out slot 0, so they equal the index of the last record.
    t.positionCount = 40;
    t.latestCount = 40;
  }
  bool shadowHas(const std::string& text) const {
    for (int r = 1; r <= 25; ++r)
      if (row(r).find(text) != std::string::npos) return true;
    return false;
  }
};

}  // namespace

// Record 37 of 40 on the position screen: page 32, row 10 framed (text row 11), and the command
// menu opened for record 37 (its "#" marks it).
TEST(FindStation, PositionScreenPagesFramesAndOpensTheMenu) {
  // Enter ends the typed call; the "#" stays in the key queue for the menu that the search opens.
  FindFixture f("call37{Enter}#");
  f.st.screen.screenCode = ScreenCode::POSITS;
  findStation(f.st);
  EXPECT_EQ(f.st.map.findResult, foundOnPositionList);
  EXPECT_EQ(f.st.ui.positionPage, 32);
  // The row is the record less the page start plus 5: 37 - 32 + 5 = 10. It counts from zero, so
  // the record stands on text row 11, whose middle is the 10.5 * 14 checked for the bar.
  EXPECT_EQ(f.st.map.findRow, 10);
  EXPECT_EQ(left(f.row(11), 6), "CALL37");
  // The frame's lower edge (its upper one lies under the row, which the marking reprinted).
  EXPECT_EQ(f.at(320, 11 * 14), 14);
  EXPECT_EQ(f.at(320, 12 * 14), 0);
  EXPECT_FLOAT_EQ(f.st.map.barY, 10.5f * 14);
  EXPECT_NE(f.st.lists.specialMark[37], 0) << "the menu worked on record 37";
  // The neighbour must stay unmarked, which would show an index off by one.
  EXPECT_EQ(f.st.lists.specialMark[36], 0);
  EXPECT_EQ(f.row(25), std::string(80, ' '));
}

TEST(FindAnswer, ListShowingDecidesWhichListIsPaged) {
  struct Case {
    ScreenCode screen;
    int result;
  };
  // The message screen shows none of these lists, and the search falls back to the latest list.
  for (Case c : {Case{ScreenCode::LSL, foundOnLatestList}, Case{ScreenCode::LSH, foundOnHeardList},
                 Case{ScreenCode::LSD, foundOnDigiList}, Case{ScreenCode::POSITS, foundOnPositionList},
                 Case{ScreenCode::MSGS, foundOnLatestList}}) {
    FindFixture f;
    f.st.screen.screenCode = c.screen;
    findAnswer(f.st, "CALL2");  // CALL2 and CALL20..29: the last match wins
    EXPECT_EQ(f.st.map.findResult, c.result) << static_cast<int>(c.screen);
    // Both indexes are set whichever list is paged, because the station stands in both lists.
    EXPECT_EQ(f.st.lists.currentLatest, 29);
    EXPECT_EQ(f.st.lists.currentStation, 29);
    // The position list has a page variable of its own; the other results share latestPage.
    int page = c.result == foundOnPositionList ? f.st.ui.positionPage : f.st.ui.latestPage;
    EXPECT_EQ(page, 16) << static_cast<int>(c.screen);
    EXPECT_EQ(f.st.map.findRow, 29 - 16 + 5);
  }
  FindFixture own;
  own.st.screen.screenCode = ScreenCode::LSL;
  findAnswer(own.st, "OWN");
  EXPECT_EQ(own.st.map.findResult, foundNothing) << "the own station is not searched";
}

TEST(FindAnswer, OnTheMapALatestOnlyStationShowsItsCallWithoutMovingTheCursor) {
  FindFixture f;
  f.st.screen.screenCode = ScreenCode::MAP;
  // Slot 12 changes in the latest list alone. The position list still holds CALL12 there, so
  // BEACONER has no position to move to.
  f.st.lists.latestList[12] = latestRecord("BEACONER");
  // Part of a call is enough, and small letters match capitals.
  findAnswer(f.st, "beacon");
  EXPECT_EQ(f.st.map.findResult, foundLatestOnMap);
  EXPECT_EQ(f.row(22).substr(0, 17), " CALL:  BEACONER ");
  EXPECT_FLOAT_EQ(f.st.map.view.cursorLat, 0);

  FindFixture both;
  both.st.screen.screenCode = ScreenCode::MAP;
  findAnswer(both.st, "CALL7");
  EXPECT_EQ(both.st.map.findResult, foundOnMap);
}

// The station hooked before had its position, beacon and path lines up; a station known only
// from its beacons replaces every one of them with its own call, beacon, path and heard counts.
TEST(FindAnswer, ALatestOnlyStationReplacesTheHookedStationsLines) {
  FindFixture f;
  f.st.screen.screenCode = ScreenCode::MAP;
  StationTables& t = f.st.lists;
  t.latestList[5] = padTo(padTo("CALL5", 9) + " 201430 >old beacon of call5", 120);
  t.headerList[5] = padTo("*CALL5>TARN,OLDPATH", 80);
  t.hookedStation = 5;
  // Puts up the lines of CALL5 first; the assertion after it makes sure there is something old to
  // replace.
  showHooked(f.st, 5);
  ASSERT_EQ(left(f.row(22), 14), " Hooked*CALL5 ");
  t.latestList[12] = padTo(padTo("BEACONER", 9) + " 201430 >net tonight 8pm", 120);
  t.headerList[12] = padTo("*BEACONER>TARN,WIDE2-2", 80);
  // The counts are shown from the current slot downwards with a dot for zero: slot 3 gives 4, slot
  // 2 a dot, slot 1 gives 12 and slot 0 a dot.
  t.heardSlot = 3;
  t.heardCount[3][12] = 4;
  t.heardCount[1][12] = 12;
  findAnswer(f.st, "beacon");
  EXPECT_EQ(left(f.row(22), 17), " CALL:  BEACONER ");
  // The path field starts after the 17 columns of the call and is padded to 24, so a longer old
  // path leaves no remains; the heard counts begin at column 41.
  EXPECT_EQ(f.row(22).substr(17, 24), padTo(">TARN,WIDE2-2", 24));
  EXPECT_EQ(f.row(22).substr(41, 20), " Heard:  4  . 12  . ");
  EXPECT_EQ(f.row(23), std::string(80, ' ')) << "the old Pos: line is gone";
  EXPECT_EQ(f.row(24), padTo(" Bcn:>net tonight 8pm", 80));
  EXPECT_EQ(f.row(22).find("CALL5"), std::string::npos);
  EXPECT_EQ(f.at(320, 21 * 14), 10) << "framed in light green";
}

TEST(FindAnswer, GridSquareRecentresAndLimitsTheScale) {
  struct Case {
    float scale;
    float result;
  };
  // The scale is held between 64 and 512: 8 is raised, 256 is left as it is and 1024 is lowered.
  for (Case c : {Case{8, 64}, Case{256, 256}, Case{1024, 512}}) {
    FindFixture f;
    f.st.screen.screenCode = ScreenCode::MAP;
    f.st.map.view.scale = c.scale;
    // The opening bracket marks a grid square. F and 1 give 5 * 20 + 1 * 2 - 180 = -78, the
    // western edge; M and 8 give 12 * 10 + 8 - 90 = 38, the southern one.
    findAnswer(f.st, "[FM18");
    EXPECT_EQ(f.st.map.findResult, foundGridSquare);
    EXPECT_FLOAT_EQ(f.st.map.view.scale, c.result);
    // Square FM18 spans 38-39N, 76-78W; the spreading for "ABCD" moves it within the square.
    EXPECT_GE(f.st.map.view.centreLat, 38);
    EXPECT_LT(f.st.map.view.centreLat, 39);
    EXPECT_GT(f.st.map.view.centreLon, 76);
    EXPECT_LT(f.st.map.view.centreLon, 78);
  }
}

TEST(FindStation, NotFoundLines) {
  // An incomplete square ends like an unknown call, with the same message and the view left where
  // it was.
  for (const char* answer : {"[FM", "NOBODY"}) {
    FindFixture f(std::string(answer) + "{Enter}");
    f.st.screen.screenCode = ScreenCode::MAP;
    findStation(f.st);
    EXPECT_EQ(f.st.map.findResult, foundNothing);
    EXPECT_TRUE(f.shadowHas("STATION " + std::string(answer) + " NOT FOUND!")) << answer;
    EXPECT_FLOAT_EQ(f.st.map.view.centreLat, 38.5f);
  }
}

TEST(FindStation, GridSquareOnTheMapDrawsTheLattice) {
  FindFixture f("[FM18{Enter}");
  // Supplies a map list and map files, with the same centre and scale as the fixture, so the view
  // before the search is unchanged.
  f.useTestMaps(38.5f, 76.5f, 8);
  f.st.screen.screenCode = ScreenCode::MAP;
  findStation(f.st);
  EXPECT_EQ(f.st.map.findResult, foundGridSquare);
  EXPECT_EQ(left(f.row(4), 13), " Grid-SQ FM18");
  EXPECT_FLOAT_EQ(f.st.map.view.scale, 64);
}
