// The station tables stay aligned through additions, deletions, ordering and the hourly log.

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "decode/decoder.h"
#include "map/projection.h"
#include "map/redraw.h"
#include "station_fixture.h"
#include "stations/list_screens.h"
#include "support/test_station.h"

using namespace records_fixture;

namespace {

// findPosition answers through currentStation: the matching row's index, or -1. The key counts as
// ten blank-padded columns, so "K002XX" with or without trailing blanks finds row 2. Row 0 is
// searched as well.
TEST(PositionList, LookupMatchesTheFirstTenColumnsOnly) {
  TestStation t;
  Station& st = t.st;
  st.lists.positionList[0] = positionRecord("N0CALL");
  fillPositions(st, 3);
  findPosition(st, "K002XX");
  EXPECT_EQ(st.lists.currentStation, 2);
  findPosition(st, "K002XX    ");
  EXPECT_EQ(st.lists.currentStation, 2);
  findPosition(st, "N0CALL");
  EXPECT_EQ(st.lists.currentStation, 0);
  // The beginning of a callsign is no match: padded to ten columns, "K002X" has a blank in column
  // 6 where row 2 has an X.
  findPosition(st, "K002X");
  EXPECT_EQ(st.lists.currentStation, -1);
  findPosition(st, "K004XX");  // beyond the count
  EXPECT_EQ(st.lists.currentStation, -1);
}

// Every row of a full list is found at its own place, the first of two equal keys wins wherever
// they stand, a key that shares only its first eight characters is no match, and a short record
// compares as if blank-padded.
TEST(PositionList, LookupFindsTheFirstMatchingRowAnywhereInAFullList) {
  TestStation t;
  Station& st = t.st;
  st.lists.positionList[0] = positionRecord("N0CALL");
  fillPositions(st, positionCapacity - 1);
  const int count = st.lists.positionCount;
  for (int row = 0; row <= count; ++row) {
    findPosition(st, field(st.lists.positionList[row], positionField::lookupKey));
    ASSERT_EQ(st.lists.currentStation, row);
  }
  // Each pair needs a fresh station, because copying row first over row second destroys the second
  // row's own key. With {5, 77} both rows hold K005XX and the lookup must answer 5.
  for (auto [first, second] : {std::pair{3, 4}, {5, 77}, {76, 78}, {1, 2}}) {
    TestStation d;
    d.st.lists.positionList[0] = positionRecord("N0CALL");
    fillPositions(d.st, positionCapacity - 1);
    d.st.lists.positionList[second] = d.st.lists.positionList[first];
    findPosition(d.st, field(d.st.lists.positionList[first], positionField::lookupKey));
    EXPECT_EQ(d.st.lists.currentStation, first) << first << " and " << second;
  }
  // This key fills all ten columns. The two lookups below share its first eight characters and
  // differ in columns 9 and 10, CD against AB, so those two columns have to take part in the
  // comparison.
  st.lists.positionList[count] = "K0SAMEXX" + std::string("AB") + std::string(positionWidth - 10, ' ');
  findPosition(st, "K0SAMEXXCD");
  EXPECT_EQ(st.lists.currentStation, -1);
  findPosition(st, "K0SAMEXXAB");
  EXPECT_EQ(st.lists.currentStation, count);
  // Assigned without padTo, the record is seven characters long, shorter than the ten-column key,
  // so the lookup may not count on every row having its full width.
  st.lists.positionList[count - 5] = "W9SHORT";
  findPosition(st, "W9SHORT");
  EXPECT_EQ(st.lists.currentStation, count - 5);
}

TEST(PositionList, NewRecordStartsFromTheTemplate) {
  TestStation t;
  Station& st = t.st;
  // The stamp is seven characters with its closing blank. It fills columns 11 to 17 of the new
  // record and so puts the kind in column 18, where positionRecord has it too.
  st.time.receivedStamp = "201432 ";
  addPosition(st, "W1AW");
  EXPECT_EQ(st.lists.positionCount, 1);
  EXPECT_EQ(st.lists.currentStation, 1);
  EXPECT_EQ(st.decode.lastEventTag, "Add:");
  EXPECT_EQ(st.lists.positionList[1], padTo("W1AW      201432 @******/0000.00N/00000.00W/000/000", 80));
  EXPECT_EQ(st.lists.objectNextTime[1], 0);
  EXPECT_EQ(st.lists.objectInterval[1], 8);
}

// fillPositions labels each row in the parallel tables, which makes a table that failed to move
// visible. Once record 1 is dropped, row i must hold what row i + 1 held: row 10 has K011XX,
// interval 11 and next time 1011.
TEST(PositionList, AdditionToAFullListDropsRecordOneAndKeepsEverythingAligned) {
  TestStation t;
  Station& st = t.st;
  fillPositions(st, 78);
  StationTables& l = st.lists;
  l.specialMark[7] = -1;
  l.trackedStation = 5;
  l.alarmStation = 60;
  l.hookedStation = 3;
  st.loop.pendingStation = 20;

  addPosition(st, "NEWCALL");

  EXPECT_EQ(l.positionCount, 78);
  EXPECT_EQ(l.currentStation, 78);
  EXPECT_EQ(field(l.positionList[78], positionField::lookupKey), "NEWCALL   ");
  // Row 78 carried the label 78 before. The 8 is the interval a new record starts with, so nothing
  // of the row's former record is inherited; the cleared specialMark below checks the same.
  EXPECT_EQ(l.objectInterval[78], 8);
  EXPECT_EQ(l.specialMark[78], 0);
  for (int i = 1; i <= 77; ++i) {
    ASSERT_EQ(field(l.positionList[i], positionField::lookupKey), padTo(numberedCall(i + 1), 10)) << i;
    ASSERT_EQ(l.objectInterval[i], i + 1) << i;
    ASSERT_EQ(l.objectNextTime[i], 1000 + i + 1) << i;
  }
  EXPECT_EQ(l.specialMark[6], -1);
  EXPECT_EQ(l.specialMark[7], 0);
  EXPECT_EQ(l.trackedStation, 4);
  EXPECT_EQ(l.alarmStation, 59);
  // The hook is released, while the tracked, alarm and pending indexes move down with their
  // records: 5 to 4, 60 to 59 and 20 to 19.
  EXPECT_EQ(l.hookedStation, -1);
  EXPECT_EQ(st.loop.pendingStation, 19);
}

// An index above the deleted record drops by one (5 becomes 4), one below it stays, and one on the
// record itself becomes -1. The unset value -1 and the own record 0 must come through unchanged.
TEST(PositionList, DeletionMovesTheSpecialIndexes) {
  struct Case {
    int index;  // before deleting record 4
    int after;
  };
  for (Case c : {Case{4, -1}, Case{3, 3}, Case{5, 4}, Case{-1, -1}, Case{0, 0}}) {
    TestStation t;
    Station& st = t.st;
    fillPositions(st, 6);
    st.lists.trackedStation = c.index;
    st.lists.alarmStation = c.index;
    EXPECT_TRUE(deletePosition(st, 4));
    EXPECT_EQ(st.lists.trackedStation, c.after) << c.index;
    EXPECT_EQ(st.lists.alarmStation, c.after) << c.index;
    EXPECT_EQ(st.lists.positionCount, 5);
    // Six records became five, so row 6 is vacated and has to be blank at full width, not a second
    // copy of the last record.
    EXPECT_EQ(st.lists.positionList[6], std::string(80, ' '));
  }
}

// pendingStation obeys the same rule as the tracked and alarm indexes. With 3 deleted, 5 becomes 4
// and 2 stays; a fix pending for record 3 itself is cancelled with -1, or it would go to the
// station that moved into row 3.
TEST(PositionList, PendingGpsFixFollowsItsRecord) {
  struct Case {
    int pending;
    int deleted;
    int after;
  };
  for (Case c : {Case{5, 3, 4}, Case{2, 3, 2}, Case{3, 3, -1}, Case{-1, 3, -1}, Case{0, 1, 0}}) {
    TestStation t;
    fillPositions(t.st, 6);
    t.st.loop.pendingStation = c.pending;
    deletePosition(t.st, c.deleted);
    EXPECT_EQ(t.st.loop.pendingStation, c.after) << c.pending << " " << c.deleted;
  }
}

TEST(PositionList, OwnUplinkIsNotDeletedButRecordOneMakesRoomWhateverItIs) {
  TestStation t;
  Station& st = t.st;
  fillPositions(st, 5);
  setFlag(st.lists.positionList[3], positionField::kind, kindUplink);
  // Tone count and timer are read beforehand, because a refusal shows in three ways besides the
  // false result: a message two rows above the bottom text row, at least one more tone, and three
  // seconds or more gone on the platform's timer.
  size_t tones = t.platform.tonesPlayed().size();
  double before = t.platform.timer();

  EXPECT_FALSE(deletePosition(st, 3));
  EXPECT_EQ(st.lists.positionCount, 5);
  EXPECT_EQ(mid(st.lists.positionList[3], 1, 6), "K003XX");
  EXPECT_NE(t.row(st.screen.textRows - 2).find("KILL vice DELETE your own OBJ"), std::string::npos);
  EXPECT_GT(t.platform.tonesPlayed().size(), tones);
  EXPECT_GE(t.platform.timer() - before, 3.0);

  // With five records the valid indexes are 1 to 5. The own record at 0 and the first row past the
  // end are both refused and leave the count alone.
  EXPECT_FALSE(deletePosition(st, 0));
  EXPECT_FALSE(deletePosition(st, 6));
  EXPECT_EQ(st.lists.positionCount, 5);

  // Record 1 now has the kind that protected record 3, yet it is deleted. A full list makes room
  // by dropping record 1, so that row cannot be protected.
  setFlag(st.lists.positionList[1], positionField::kind, kindUplink);
  EXPECT_TRUE(deletePosition(st, 1));
  EXPECT_EQ(st.lists.positionCount, 4);
}

// Latest records 1..n with header "H<n>" and heard counts n*10+slot in slots 1..3.
void fillLatest(Station& st, int n) {
  st.lists.heardSlot = 3;
  for (int i = 1; i <= n; ++i) {
    addLatest(st, numberedCall(i));
    // The header is set after addLatest, which blanks the header of a new row outside DX mode.
    st.lists.headerList[i] = padTo("H" + std::to_string(i), 80);
    // The value names its own row and slot: record 12 in slot 2 gets 122. A count that lands in
    // the wrong row or slot therefore shows at once.
    for (int s = 1; s <= 3; ++s) st.lists.heardCount[s][i] = static_cast<int16_t>(i * 10 + s);
  }
}

TEST(LatestList, AdditionToAFullListMovesHeadersAndHeardCounts) {
  TestStation t;
  Station& st = t.st;
  st.time.receivedStamp = "201432 ";
  fillLatest(st, 78);
  StationTables& l = st.lists;
  // A tag other than "Add:" is put in first, so that the check below proves addLatest replaced it.
  // The next test has the exception, where the tag "DX" stays.
  st.decode.lastEventTag = "Pos:";

  addLatest(st, "NEWCALL");

  EXPECT_EQ(l.latestCount, 78);
  EXPECT_EQ(l.currentLatest, 78);
  EXPECT_EQ(st.decode.lastEventTag, "Add:");
  EXPECT_EQ(l.latestList[78], padTo("NEWCALL   201432 NEW", 120));
  EXPECT_EQ(l.headerList[78], std::string(80, ' '));
  for (int s = 1; s <= 3; ++s) EXPECT_EQ(l.heardCount[s][78], 0);
  for (int i = 1; i <= 77; ++i) {
    ASSERT_EQ(mid(l.latestList[i], 1, 6), numberedCall(i + 1)) << i;
    ASSERT_EQ(rtrim(l.headerList[i]), "H" + std::to_string(i + 1)) << i;
    for (int s = 1; s <= 3; ++s) ASSERT_EQ(l.heardCount[s][i], (i + 1) * 10 + s) << i;
  }
}

TEST(LatestList, StationFromADxSpotKeepsItsTagAndDxModeKeepsTheMailDirectory) {
  TestStation t;
  Station& st = t.st;
  st.settings.dxMode = true;
  // In DX mode headerList holds mail lines and not the headers of the latest records. The new
  // station also takes row 1, so blanking its header as usual would wipe this line.
  st.lists.headerList[1] = padTo("mail line one", 80);
  st.decode.lastEventTag = "DX";
  addLatest(st, "DL1ABC");
  EXPECT_EQ(mid(st.lists.latestList[1], 18, 14), "DXcluster user");
  EXPECT_EQ(st.decode.lastEventTag, "DX");
  EXPECT_EQ(rtrim(st.lists.headerList[1]), "mail line one");
}

TEST(LatestList, DeletionMovesHeadersAndCounts) {
  TestStation t;
  Station& st = t.st;
  fillLatest(st, 5);
  // deleteLatest takes no index: it removes the record that currentLatest points at. Rows 3 to 5
  // then move to 2 to 4 with their headers and counts, and row 1 stays.
  st.lists.currentLatest = 2;
  deleteLatest(st);
  EXPECT_EQ(st.lists.latestCount, 4);
  for (int i = 2; i <= 4; ++i) {
    EXPECT_EQ(mid(st.lists.latestList[i], 1, 6), numberedCall(i + 1));
    EXPECT_EQ(rtrim(st.lists.headerList[i]), "H" + std::to_string(i + 1));
    EXPECT_EQ(st.lists.heardCount[2][i], (i + 1) * 10 + 2);
  }
  EXPECT_EQ(mid(st.lists.latestList[1], 1, 6), numberedCall(1));
  st.lists.currentLatest = 0;  // the own record stays
  deleteLatest(st);
  EXPECT_EQ(st.lists.latestCount, 4);
}

TEST(AllList, AppendAtTheBoundDropsRecordOneAndAsksForTheBeaconLog) {
  struct Case {
    std::string mark;  // the beacon log's last written record
    bool due;          // the housekeeping pass is asked for the log
    bool writtenNow;   // the log is written before record 1 goes
  };
  for (const Case& c : {Case{"", false, true}, Case{"LINE 1", false, true}, Case{"GONE", false, true},
                        Case{"LINE 2", true, false}, Case{"LINE 50", false, false}}) {
    TestStation t;
    Station& st = t.st;
    for (int i = 1; i <= 79; ++i) appendAll(st, "LINE " + std::to_string(i));
    EXPECT_EQ(st.lists.allCount, 79);
    EXPECT_TRUE(st.lists.beaconLogDue) << "a full list never logged asks for the log";
    st.lists.beaconLogDue = false;
    st.lists.beaconLogMark = c.mark.empty() ? "" : padTo(c.mark, 120);

    appendAll(st, "LINE 80");

    EXPECT_EQ(st.lists.beaconLogDue, c.due) << c.mark;
    EXPECT_EQ(std::filesystem::exists(t.dir / "LOGS/BL201432.LOG"), c.writtenNow) << c.mark;
    if (c.writtenNow) {
      EXPECT_EQ(rtrim(st.lists.beaconLogMark), "LINE 78") << c.mark;
    }
    EXPECT_EQ(st.lists.allCount, 79);
    EXPECT_EQ(rtrim(st.lists.allList[1]), "LINE 2");
    EXPECT_EQ(rtrim(st.lists.allList[78]), "LINE 79");
    EXPECT_EQ(st.lists.allList[79], padTo("LINE 80", 120));
  }
}

// One stored station at index 1 and a report for it.
struct Commit {
  TestStation t;
  // This reference binds to the member above it. Members are initialised in the order they are
  // declared, so t has to stay first.
  Station& st = t.st;
  explicit Commit(const std::string& display = "VGA") : t("2026-12-20T14:32:00", "", display) {
    fillPositions(st, 3);
    st.lists.positionList[1] = positionRecord("K001XX");
    st.lists.currentStation = 1;
    // This screen is neither the position list nor the map; tests that look at one of those set it
    // themselves.
    st.screen.screenCode = ScreenCode::OTHR;
  }
  // The view at (lat, lon) on scale 16, with an empty map in slot 0 to take the redraws.
  void emptyMapAt(float lat, float lon) {
    MapView& v = st.map.view;
    v.centreLat = lat;
    v.centreLon = lon;
    v.scale = 16;
    st.map.anyMapLoaded = true;
    st.map.lockedSlot = 0;
  }
  void commit(const std::string& report) {
    // stationRefresh takes the station from currentStation, the text from reportLine and its
    // go-ahead from commitNow, which it clears. All three are set again here so that a test can
    // commit several reports in a row.
    st.lists.currentStation = 1;
    st.loop.reportLine = report;
    st.decode.commitNow = true;
    stationRefresh(st);
  }
};

TEST(StationRefresh, PositionFilter) {
  struct Case {
    const char* what;
    bool fine;
    std::string lat, lon;
    char symbol;
    std::string comment;
    bool track;
  };
  // Each case is compared with 3830.00N, 07700.00W and "/Mobile". The coarse filter ignores 0.03
  // minute and takes 0.05 as a move; the fine one already takes 0.03. For the degree line,
  // 07659.99 and 07700.00 are 0.01 minute apart on the ground but differ by 40.01 as plain
  // numbers, so they count as a move.
  const Case cases[] = {
      {"0.03 minute north", false, "3830.03N", "07700.00W", '>', "/Mobile", false},
      {"0.05 minute north", false, "3830.05N", "07700.00W", '>', "/Mobile", true},
      {"0.05 minute west", false, "3830.00N", "07700.05W", '>', "/Mobile", true},
      {"0.03 minute west", false, "3830.00N", "07700.03W", '>', "/Mobile", false},
      // Degrees and minutes are one number: crossing a whole degree is always a move.
      {"across a degree line", false, "3830.00N", "07659.99W", '>', "/Mobile", true},
      {"fine: 0.03 minute", true, "3830.03N", "07700.00W", '>', "/Mobile", true},
      {"fine: no move", true, "3830.00N", "07700.00W", '>', "/Mobile", false},
      {"hemisphere letter only", false, "3830.00S", "07700.00E", '>', "/Mobile", false},
      {"changed comment", false, "3830.00N", "07700.00W", '>', "/Parked", true},
      {"trailing blanks are no change", false, "3830.00N", "07700.00W", '>', "/Mobile   ", false},
      {"fine: weather kept", true, "3830.00N", "07700.00W", '_', "/Mobile", true},
      {"fine: NWS site kept", true, "3830.00N", "07700.00W", 'W', "/Mobile", true},
      {"fine: DF kept", true, "3830.00N", "07700.00W", '\\', "/Mobile", true},
      {"coarse: weather not kept", false, "3830.00N", "07700.00W", '_', "/Mobile", false},
  };
  for (const Case& c : cases) {
    Commit f;
    f.st.settings.fineFilter = c.fine ? -1 : 0;
    // The alarm is set on the reporting station itself, so alarmRaised must agree with the track
    // decision in each case.
    f.st.lists.alarmStation = 1;
    std::string report = positionRecord("K001XX", "201500", '@', c.lat, c.lon, c.symbol, c.comment);
    f.commit(report);
    EXPECT_EQ(f.st.lists.positionList[1], report) << c.what;  // stored whether or not it moved
    EXPECT_FALSE(f.st.decode.commitNow) << c.what;
    EXPECT_EQ(f.st.lists.trackCount, c.track ? 1 : 0) << c.what;
    EXPECT_EQ(f.st.lists.alarmRaised, c.track) << c.what;
    if (c.track) {
      EXPECT_EQ(f.st.lists.trackHistory[1], report) << c.what;
    }
  }
}

TEST(StationRefresh, AlarmOnlyForTheAlarmStation) {
  Commit f;
  f.st.lists.alarmStation = 2;
  f.commit(positionRecord("K001XX", "201500", '@', "3831.00N"));
  EXPECT_EQ(f.st.lists.trackCount, 1);
  EXPECT_FALSE(f.st.lists.alarmRaised);
}

// Columns 18 to 43 run from the kind to the last letter of the longitude, and a mark there rejects
// the report. Column 44, the symbol, is the first where it is allowed. A rejected report still
// clears commitNow, so it is not taken up again.
TEST(StationRefresh, PercentOrAmpersandInThePositionPartIsRejected) {
  struct Case {
    int column;
    char mark;
    bool stored;
  };
  for (Case c :
       {Case{18, '%', false}, Case{30, '&', false}, Case{43, '%', false}, Case{44, '%', true}, Case{60, '&', true}}) {
    Commit f;
    std::string before = f.st.lists.positionList[1];
    std::string report = positionRecord("K001XX", "201500", '@', "3845.00N");
    report[c.column - 1] = c.mark;
    f.commit(report);
    EXPECT_EQ(f.st.lists.positionList[1], c.stored ? report : before) << c.column;
    EXPECT_FALSE(f.st.decode.commitNow);
    EXPECT_EQ(f.st.lists.trackCount, c.stored ? 1 : 0);
  }
}

// A monitor line decoded and committed as the main loop does it.
void hear(Station& st, const std::string& line) {
  // DoRcvPkt leaves its result in decodedRecord and raises commitNow. A failed ASSERT here returns
  // from this helper but not from the test that called it.
  DoRcvPkt(st, line);
  ASSERT_TRUE(st.decode.commitNow) << line;
  st.loop.reportLine = st.decode.decodedRecord;
  stationRefresh(st);
}

TEST(StationRefresh, RejectedFirstReportLeavesNoStationBehind) {
  Commit f;
  f.st.lists.hookedStation = 2;
  // The % falls in the latitude, so the record is rejected. The decoder needs a row for a station
  // it has not met, and that row must be gone again afterwards: the count is still 3 and the
  // lookup finds nothing.
  hear(f.st, "N0NEW>TARN,RELAY*:!38%0.00N/07700.00W>first report");
  EXPECT_EQ(f.st.lists.positionCount, 3);
  EXPECT_EQ(f.st.lists.currentStation, -1);
  findPosition(f.st, "N0NEW");
  EXPECT_EQ(f.st.lists.currentStation, -1);
  EXPECT_EQ(f.st.lists.hookedStation, 2);  // the stations already there are left as they were

  // Once it has a place, a rejected report leaves the station where it was.
  hear(f.st, "N0NEW>TARN,RELAY*:!3840.00N/07700.00W>second report");
  std::string placed = f.st.lists.positionList[4];
  EXPECT_EQ(mid(placed, 26, 8), "3840.00N");
  hear(f.st, "N0NEW>TARN,RELAY*:!38%0.00N/07700.00W>third report");
  EXPECT_EQ(f.st.lists.positionCount, 4);
  EXPECT_EQ(f.st.lists.positionList[4], placed);
}

// With masterSlave at 0 a report replaces any of the stored kinds tried here. With 1 or 2 a stored
// '+' is kept, and with 1 also a stored '_', while '*' and '@' are still replaced. The kind
// already in the table decides, not the kind of the report.
TEST(StationRefresh, MasterSlaveProtectsOwnUplinksAndKills) {
  struct Case {
    int masterSlave;
    char storedKind;
    bool replaced;
  };
  for (Case c : {Case{0, '+', true}, Case{0, '_', true}, Case{1, '+', false}, Case{1, '_', false}, Case{2, '+', false},
                 Case{1, '*', true}, Case{1, '@', true}}) {
    Commit f;
    f.st.settings.masterSlave = c.masterSlave;
    f.st.lists.positionList[1] = positionRecord("K001XX", "201432", c.storedKind);
    std::string before = f.st.lists.positionList[1];
    std::string report = positionRecord("K001XX", "201500", '*', "3845.00N");
    f.commit(report);
    EXPECT_EQ(f.st.lists.positionList[1], c.replaced ? report : before) << c.masterSlave << c.storedKind;
  }
}

TEST(StationRefresh, NothingForNoStationOrOneBeyondTheList) {
  for (int station : {-1, 4, 80, 500}) {
    Commit f;
    std::array<std::string, kTableRows> before = f.st.lists.positionList;
    // The index is set directly because commit() would put it back to 1. Three stations are
    // stored, so 4 is the first index past the end.
    f.st.lists.currentStation = station;
    f.st.loop.reportLine = positionRecord("K001XX", "201500", '@', "3845.00N");
    stationRefresh(f.st);
    EXPECT_EQ(f.st.lists.positionList, before) << station;
    EXPECT_EQ(f.st.lists.trackCount, 0);
  }
}

TEST(StationRefresh, TrackMemoryNeverRunsPastItsRows) {
  Commit f;
  // The memory starts at its save point, so the next move has to make room or start over.
  // Whichever it does, trackCount must afterwards be the row that holds the newest report.
  f.st.lists.trackCount = trackSaveAt;
  std::string report = positionRecord("K001XX", "201500", '@', "3845.00N");
  f.commit(report);
  EXPECT_GE(f.st.lists.trackCount, 1);
  EXPECT_LE(f.st.lists.trackCount, trackSaveAt);
  EXPECT_EQ(f.st.lists.trackHistory[f.st.lists.trackCount], report);
  for (int i = 0; i < 500; ++i) {
    // The two latitudes are a minute apart, so each commit counts as a move and adds to the track.
    // trackCount is itself a row index and must therefore stay below trackRows.
    f.commit(positionRecord("K001XX", "201500", '@', i % 2 ? "3845.00N" : "3846.00N"));
    ASSERT_LT(f.st.lists.trackCount, trackRows);
  }
}

TEST(StationRefresh, RewritesTheStationsLineOnThePositionList) {
  Commit f;
  f.st.screen.screenCode = ScreenCode::POSITS;
  f.st.ui.positionPage = 0;
  std::string report = positionRecord("K001XX", "201500", '@', "3845.00N");
  f.commit(report);
  EXPECT_EQ(f.t.row(7), report);  // record 1 on the first page
}

TEST(StationRefresh, MapFollowsTheTrackedStation) {
  Commit f;
  f.st.screen.screenCode = ScreenCode::MAP;
  f.emptyMapAt(38.5f, 77.5f);
  MapView& v = f.st.map.view;
  f.st.lists.trackedStation = 2;  // another station: the view stays
  f.commit(positionRecord("K001XX", "201500", '@', "3830.00N", "07900.00W"));
  EXPECT_FLOAT_EQ(v.centreLon, 77.5f);
  f.st.lists.trackedStation = 1;
  // 07910.00W is 79.167 degrees, and west counts as positive here. A centre beyond 79.17 thus lies
  // west of the station, on the side it is driving towards.
  f.commit(positionRecord("K001XX", "201501", '@', "3830.00N", "07910.00W"));
  EXPECT_NEAR(v.centreLat, 38.5f, 1e-4);
  // The centre moved ahead of the station, which drives west: it now enters from the east side.
  EXPECT_GT(v.centreLon, 79.17f);
  EXPECT_LT(v.centreLon, 79.5f);

  // Behind the position list the centre follows too; the list stays and the map is redrawn there
  // when it comes back.
  showPositions(f.st);
  f.commit(positionRecord("K001XX", "201502", '@', "3830.00N", "08100.00W"));
  EXPECT_EQ(f.st.screen.screenCode, ScreenCode::POSITS);
  EXPECT_EQ(f.t.platform.visiblePage(), 0);
  // The map page was not redrawn behind the list, although its centre moved. This flag is what
  // brings the redraw when the map is shown again.
  EXPECT_TRUE(f.st.screen.mapPageStale);
  EXPECT_GT(v.centreLon, 80.5f);
}

// The text and the pixels of one page.
struct PageCopy {
  std::vector<std::string> rows;  // rows 1..textRows at [row - 1]
  std::vector<uint8_t> pixels;
};

PageCopy copyPage(Platform& p, int page) {
  int drawing = p.drawPage(), shown = p.visiblePage();
  // textRow takes no page number, so the wanted page is made the drawing page for the reading. The
  // shown page stays as it is and the drawing page is put back at the end, because the caller
  // checks both.
  p.setPages(page, shown);
  PageCopy c;
  for (int r = 1; r <= p.textRows(); ++r) c.rows.push_back(p.textRow(r));
  c.pixels = p.pagePixels(page);
  p.setPages(drawing, shown);
  return c;
}

TEST(StationRefresh, ReportHeardBehindTheListIsDrawnOnTheMapPage) {
  for (const char* display : {"VGA", "CGA"}) {
    Commit f(display);
    bool twoPages = f.st.screen.hasSecondPage;
    ASSERT_EQ(twoPages, std::string(display) == "VGA");
    f.emptyMapAt(38.5f, 77.0f);
    // The map is drawn before the list goes up, so that with two pages a finished map stands on
    // page 1 for the comparison. With one page the list takes its place.
    redrawMap(f.st);
    showPositions(f.st);
    Platform& p = f.t.platform;
    PageCopy list = copyPage(p, 0);
    PageCopy map = twoPages ? copyPage(p, 1) : PageCopy{};

    f.commit(positionRecord("K001XX", "201500", '@', "3836.00N", "07701.00W"));

    EXPECT_EQ(f.st.screen.screenCode, ScreenCode::POSITS) << display;
    EXPECT_EQ(p.visiblePage(), 0) << display;
    EXPECT_EQ(p.drawPage(), 0) << display;
    // Only the station's own line (record 1 on row 7) was rewritten on the list.
    PageCopy after = copyPage(p, 0);
    int cell = f.st.screen.cellHeight;
    for (int r = 1; r <= static_cast<int>(list.rows.size()); ++r) {
      if (r == 7) continue;
      EXPECT_EQ(after.rows[r - 1], list.rows[r - 1]) << display << " row " << r;
    }
    size_t lineStart = static_cast<size_t>(6 * cell * p.width()), lineEnd = static_cast<size_t>(7 * cell * p.width());
    for (size_t i = 0; i < list.pixels.size(); ++i) {
      if (i >= lineStart && i < lineEnd) continue;
      ASSERT_EQ(after.pixels[i], list.pixels[i]) << display << " pixel " << i % p.width() << "," << i / p.width();
    }
    if (!twoPages) {
      EXPECT_TRUE(f.st.screen.mapPageStale);  // the map is drawn whole when it comes back
      continue;
    }
    EXPECT_FALSE(f.st.screen.mapPageStale);
    PageCopy mapAfter = copyPage(p, 1);
    EXPECT_NE(mapAfter.pixels, map.pixels);
    // The label stands right of the symbol at the station's new place.
    ScreenPoint at = project(f.st, 38.6f, 77.0f + 1 / 60.0f);
    // Rounding gives the nearest text row counted from 1: with cells of 14 and y at 180, 181 / 14
    // is 12.9 and becomes row 13. The rows vector starts at 0, hence labelRow - 1 below.
    size_t labelRow = static_cast<size_t>(std::lround((at.y + 1) / cell));
    ASSERT_LT(labelRow, map.rows.size());
    // The callsign was not on this row before the report, so finding it there afterwards proves
    // that the new position was drawn.
    EXPECT_EQ(map.rows[labelRow - 1].find("K001XX"), std::string::npos);
    EXPECT_NE(mapAfter.rows[labelRow - 1].find("K001XX"), std::string::npos);
  }
}

TEST(StationRefresh, StreetOutputMarksTheAuxiliaryPoll) {
  Commit f;
  f.st.settings.streetOutput = true;
  f.st.loop.lastAuxPollTime = -5;
  f.commit(positionRecord("K001XX", "201500", '@', "3845.00N"));
  EXPECT_EQ(f.st.loop.lastAuxPollTime, f.t.platform.timer());
}

TEST(OrderLists, AnOrderedListStaysAsItIs) {
  TestStation t;
  Station& st = t.st;
  fillPositions(st, 5);
  fillLatest(st, 5);
  for (int i = 1; i <= 5; ++i) {
    st.lists.positionList[i] = positionRecord(numberedCall(i), "2014" + zeroPad(10 + i, 2));
    setField(st.lists.latestList[i], latestField::receivedTime, "2014" + zeroPad(10 + i, 2));
  }
  st.lists.trackedStation = 2;
  // This copies the tables whole, so that the parallel ones can also be compared after the call.
  StationTables before = st.lists;
  orderLists(st);
  EXPECT_EQ(st.lists.positionList, before.positionList);
  EXPECT_EQ(st.lists.latestList, before.latestList);
  EXPECT_EQ(st.lists.headerList, before.headerList);
  EXPECT_EQ(st.lists.heardCount, before.heardCount);
  EXPECT_EQ(st.lists.objectInterval, before.objectInterval);
  EXPECT_EQ(st.lists.trackedStation, 2);
}

TEST(OrderLists, SortsByReceiptTimeAndEverythingFollows) {
  TestStation t;
  Station& st = t.st;
  const char* times[] = {"", "201530", "011200", "201415", "191000", "201415"};
  fillPositions(st, 5);
  fillLatest(st, 5);
  for (int i = 1; i <= 5; ++i) {
    st.lists.positionList[i] = positionRecord(numberedCall(i), times[i]);
    setField(st.lists.latestList[i], latestField::receivedTime, times[i]);
    // Slot 0 gets the plain row number, in addition to the slots 1 to 3 that fillLatest labels, so
    // the sort is checked on that slot too.
    st.lists.heardCount[0][i] = static_cast<int16_t>(i);
  }
  st.lists.specialMark[1] = -1;
  st.lists.trackedStation = 1;
  st.lists.alarmStation = 2;
  st.lists.hookedStation = 4;

  orderLists(st);

  // 011200 (3 days earlier in the month sorts first), 191000, 201415 twice, 201530.
  const int from[] = {0, 2, 4, 3, 5, 1};
  for (int i = 1; i <= 5; ++i) {
    EXPECT_EQ(field(st.lists.positionList[i], positionField::receivedTime), times[from[i]]) << i;
    EXPECT_EQ(field(st.lists.latestList[i], latestField::receivedTime), times[from[i]]) << i;
    // Equal times may swap places with each other: the parallel tables follow either way.
    int n = static_cast<int>(val(mid(st.lists.positionList[i], 2, 3)));
    // The original row is read back from the callsign, K004XX giving 4. The from table cannot
    // serve here, because rows 3 and 5 share the time 201415 and may come out either way round.
    EXPECT_EQ(st.lists.objectInterval[i], n);
    int m = static_cast<int>(val(mid(st.lists.latestList[i], 2, 3)));
    EXPECT_EQ(rtrim(st.lists.headerList[i]), "H" + std::to_string(m));
    EXPECT_EQ(st.lists.heardCount[2][i], m * 10 + 2);
    EXPECT_EQ(st.lists.heardCount[0][i], m);
  }
  // Record 1 has the latest time, 201530, and goes to row 5, taking its mark and the tracked index
  // along. The alarm moves from 2 to 1 with the earliest record.
  EXPECT_EQ(st.lists.specialMark[5], -1);
  EXPECT_EQ(st.lists.trackedStation, 5);
  EXPECT_EQ(st.lists.alarmStation, 1);
  EXPECT_EQ(st.lists.hookedStation, 4);  // the hooked number stays where it was
  EXPECT_NE(t.platform.visibleText().find("Now ordering POSITS list with latest last..."), std::string::npos);
}

TEST(HourTick, TwentyFourHoursKeepTheLastTwentyThreeNewestLast) {
  TestStation t;
  Station& st = t.st;
  fillLatest(st, 2);
  // fillLatest leaves the slot at 3. Starting from 0, the first tick opens slot 1 for hour 0.
  st.lists.heardSlot = 0;
  for (int hour = 0; hour < 24; ++hour) {
    st.time.clockStamp = "20" + zeroPad(hour, 2) + "00";
    hourTick(st);
    // Packets heard during this hour.
    st.lists.heardCount[st.lists.heardSlot][1] = static_cast<int16_t>(hour + 1);
    st.lists.heardCount[st.lists.heardSlot][2] = static_cast<int16_t>(50 + hour);
  }
  // Hours 0 to 22 fill slots 1 to 23. The tick for hour 23 finds no free slot, so the counts move
  // down by one and hour 0 falls out. Slot s then holds hour s, with s + 1 packets for the first
  // station.
  EXPECT_EQ(st.lists.heardSlot, 23);
  for (int s = 1; s <= 23; ++s) {
    EXPECT_EQ(st.lists.heardCount[s][0], s) << s;  // hour labels 1..23: hour 0 dropped
    EXPECT_EQ(st.lists.heardCount[s][1], s + 1) << s;
    EXPECT_EQ(st.lists.heardCount[s][2], 50 + s) << s;
  }
  // The next hour starts from no packets.
  st.time.clockStamp = "210000";
  hourTick(st);
  EXPECT_EQ(st.lists.heardCount[23][0], 0);
  EXPECT_EQ(st.lists.heardCount[23][1], 0);
  // Hour 23 had 24 packets in slot 23 and has moved down to 22, which leaves slot 23 empty for the
  // new hour.
  EXPECT_EQ(st.lists.heardCount[22][1], 24);

  // A slot left over from an earlier, longer log (a reloaded backup) does not lend its counts.
  st.lists.heardSlot = 5;
  st.lists.heardCount[6][1] = 7;
  hourTick(st);
  EXPECT_EQ(st.lists.heardCount[6][1], 0);
}

TEST(HourTick, MailRingKeepsAtMostTwoTimeMarksInARow) {
  TestStation t("2026-12-20T14:32:05");
  Station& st = t.st;
  hourTick(st);
  EXPECT_EQ(st.lists.mailNext, 1);
  EXPECT_EQ(st.lists.messageLines[1], padTo("TIME * TICK:12-20-2026 14:32:05", 80));
  hourTick(st);
  hourTick(st);
  hourTick(st);
  EXPECT_EQ(st.lists.mailNext, 2);
  EXPECT_EQ(field(st.lists.messageLines[3], mailField::timeMark), "");

  st.lists.mailNext = 23;
  // An ordinary message stands at the last line, so the limit on marks in a row does not hold this
  // tick back. Lines run from 1 to 23, and the one after 23 is 1.
  st.lists.messageLines[23] = padTo("N0CALL>W1AW:hello", 80);
  hourTick(st);
  EXPECT_EQ(st.lists.mailNext, 1);  // the ring wraps
  EXPECT_EQ(field(st.lists.messageLines[1], mailField::timeMark), mailTimeMark);
}

TEST(ZeroMemory, EmptiesAllButTheOwnRecords) {
  TestStation t;
  Station& st = t.st;
  st.lists.positionList[0] = positionRecord("N0CALL");
  st.lists.latestList[0] = padTo("N0CALL    201432 @201432/own beacon", 120);
  fillPositions(st, 4);
  fillLatest(st, 4);
  appendAll(st, "something");
  st.lists.specialMark[2] = -1;
  st.lists.trackedStation = 2;
  st.lists.alarmStation = 3;
  st.lists.mailNext = 4;
  st.lists.messageLines[4] = padTo("N0CALL>W1AW:hello", 80);

  // Row 0 of the position and latest lists holds the own records and must survive. The other rows,
  // their parallel tables, the mail lines and the special indexes are reset together, since an
  // index left behind would point at a blank row.
  zeroMemory(st);

  EXPECT_EQ(st.lists.positionCount, 0);
  EXPECT_EQ(st.lists.latestCount, 0);
  EXPECT_EQ(st.lists.allCount, 0);
  EXPECT_EQ(st.lists.heardSlot, 0);
  EXPECT_EQ(st.lists.mailNext, 0);
  EXPECT_EQ(st.lists.trackedStation, -1);
  EXPECT_EQ(st.lists.alarmStation, -1);
  EXPECT_EQ(st.lists.positionList[2], std::string(80, ' '));
  EXPECT_EQ(st.lists.latestList[2], std::string(120, ' '));
  EXPECT_EQ(st.lists.heardCount[1][2], 0);
  EXPECT_EQ(st.lists.specialMark[2], 0);
  EXPECT_EQ(st.lists.messageLines[4], std::string(80, ' '));
  EXPECT_EQ(mid(st.lists.positionList[0], 1, 6), "N0CALL");
  EXPECT_EQ(mid(st.lists.latestList[0], 1, 6), "N0CALL");
  EXPECT_EQ(st.keyboard.pushedKey, "L");
}

}  // namespace
