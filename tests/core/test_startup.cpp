// Start-up: the command tail, the display probe, the defaults and the time stamps.
#include <gtest/gtest.h>

#include "core/startup.h"
#include "support/test_station.h"

// Checks the state a station has after start-up. The command tail, the probed display and the
// defaults have taken effect once TestStation is constructed, so those tests only pass a clock,
// tail or display type and read the fields. The time stamps and the row count are worked out again
// on request: the test changes the inputs in the station first, then calls updateTimeStamps or
// setTextRows.
struct TailCase {
  const char* tail;
  bool restore;
  const char* configFile;
};

TEST(CommandTail, RestoreSwitchOrConfigurationExtension) {
  // Only a lone B after the slash, in either case, asks for the restore; "/bak" starts with the
  // same letter but is an extension. An extension is put in capitals and cut to three characters,
  // so "/ABCD" gives ABC, and a tail without a slash changes nothing.
  const TailCase cases[] = {
      {"", false, "\\CFIG68c.TRN"},      {"/b", true, "\\CFIG68c.TRN"},       {"/B", true, "\\CFIG68c.TRN"},
      {"/bak", false, "\\CFIG68c.BAK"},  {"/xyz", false, "\\CFIG68c.XYZ"},    {"/B /Q", true, "\\CFIG68c.TRN"},
      {"/ABCD", false, "\\CFIG68c.ABC"}, {"noslash", false, "\\CFIG68c.TRN"},
  };
  for (const TailCase& c : cases) {
    TestStation t("2026-12-20T14:32:00", c.tail);
    EXPECT_EQ(t.st.settings.restoreFromBackup, c.restore) << c.tail;
    EXPECT_EQ(t.st.settings.configFileName, c.configFile) << c.tail;
  }
}

struct StampCase {
  const char* clock;
  bool hf;
  bool utc;
  // Hours the local clock is ahead of UTC, negative to the west; the conversion subtracts it.
  float zone;
  const char* stamp;
  int hour;
};

TEST(TimeStamps, LocalOnVhfUtcOnHf) {
  // Stamps hold day, hour and minute, with z for UTC and a slash for local time. At zone -5, 23:30
  // on the 20th becomes 04:30 on the 21st; at zone 3, 02:10 becomes 23:10 on the 19th. With
  // clockIsUtc set nothing is added, whatever the band.
  const StampCase cases[] = {
      {"2026-12-20T14:32:00", false, false, -5, "@201432/", 14},
      {"2026-12-20T23:30:00", true, false, -5, "@210430z", 4},  // next day on HF
      {"2026-12-20T02:10:00", true, false, 3, "@192310z", 23},  // previous day
      {"2026-12-20T23:30:00", true, true, -5, "@202330z", 23},  // the clock already runs on UTC
      {"2026-12-20T23:30:00", false, true, -5, "@202330z", 23},
  };
  for (const StampCase& c : cases) {
    TestStation t(c.clock);
    t.st.identity.hfBand = c.hf;
    t.st.identity.clockIsUtc = c.utc;
    t.st.identity.timeZone = c.zone;
    updateTimeStamps(t.st);
    EXPECT_EQ(t.st.time.reportTimeStamp, c.stamp) << c.clock;
    // The received stamp has the same six digits without the @ and the suffix: "@210430z" gives
    // "210430 ".
    EXPECT_EQ(t.st.time.receivedStamp, std::string(c.stamp).substr(1, 6) + " ") << c.clock;
    EXPECT_EQ(t.st.time.currentHour, c.hour) << c.clock;
  }
}

TEST(DisplayProbe, VgaHasFortyThreeRowsAndTwoPages) {
  TestStation t;
  EXPECT_EQ(t.st.screen.displayType, "VGA");
  // This is the upper limit a request is held to, not the rows in use: 43 rows of 8 pixels take
  // 344 of the 350 lines.
  EXPECT_EQ(t.st.screen.maxTextRows, 43);
  EXPECT_EQ(t.st.screen.textRows, 25);
  EXPECT_TRUE(t.st.screen.hasSecondPage);
  EXPECT_EQ(t.st.screen.cellHeight, 14);
  EXPECT_EQ(t.platform.height(), 350);
  EXPECT_EQ(t.platform.drawPage(), 0);
  EXPECT_EQ(t.platform.visiblePage(), 0);
}

