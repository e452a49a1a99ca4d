// The beacon log and the extras of a named save: names, the logging switch, the trigger from a
// full ALL list, and the track history and beacon log that go with a named backup.

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>

#include "files/backup.h"
#include "files/beacon_log.h"
#include "files/history_station.h"

using namespace history_fixture;

namespace {

std::string allRecord(int n) { return padTo(call(n % 50), 10) + "201432 >beacon number " + std::to_string(n); }

void appendRecords(Station& st, int from, int to) {
  for (int n = from; n <= to; ++n) appendAll(st, allRecord(n));
}

}  // namespace

TEST(BeaconLog, NamesAndTheLoggingSwitch) {
  struct Case {
    bool logging, forced, dx;
    const char* file;  // "" when none is written
  } cases[] = {
      {true, false, false, "LOGS/BL201432.LOG"},
      {true, false, true, "LOGS/DX201432.LOG"},
      {false, false, false, ""},
      {false, true, false, "LOGS/BL201432.LOG"},
  };
  for (const Case& c : cases) {
    HistoryStation h;
    h.st.settings.loggingEnabled = c.logging;
    h.st.settings.dxMode = c.dx;
    h.st.files.forceLog = c.forced;
    appendRecords(h.st, 1, 5);
    EXPECT_TRUE(writeBeaconLog(h.st));
    EXPECT_EQ(h.st.platform.listFiles("LOGS\\*.LOG").size(), *c.file ? 1u : 0u) << c.file;
    if (!*c.file) continue;
    std::vector<std::string> file = h.fileLines(c.file);
    ASSERT_EQ(file.size(), 5u) << c.file;
    EXPECT_EQ(file[4], allRecord(5));
    EXPECT_EQ(h.st.lists.beaconLogMark, h.st.lists.allList[4]);
    EXPECT_FALSE(h.st.files.forceLog);
  }
}

TEST(BeaconLog, FullAllListAsksForTheLogEvenWithLoggingOff) {
  HistoryStation h;
  h.st.settings.loggingEnabled = false;
  appendRecords(h.st, 1, maxAllRecords - 1);
  beaconLogCheck(h.st);
  EXPECT_FALSE(h.exists("LOGS/BL201432.LOG"));
  appendRecords(h.st, maxAllRecords, maxAllRecords);  // the list is full: record 1 goes next
  ASSERT_TRUE(h.st.lists.beaconLogDue);
  beaconLogCheck(h.st);
  EXPECT_FALSE(h.st.lists.beaconLogDue);
  EXPECT_FALSE(h.st.files.forceLog);
  std::vector<std::string> file = h.fileLines("LOGS/BL201432.LOG");
  ASSERT_EQ(file.size(), size_t(maxAllRecords));
  EXPECT_EQ(file.front(), allRecord(1));
  EXPECT_EQ(file.back(), allRecord(maxAllRecords));
  // The next log is asked for when the mark reaches the front of the list, not before.
  appendRecords(h.st, maxAllRecords + 1, 2 * maxAllRecords - 3);
  EXPECT_FALSE(h.st.lists.beaconLogDue);
  appendRecords(h.st, 2 * maxAllRecords - 2, 2 * maxAllRecords - 2);
  EXPECT_TRUE(h.st.lists.beaconLogDue);
}

// However the housekeeping passes fall between the beacons, no record leaves the ALL list before
// it is in a log.
TEST(BeaconLog, NoRecordScrollsOutUnlogged) {
  struct Case {
    const char* what;
    int passEvery;   // beacons between two housekeeping passes; 0: no pass at all
    bool staleMark;  // the mark names a record from before the list was emptied
  } cases[] = {
      {"a pass after every beacon", 1, false},
      {"a pass every second beacon", 2, false},
      {"a burst with no pass", 0, false},
      {"a mark left from before the list was emptied", 1, true},
  };
  constexpr int beacons = 3 * maxAllRecords + 7;
  for (const Case& c : cases) {
    HistoryStation h;
    h.st.settings.loggingEnabled = false;
    if (c.staleMark) {
      appendRecords(h.st, 1000, 1002);
      h.st.lists.beaconLogMark = h.st.lists.allList[2];
      zeroMemory(h.st);
    }
    for (int n = 1; n <= beacons; ++n) {
      appendRecords(h.st, n, n);
      if (c.passEvery && n % c.passEvery == 0) beaconLogCheck(h.st);
    }
    std::vector<std::string> logged = h.fileLines("LOGS/BL201432.LOG");
    // What is still in the list may be logged later; everything before it must be logged now.
    for (int n = 1; n <= beacons - maxAllRecords; ++n) {
      EXPECT_NE(std::find(logged.begin(), logged.end(), allRecord(n)), logged.end()) << c.what << ": " << n;
    }
  }
}

TEST(BeaconLog, FailedWriteIsAskedForAgain) {
  HistoryStation h;
  h.writeFile("LOGS/BL201432.LOG", "older log\r\n");
  appendRecords(h.st, 1, maxAllRecords);
  h.platform.failFileWrites(ENOSPC);
  beaconLogCheck(h.st);
  EXPECT_EQ(rtrim(h.row(h.st.screen.textRows - 1)),
            "LOG NOT WRITTEN: writing LOGS\\BL201432.LOG failed (No space left on device)");
  EXPECT_EQ(h.fileLines("LOGS/BL201432.LOG"), std::vector<std::string>{"older log"});
  // While the disk fails the housekeeping pass retries, not every beacon.
  appendRecords(h.st, maxAllRecords + 1, maxAllRecords + 1);
  ASSERT_TRUE(h.st.lists.beaconLogDue);
  h.platform.failFileWrites(0);
  beaconLogCheck(h.st);
  EXPECT_EQ(h.fileLines("LOGS/BL201432.LOG").size(), 1u + maxAllRecords);
}

TEST(NamedSave, WritesTheTrackHistoryAndTheBeaconLogToo) {
  struct Case {
    const char* keys;
    bool moved;   // a station moved since the start
    bool extras;  // a track history and a beacon log go with the backup
    const char* backup;
  } cases[] = {
      {"{Enter}", true, true, "BAKS/BK201432.BK"},
      {"{Enter}", false, true, "BAKS/BK201432.BK"},  // no track point: no track history
      {"backup{Enter}", true, false, "BAKS/BACKUP.BK"},
      {"none{Enter}", true, false, ""},
  };
  for (const Case& c : cases) {
    HistoryStation h(3, c.keys);
    h.st.settings.loggingEnabled = false;
    if (c.moved) h.move(1, 1);
    appendRecords(h.st, 1, 3);
    saveBackup(h.st);
    if (*c.backup) {
      EXPECT_TRUE(h.exists(c.backup)) << c.keys;
    }
    EXPECT_EQ(h.exists("HSTS/TK201432.HST"), c.extras && c.moved) << c.keys;
    EXPECT_EQ(h.exists("LOGS/BL201432.LOG"), c.extras) << c.keys;
    EXPECT_FALSE(h.st.files.forceLog) << c.keys;
  }
}

TEST(NamedSave, NoExtrasWhenTheBackupCannotBeWritten) {
  HistoryStation h(3, "{Enter}");
  h.move(1, 1);
  appendRecords(h.st, 1, 3);
  h.platform.failFileWrites(ENOSPC);
  saveBackup(h.st);
  h.platform.failFileWrites(0);
  EXPECT_FALSE(h.exists("HSTS/TK201432.HST"));
  EXPECT_FALSE(h.exists("LOGS/BL201432.LOG"));
  EXPECT_EQ(h.st.lists.trackCount, 1);
}
