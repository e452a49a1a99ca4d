// The list screens as the operator reads them: titles, headers, record rows, the page indicator
// and paging.

#include <gtest/gtest.h>

#include "stations/list_screens.h"
#include "ui/list_fixture.h"

TEST(ListScreens, PositionsWithSixteenRecordsHaveOnePage) {
  TestStation t;
  // The count leaves out the own station's record 0, so 16 means records 0 to 16. Record i is
  // drawn on row 6 + i, which puts W3DEM on row 6 and ST16 on row 22, the last list row.
  fillPositions(t.st, 16);
  showPositions(t.st);
  EXPECT_EQ(t.st.screen.screenCode, ScreenCode::POSITS);
  EXPECT_EQ(mid(t.row(2), 3, 40), " POSITIONS  (80 yard Pos filter is on)  ");
  EXPECT_EQ(rtrim(t.row(4)), "UNIT      RECVED ENTERED   LAT      LONG    CSE SPD Comments");
  EXPECT_EQ(t.row(5), "--------- ------ ------- ------------------$--- --- ----------------------------");
  EXPECT_EQ(rtrim(t.row(6)), "W3DEM     201430 !******/3854.00N/07700.00W-Home");
  EXPECT_EQ(rtrim(t.row(22)), "ST16      201430 @201429/3850.00N/07710.00W>090/030Moving ST16");
  // Footer rows are counted back from textRows, so these checks follow the screen height, while
  // the list rows have fixed numbers.
  EXPECT_EQ(rtrim(t.row(t.st.screen.textRows - 2)),
            " ! fixed site,   @/z Local/Zulu time,    # Markd for spcl dsply  |  T Tracking");
  EXPECT_EQ(mid(t.row(t.st.screen.textRows), 54, 24), "Track Memory is 0% full.");
}

TEST(ListScreens, SeventeenRecordsPageAndWrapToTheFirstPage) {
  TestStation t;
  fillPositions(t.st, 17);
  // Both settings are indexed by record number: record 2 gets the # and record 3 the T, each in
  // column 10, right after the nine-column name.
  t.st.lists.trackedStation = 3;
  t.st.lists.specialMark[2] = -1;
  showPositions(t.st);
  EXPECT_EQ(mid(t.row(5), 71, 10), "Pg 1 of 2 ");
  EXPECT_EQ(mid(t.row(8), 1, 10), "ST02     #");
  EXPECT_EQ(mid(t.row(9), 1, 10), "ST03     T");
  // Page 2 starts at record 16, so ST16 heads it although the first page also shows that record on
  // row 22. ST17 is the only record that needs the second page.
  EXPECT_TRUE(pageList(t.st, 1));
  EXPECT_EQ(mid(t.row(5), 71, 10), "Pg 2 of 2 ");
  EXPECT_EQ(left(t.row(6), 4), "ST16");
  EXPECT_EQ(left(t.row(7), 4), "ST17");
  EXPECT_EQ(rtrim(t.row(8)), "");
  pageList(t.st, 1);  // past the end: back to the first page
  EXPECT_EQ(t.st.ui.positionPage, 0);
  EXPECT_EQ(mid(t.row(5), 71, 10), "Pg 1 of 2 ");
  EXPECT_EQ(left(t.row(6), 5), "W3DEM");
}

TEST(ListScreens, LatestListAndItsFullLengthView) {
  KeyedStation k(">L");
  fillLatest(k.st, 17);
  // The text is 17 + 90 + 3 = 110 characters before padding. An 80-column row takes the
  // 17-character prefix and 63 x's, leaving 27 x's and END for the next row, which pushes ST02
  // from row 8 to row 9.
  k.st.lists.latestList[1] = padTo("ST01      201430 " + std::string(90, 'x') + "END", 120);
  typeKeys(k.st, 1);
  EXPECT_EQ(k.st.screen.screenCode, ScreenCode::LSL);
  EXPECT_EQ(mid(k.row(2), 5, 36), " LATEST BCNS time of latest receipt ");
  EXPECT_EQ(k.row(4), "UNIT      RECVED BEACON  TEXT               (Use > key to see full length lines)");
  EXPECT_EQ(mid(k.row(5), 71, 10), "Pg 1 of 2 ");
  EXPECT_EQ(k.row(7), "ST01      201430 " + std::string(63, 'x'));
  EXPECT_EQ(rtrim(k.row(8)), std::string(27, 'x') + "END");  // the rest of the record wraps
  EXPECT_EQ(left(k.row(9), 4), "ST02");
  // The second key step turns the full-length view off again, so each record takes a single row
  // and ST02 returns to row 8.
  typeKeys(k.st, 1);
  EXPECT_FALSE(k.st.ui.fullLines);
  EXPECT_EQ(left(k.row(8), 4), "ST02");
}