TEST(DisplayProbe, CgaFallsBackToTheLowGeometry) {
  TestStation t("2026-12-20T14:32:00", "", "CGA");
  EXPECT_EQ(t.st.screen.displayType, "CGA");
  EXPECT_EQ(t.st.screen.halfScreenHeight, 100);
  // The ratio of the two screen heights, 200 / 350.
  EXPECT_FLOAT_EQ(t.st.screen.verticalScale, 0.5714286f);
  EXPECT_EQ(t.st.screen.cellHeight, 8);
  EXPECT_EQ(t.st.screen.maxTextRows, 25);
  EXPECT_FALSE(t.st.screen.hasSecondPage);
  EXPECT_EQ(t.platform.height(), 200);
  EXPECT_NE(t.platform.point(0, 199), 0);  // the two-colour mode: every colour is the one foreground
  EXPECT_NE(t.platform.point(0, 24 * 8), 0);
}

TEST(DisplayProbe, EgaGetsTheLowScreenWithTwentyFiveRows) {
  TestStation t("2026-12-20T14:32:00", "", "EGA");
  EXPECT_EQ(t.st.screen.displayType, "EGA");
  EXPECT_EQ(t.st.screen.maxTextRows, 25);
  EXPECT_EQ(t.platform.height(), 200);
  EXPECT_EQ(t.st.screen.cellHeight, 8);
  EXPECT_EQ(t.st.screen.halfScreenHeight, 100);
  // An exact colour can be asked for here, unlike in the two-colour CGA mode.
  EXPECT_EQ(t.platform.point(0, 199), 12);  // the bottom box stays on the screen
}

TEST(StartUp, SuspendedNoticeAndRowsText) {
  TestStation t;
  EXPECT_EQ(t.row(25), " **|  Packet Processing is SUSPENDED while YELLOW-boxed PROMPTS are visible |** ");
  EXPECT_EQ(t.row(15).substr(9, 58), "LOW res 25 line mode.  Hit any TARN command to continue...");
  // The bottom box is lifted one pixel so that it stays on the 350-line screen.
  EXPECT_EQ(t.platform.point(0, 349), 12);
  EXPECT_EQ(t.platform.point(639, 24 * 14), 12);

  // Setting the field is only the request; setTextRows checks it and changes the cell height and
  // the notice.
  t.st.screen.textRows = 43;
  setTextRows(t.st);
  EXPECT_EQ(t.st.screen.cellHeight, 8);
  EXPECT_EQ(t.row(15).substr(9, 66), "HIGH RESOLUTION 43 LINE MODE.  Hit any TARN command to continue...");
}

TEST(StartUp, FortyThreeRowsRefusedWhereTheProbeFailed) {
  TestStation t("2026-12-20T14:32:00", "", "EGA");
  t.st.screen.textRows = 43;
  setTextRows(t.st);
  // The refused request is written back as 25, so the field again tells the rows really in use.
  EXPECT_EQ(t.st.screen.textRows, 25);
}

// The expected values are written out here rather than taken from the program, so a changed
// default has to be changed in this test as well.
TEST(StartUp, BuiltInDefaults) {
  TestStation t;
  EXPECT_EQ(t.st.transmit.beaconInterval, 120);
  EXPECT_EQ(t.st.transmit.positInterval, 30);
  EXPECT_EQ(t.st.transmit.maxPositPeriod, 1200);
  EXPECT_EQ(t.st.lists.objectInterval[1], 8);
  EXPECT_EQ(t.st.lists.outgoingInterval[1], 8);
  EXPECT_EQ(t.st.lists.hookedStation, -1);
  EXPECT_EQ(t.st.lists.alarmStation, -1);
  EXPECT_EQ(t.st.transmit.unprotoPath, "RELAY");
  EXPECT_EQ(t.st.settings.mapListName, "MAPLIST.USA");
  EXPECT_EQ(t.st.transmit.digipeaterPaths[1], "*");
  EXPECT_EQ(t.st.transmit.digipeaterPaths[12], "*");
  EXPECT_EQ(t.st.decode.queryText, "?TARN?");
}