TEST(ListScreens, HeardLogShowsDotsForSilentHours) {
  TestStation t;
  fillLatest(t.st, 2);
  StationTables& l = t.st.lists;
  // The first index of heardCount is the hour slot. Column 0 holds the hour itself and column i
  // the count for record i. The screen starts at heardSlot and runs backwards, so slots 3, 2, 1
  // read 14 13 12, and the zero count of ST01 in slot 2 becomes the dot between 5 and 12.
  l.heardSlot = 3;
  l.heardCount[1][0] = 12, l.heardCount[2][0] = 13, l.heardCount[3][0] = 14;
  l.heardCount[1][1] = 12, l.heardCount[3][1] = 5;
  showHeardLog(t.st);
  EXPECT_EQ(t.st.screen.screenCode, ScreenCode::LSH);
  EXPECT_EQ(rtrim(t.row(4)), "Time(Hrs) 14 13 12");
  EXPECT_EQ(rtrim(t.row(6)), "");  // the own record is skipped
  EXPECT_EQ(rtrim(t.row(7)), "ST01       5  . 12");
  EXPECT_EQ(rtrim(t.row(8)), "ST02       .  .  .");
}

TEST(ListScreens, DigipeatersAndAllBeacons) {
  TestStation t;
  fillLatest(t.st, 2);
  showHeaders(t.st);
  EXPECT_EQ(t.st.screen.screenCode, ScreenCode::LSD);
  EXPECT_EQ(rtrim(t.row(4)), "*FROM     >TO..,DIGI-1,DIGI-2*,DIGI-3....:   (* shows last digi heard by you)");
  EXPECT_EQ(rtrim(t.row(7)), "*ST01     >TARN,RELAY*:");

  StationTables& l = t.st.lists;
  fillPositions(t.st, 2);
  l.allList[1] = padTo("ST01      201400 first beacon", 120);
  l.allList[2] = padTo("ST02      201401 other station", 120);
  l.allList[3] = padTo("ST01      201410 second beacon", 120);
  l.allCount = 3;
  showAll(t.st);
  EXPECT_EQ(mid(t.row(2), 4, 45), " ALL BEACONS, SHOWN AT TIME OF FIRST RECEIPT ");
  EXPECT_EQ(rtrim(t.row(7)), "ST01      201400 first beacon");
  // With a station hooked, only its records are listed and they close up from row 6. Unfiltered,
  // record 1 stands on row 7 below slot 0; here the two ST01 records take rows 6 and 7, and the
  // ST02 record between them leaves no gap.
  l.hookedStation = 1;
  showAll(t.st);
  EXPECT_EQ(mid(t.row(2), 18, 26), "ONLY FROM THE STATION ST01");
  EXPECT_EQ(rtrim(t.row(6)), "ST01      201400 first beacon");
  EXPECT_EQ(rtrim(t.row(7)), "ST01      201410 second beacon");
  EXPECT_EQ(rtrim(t.row(8)), "");
}

TEST(ListScreens, RefreshLineRewritesTheRowOrShowsANotice) {
  TestStation t;
  fillPositions(t.st, 3);
  showPositions(t.st);
  // This changes the stored record only. Row 8, which is 6 + record 2, keeps the old text until
  // refreshLine redraws it.
  overwriteField(t.st.lists.positionList[2], positionField::comment, "Changed");
  refreshLine(t.st, 2, " Pos");
  EXPECT_EQ(mid(t.row(8), 52, 7), "Changed");
  fillLatest(t.st, 3);
  // The positions list is still on screen, so a changed beacon record has no row to rewrite and
  // appears as a notice near the bottom, with the tag in front.
  refreshLine(t.st, 1, " Bcn");
  EXPECT_EQ(rtrim(t.row(t.st.screen.textRows - 1)), " Bcn:ST01      201430 >Beacon text of ST01");
}

TEST(ListScreens, EveryListShowsItsPageIndicatorOnlyAboveSixteenRecords) {
  // One row of the table per list screen; titleColumn counts from 1, as mid does.
  struct Screen {
    void (*show)(Station&);
    ScreenCode code;
    int titleColumn;
    const char* title;
  } screens[] = {{showPositions, ScreenCode::POSITS, 54, " Hook with cursr & Enter "},
                 {showLatest, ScreenCode::LSL, 54, " Hook with cursr & Enter "},
                 {showHeardLog, ScreenCode::LSH, 5, " HEARD LOG (per hour for last 24 hrs) "},
                 {showHeaders, ScreenCode::LSD, 5, " DIGIPEATERS USED (raw packet headers) "},
                 {showAll, ScreenCode::ALL, 4, " ALL BEACONS, SHOWN AT TIME OF FIRST RECEIPT "}};
  // These counts lie on either side of the paging limit: 16 still fits on one page, 17 is the
  // first to need a second.
  for (int count : {16, 17}) {
    for (const Screen& s : screens) {
      // A new station for each case keeps page numbers and hooks from one screen out of the next.
      TestStation t;
      fillPositions(t.st, count);
      fillLatest(t.st, count);
      // The all-beacons list has its own storage and count, so it is filled separately here, from
      // record 1 on.
      for (int i = 1; i <= count; ++i) t.st.lists.allList[i] = t.st.lists.latestList[i];
      t.st.lists.allCount = count;
      s.show(t.st);
      EXPECT_EQ(t.st.screen.screenCode, s.code);
      EXPECT_EQ(mid(t.row(2), s.titleColumn, static_cast<int>(std::string(s.title).size())), s.title) << s.title;
      std::string indicator = count == 17 ? "Pg 1 of 2 " : std::string(10, '-');
      EXPECT_EQ(mid(t.row(5), 71, 10), indicator) << s.title;
      // instr gives 0 when the text is absent. Row 22 holds record 16 for both counts, since the
      // first page keeps its 17 rows even when a second page exists.
      EXPECT_NE(instr(t.row(22), "ST16"), 0) << s.title;  // row 6 holds record 0
    }
  }
}

TEST(ListScreens, ViewShowsTheRingOldestFirstAndMailWraps) {
  TestStation t;
  for (int i = 0; i < 13; ++i) t.st.loop.rawLineHistory[i] = "line " + std::to_string(i);
  t.st.loop.rawLineIndex = 5;  // slot 5 is the oldest
  showView(t.st, true);
  int r = t.st.screen.textRows;
  EXPECT_EQ(t.st.screen.screenCode, ScreenCode::VIEW);
  EXPECT_EQ(rtrim(t.row(r)), " VIEW MODE!  Colors show results of TARN parsing.  CANCEL WITH ANY OTHER SCREEN.");
  EXPECT_EQ(rtrim(t.row(r - 14)), " *** LAST 12 packets in VIEW BUFFER:");
  EXPECT_EQ(rtrim(t.row(r - 13)), " line 5");
  EXPECT_EQ(rtrim(t.row(r - 1)), " line 4");

  StationTables& l = t.st.lists;
  for (int i = 1; i <= 23; ++i) l.messageLines[i] = padTo("K1ABC>W3DEM:mail " + std::to_string(i), 80);
  // Mail slots run from 1 to 23, and the slot after mailNext is shown first. Rows 1 to 3 hold
  // mails 21 to 23, row 4 wraps to mail 1, and mail 20 ends up on row 23.
  l.mailNext = 20;
  showMail(t.st);
  EXPECT_EQ(t.st.screen.screenCode, ScreenCode::MAIL);
  EXPECT_EQ(rtrim(t.row(1)), "K1ABC>W3DEM:mail 21");
  EXPECT_EQ(rtrim(t.row(4)), "K1ABC>W3DEM:mail 1");
  EXPECT_EQ(rtrim(t.row(23)), "K1ABC>W3DEM:mail 20");
  EXPECT_EQ(rtrim(t.row(r - 1)), "          READING THE MAIL ...    (TARN processing continues)");
}

TEST(ListScreens, ShowJustOnPositionsListsOnlyTheChosenClass) {
  KeyedStation k("PJW");
  fillPositions(k.st, 3);
  // Only this record gets the weather symbol, so the W choice leaves out the own station, ST01 and
  // ST03. ST02 moves up to row 6 instead of keeping row 8.
  setFlag(k.st.lists.positionList[2], positionField::symbol, symbolWeather);  // ST02 is a weather station
  typeKeys(k.st, 2);
  EXPECT_EQ(k.st.screen.screenCode, ScreenCode::POSITS_J);
  EXPECT_EQ(left(k.row(6), 4), "ST02");
  EXPECT_EQ(rtrim(k.row(7)), "");
  EXPECT_EQ(rtrim(k.row(k.rows() - 1)), " Just the selected station or object types are shown...");
}
