// Backup files: the names, writing and reading back the tables, Load and Append, the dialogues,
// damaged files, and the built program's quit and /B restore.

#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "core/recovery.h"
#include "core/status_lines.h"
#include "core/text.h"
#include "files/backup.h"
#include "support/demo_station.h"
#include "ui/keyed_station.h"

namespace fs = std::filesystem;

namespace {

// Builds stations in memory, passes their tables through backup files and checks what comes back.
// Slot 0 of the position and latest lists holds the station's own record and heard stations start
// at 1. Whether the file's own callsign matches the one in slot 0 decides how much a reload takes
// over, so the tests that save or load in this process call setOwnStation first. Dialogue tests
// feed scripted keys to a KeyedStation and then look at its screen rows, tables and directory. The
// last two tests run the built program through the shell and read the files it leaves behind.
std::string readHostFile(const fs::path& path) {
  // Binary mode keeps the CR LF line ends that several tests compare. A file that cannot be opened
  // gives an empty string, so a missing file and an empty one look alike to the caller.
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// Whether `text` shows on some row of the drawing page.
bool onScreen(const KeyedStation& k, const std::string& text) {
  for (int r = 1; r <= k.rows(); ++r) {
    if (k.row(r).find(text) != std::string::npos) return true;
  }
  return false;
}

void copyFixture(const TestStation& t, const std::string& name, const std::string& as) {
  t.writeFile("BAKS/" + as, readHostFile(fs::path(TARN_FIXTURES) / "backup" / name));
}

// Writes slot 0 and leaves the counts alone, so the heard lists stay as they were. The callsign is
// padded to 10 columns because the time follows it at a fixed column, as in the records of heard
// stations.
void setOwnStation(Station& st, const std::string& call) {
  st.lists.positionList[0] = padTo(padTo(call, 10) + "201432 !******/3830.00N/07730.00W-000/000", positionWidth);
  st.lists.latestList[0] = padTo(padTo(call, 10) + "201432 @201432/own beacon", latestWidth);
}

// Gives K001XX for 1 and K012XX for 12: equal lengths and a different callsign per index, so a
// record that lands in the wrong slot shows up in a comparison.
std::string call(int i) { return "K" + zeroPad(i, 3) + "XX"; }

// Every table at its capacity, with text in every column that a record can hold.
void fillStation(Station& st) {
  StationTables& t = st.lists;
  setOwnStation(st, "N0CALL");
  // These three values come out as the first line of the file, "c, 38.95 , 76.5 , 64 ", which the
  // round trip test checks literally.
  st.map.view.centreLat = 38.95f;
  st.map.view.centreLon = 76.5f;
  st.map.view.scale = 64;
  t.positionCount = maxStations;
  t.latestCount = maxStations;
  t.allCount = maxAllRecords;
  for (int i = 1; i <= maxStations; ++i) {
    std::string c = padTo(call(i), 10);
    // The commas matter: the file separates its fields with commas too, and the round trip passes
    // if the record's own commas come back as part of its text.
    t.positionList[i] =
        padTo(c + "2014" + zeroPad(i % 60, 2) + " @201430/3855.12N/07630.55W>090/045 comma, in the comment " +
                  std::to_string(i) + std::string(20, 'x'),
              positionWidth);
    t.latestList[i] = padTo(c + "201430 >beacon, with commas, " + std::string(90, 'b'), latestWidth);
    // Odd stations get a star in the first column and even ones a blank, so both forms of that
    // column, including a leading space, have to survive the file.
    t.headerList[i] = padTo((i % 2 ? "*" : " ") + rtrim(c) + ">TARN,WIDE2-1*:", headerWidth);
  }
  for (int i = 1; i <= maxAllRecords; ++i)
    t.allList[i] = padTo(padTo(call(i), 17) + "all text " + std::to_string(i), allWidth);
  t.heardSlot = maxHeardHours;
  for (int s = 1; s <= t.heardSlot; ++s) {
    // Column 0 of a heard row is the hour and not a station's count; slot 25 gets 25 % 24 = 1.
    t.heardCount[s][0] = static_cast<int16_t>(s % 24);
    // The counts vary with both slot and station, so swapped rows or columns are noticed: slot 3
    // of station 40 holds 120 % 100 = 20.
    for (int i = 1; i <= maxStations; ++i) t.heardCount[s][i] = static_cast<int16_t>((s * i) % 100);
  }
  t.outgoingCount = maxOutgoingMessages;
  for (int i = 1; i <= t.outgoingCount; ++i)
    t.outgoingMsgs[i] = padTo(call(i), 9) + ":message " + std::to_string(i) + "{" + std::to_string(i % 10);
  t.incomingCount = 12;
  for (int i = 1; i <= t.incomingCount; ++i) t.incomingMsgs[i] = padTo(call(i), 9) + ":received " + std::to_string(i);
  t.bulletinCount = maxBulletins;
  for (int i = 1; i <= t.bulletinCount; ++i)
    t.bulletinLines[i] = padTo(padTo("BLN" + std::to_string(i), 12) + ":bulletin text", bulletinWidth);
  // Puts the newest mail line in the middle of the ring, so that a reader which took slot 1 for
  // the oldest line would be caught.
  t.mailNext = 5;
  for (int i = 1; i <= mailRingSize; ++i)
    t.messageLines[i] = padTo(padTo("K1A>K2B", 11) + ":mail " + std::to_string(i), mailWidth);
}

// The mail ring read from its oldest line to the newest.
std::vector<std::string> mailInOrder(const StationTables& t) {
  std::vector<std::string> lines;
  // The slot after mailNext is the oldest. With mailNext at 5, n = 1 gives 5 % mailRingSize + 1 =
  // slot 6, and n = mailRingSize wraps round to slot 5, the newest.
  for (int n = 1; n <= mailRingSize; ++n) lines.push_back(t.messageLines[(t.mailNext + n - 1) % mailRingSize + 1]);
  return lines;
}

// Counts are compared with ASSERT ahead of the loops that use them, so a wrong count ends the
// comparison before records are matched against slots that were not loaded. ASSERT leaves just
// this function, which must return void for it; the calling test runs on.
void expectSameTables(const Station& a, const Station& b) {
  const StationTables& x = a.lists;
  const StationTables& y = b.lists;
  EXPECT_EQ(a.map.view.centreLat, b.map.view.centreLat);
  EXPECT_EQ(a.map.view.centreLon, b.map.view.centreLon);
  EXPECT_EQ(a.map.view.scale, b.map.view.scale);
  ASSERT_EQ(x.positionCount, y.positionCount);
  ASSERT_EQ(x.latestCount, y.latestCount);
  ASSERT_EQ(x.allCount, y.allCount);
  ASSERT_EQ(x.heardSlot, y.heardSlot);
  // Starts at 0 to take in the own record, while the headers and ALL records below are compared
  // from 1.
  for (int i = 0; i <= x.positionCount; ++i) EXPECT_EQ(x.positionList[i], y.positionList[i]) << i;
  for (int i = 0; i <= x.latestCount; ++i) EXPECT_EQ(x.latestList[i], y.latestList[i]) << i;
  for (int i = 1; i <= x.latestCount; ++i) EXPECT_EQ(x.headerList[i], y.headerList[i]) << i;
  for (int i = 1; i <= x.allCount; ++i) EXPECT_EQ(x.allList[i], y.allList[i]) << i;
  for (int s = 0; s <= x.heardSlot; ++s)
    for (int i = 0; i <= x.latestCount; ++i) EXPECT_EQ(x.heardCount[s][i], y.heardCount[s][i]) << s << " " << i;
  ASSERT_EQ(x.outgoingCount, y.outgoingCount);
  for (int i = 1; i <= x.outgoingCount; ++i) EXPECT_EQ(x.outgoingMsgs[i], y.outgoingMsgs[i]);
  ASSERT_EQ(x.incomingCount, y.incomingCount);
  for (int i = 1; i <= x.incomingCount; ++i) EXPECT_EQ(x.incomingMsgs[i], y.incomingMsgs[i]);
  ASSERT_EQ(x.bulletinCount, y.bulletinCount);
  for (int i = 1; i <= x.bulletinCount; ++i) EXPECT_EQ(x.bulletinLines[i], y.bulletinLines[i]);
  // Mail is compared by age and not by slot, so the loaded ring may start at another place as long
  // as the order of its lines is the same.
  EXPECT_EQ(mailInOrder(x), mailInOrder(y));
}

// What holds of the tables after reading any file.
void expectConsistentTables(const Station& st) {
  // The counts index fixed tables and the records are cut up by column, so a count out of range or
  // a record of the wrong width would harm later code. EXPECT lets one run report every broken
  // rule.
  const StationTables& t = st.lists;
  EXPECT_TRUE(t.positionCount >= 0 && t.positionCount <= maxStations);
  EXPECT_TRUE(t.latestCount >= 0 && t.latestCount <= maxStations);
  EXPECT_TRUE(t.allCount >= 0 && t.allCount <= maxAllRecords);
  EXPECT_TRUE(t.heardSlot >= 0 && t.heardSlot <= maxHeardHours);
  EXPECT_TRUE(t.mailNext >= 0 && t.mailNext <= mailRingSize);
  EXPECT_TRUE(t.incomingCount >= 0 && t.incomingCount <= maxIncomingMessages);
  EXPECT_TRUE(t.outgoingCount >= 0 && t.outgoingCount <= maxOutgoingMessages);
  EXPECT_TRUE(t.bulletinCount >= 0 && t.bulletinCount <= maxBulletins);
  for (int i = 0; i <= t.positionCount; ++i) EXPECT_EQ(t.positionList[i].size(), size_t(positionWidth));
  for (int i = 1; i <= t.latestCount; ++i) EXPECT_EQ(t.latestList[i].size(), size_t(latestWidth));
  for (int i = 1; i <= t.latestCount; ++i) EXPECT_EQ(t.headerList[i].size(), size_t(headerWidth));
  for (int i = 1; i <= t.allCount; ++i) EXPECT_EQ(t.allList[i].size(), size_t(allWidth));
  // Covers the slots up to mailNext; ring slots above it are not checked here.
  for (int i = 1; i <= t.mailNext; ++i) EXPECT_EQ(t.messageLines[i].size(), size_t(mailWidth));
  for (int i = 1; i <= t.bulletinCount; ++i) EXPECT_EQ(t.bulletinLines[i].size(), size_t(bulletinWidth));
}

// Splits at LF alone, so a line from a backup file keeps its CR and expected texts must end in \r.
std::vector<std::string> lines(const std::string& text) {
  std::vector<std::string> out;
  std::istringstream in(text);
  for (std::string l; std::getline(in, l);) out.push_back(l);
  return out;
}

}  // namespace

TEST(BackupNames, ReloadSaveAndDirectory) {
  struct Case {
    const char* answer;
    bool hfBand;
    const char* reload;
  } reloads[] = {
      {"4439", false, "FREQ4439.BK"},  {"14105", true, "HF14105.BK"}, {"14105", false, "14105.BK"},
      {"1234567", true, "1234567.BK"}, {"b", false, "BACKUP.BK"},     {"b", true, "BACKUP.BK"},
      {"mine", false, "MINE.BK"},      {"old.txt", false, "OLD.TXT"}, {".x", false, ".X.BK"},
  };
  // Digits may turn into a frequency name: 4439 becomes FREQ4439.BK, and 14105 becomes HF14105.BK
  // on the HF band but plain 14105.BK off it. Seven digits stay a plain name, and b stands for
  // BACKUP.BK on either band. Other names go to upper case, with .BK added where no extension is
  // found.
  for (const Case& c : reloads) EXPECT_EQ(reloadFileName(c.answer, c.hfBand), c.reload) << c.answer;

  struct SaveCase {
    const char* answer;
    const char* save;
  } saves[] = {
      {"", "BK201432.BK"}, {"c:\\old\\x", "C:\\OLD\\X.BK"}, {"none", "NONE.BK"}, {"a.b", "A.B.BK"}, {"ab.c", "AB.C"},
  };
  // An empty answer takes the default name. A dot as the second character does not start an
  // extension, so a.b gets .BK added, while ab.c keeps its own.
  for (const SaveCase& c : saves) EXPECT_EQ(saveFileName(c.answer, "BK201432.BK"), c.save) << c.answer;

  struct DirCase {
    const char* name;
    const char* full;
  } dirs[] = {
      {"FREQ4439.BK", "BAKS\\FREQ4439.BK"}, {"C:\\OLD\\X.BK", "C:\\OLD\\X.BK"}, {"\\TOP.BK", "\\TOP.BK"},
      {"..\\UP.BK", "..\\UP.BK"},           {"SUB\\X.BK", "BAKS\\SUB\\X.BK"},   {"", "BAKS\\"},
  };
  for (const DirCase& c : dirs) EXPECT_EQ(completeBackupName(c.name, "BAKS"), c.full) << c.name;
  EXPECT_EQ(completeBackupName("TK201432.HST", "HSTS"), "HSTS\\TK201432.HST");
}

TEST(BackupFile, LinesInFileOrderWithNumbersInDisplayForm) {
  TestStation t;
  setOwnStation(t.st, "N0CALL");
  t.st.map.view.centreLat = 38.95f;
  t.st.map.view.centreLon = -76.5f;
  t.st.map.view.scale = 64;
  t.st.lists.latestCount = 1;
  t.st.lists.latestList[1] = padTo("K4ABC     201430 >hi", latestWidth);
  // Two heard slots give two values per h line. Station 1 has a count in the second slot alone, so
  // its row must read 0 and then 7.
  t.st.lists.heardSlot = 2;
  t.st.lists.heardCount[1][0] = 13;
  t.st.lists.heardCount[2][0] = 14;
  t.st.lists.heardCount[2][1] = 7;
  std::vector<std::string> l = backupLines(t.st);
  ASSERT_GE(l.size(), 5u);
  // Display form puts a blank in front of a positive number, a minus sign in that place for a
  // negative one, and a blank behind both: " 38.95 " but "-76.5 ".
  EXPECT_EQ(l[0], "c, 38.95 ,-76.5 , 64 ");
  EXPECT_EQ(l[1], "l,N0CALL    201432 @201432/own beacon");
  EXPECT_EQ(l[2], "l,K4ABC     201430 >hi");
  EXPECT_EQ(l[3].substr(0, 2), "r,");  // no messages, positions or ALL records: the mail ring follows
  // The mail ring takes one r line per slot, from index 3 to 2 + mailRingSize. The first h line
  // after it holds the hours from column 0, and 999 marks the end of a row.
  EXPECT_EQ(l[3 + mailRingSize], "h,TIME      , 13  14 , 999");
  EXPECT_EQ(l[4 + mailRingSize], "h,K4ABC     , 0  7 , 999");
}

TEST(BackupFile, FullStationWrittenAndLoadedBackIsTheSame) {
  KeyedStation a("{Enter}");
  fillStation(a.st);
  ASSERT_TRUE(writeBackupFile(a.st, "ROUND.BK"));
  fs::path file = a.dir / "BAKS" / "ROUND.BK";
  std::string text = readHostFile(file);
  // The first line is 23 characters long with its CR LF, so this also proves the line end.
  EXPECT_EQ(text.substr(0, 23), "c, 38.95 , 76.5 , 64 \r\n");
  // The .tarn-new name must be gone once writing has succeeded; a leftover would be a second,
  // stray file in BAKS.
  EXPECT_FALSE(fs::exists(a.dir / "BAKS" / "ROUND.BK.tarn-new"));
  EXPECT_EQ(a.platform.tonesPlayed().size(), 2u);  // the beeps after the backup and its beacon log

  TestStation b;
  // The same callsign as in the file makes this a reload of the station's own backup, which brings
  // back its messages and bulletins as well.
  setOwnStation(b.st, "N0CALL");
  b.writeFile("BAKS/ROUND.BK", text);
  b.st.lists.positionCount = 3;  // what was there is replaced
  b.st.lists.positionList[1] = padTo("GONE", positionWidth);
  ASSERT_TRUE(reloadBackup(b.st, "ROUND.BK", "L"));
  expectSameTables(a.st, b.st);
  EXPECT_EQ(b.st.screen.screenCode, ScreenCode::LSL);
  EXPECT_TRUE(b.st.screen.mapPageStale);
  EXPECT_FALSE(b.st.settings.fadeToGray);  // older stations stay in colour after a named reload
}

TEST(BackupFile, ForeignFileKeepsTheOwnRecordsAndLeavesItsMessages) {
  TestStation t;
  setOwnStation(t.st, "N0CALL");
  // Copied before the load, since the comparison below needs the texts as they were and not what
  // the reload leaves in slot 0.
  std::string ownPosition = t.st.lists.positionList[0];
  std::string ownLatest = t.st.lists.latestList[0];
  copyFixture(t, "FREQ4439.BK", "FREQ4439.BK");
  ASSERT_TRUE(reloadBackup(t.st, "FREQ4439.BK", "L"));
  const StationTables& l = t.st.lists;
  EXPECT_EQ(l.positionList[0], ownPosition);
  EXPECT_EQ(l.latestList[0], ownLatest);
  ASSERT_EQ(l.latestCount, 3);  // the file's own station, K4ABC-9 and KB1DEF; not a second N0CALL
  EXPECT_EQ(rtrim(l.latestList[1]), "W3XYZ     201200 @201200/W3XYZ home station");
  // K4ABC-9 is the second station in the list, and its header has to sit at the same index 2.
  EXPECT_EQ(rtrim(l.headerList[2]), "*K4ABC-9>TARN,WIDE2-1:");
  EXPECT_EQ(rtrim(l.latestList[3]), "KB1DEF    201220 NEW");
  ASSERT_EQ(l.positionCount, 2);
  EXPECT_EQ(flag(l.positionList[2], positionField::kind),
            kindObject);  // an uplink of the file's station is an object heard
  EXPECT_EQ(l.outgoingCount, 0);
  EXPECT_EQ(l.incomingCount, 0);
  // The mail ring is taken from the file even though the file belongs to another station, unlike
  // the message queues above, which stay empty.
  EXPECT_EQ(l.mailNext, 2);
  EXPECT_EQ(rtrim(l.messageLines[2]), "TIME * TICK:12-20-2026 12:00:00");
  EXPECT_EQ(l.allCount, 1);
  EXPECT_EQ(t.st.map.view.scale, 64);
  // Heard counts follow their station's callsign; a row without its end mark stops after 25 values.
  EXPECT_EQ(l.heardSlot, 2);
  EXPECT_EQ(l.heardCount[2][0], 12);
  EXPECT_EQ(l.heardCount[2][2], 4);
  EXPECT_EQ(l.heardCount[25][3], 25);
  EXPECT_EQ(l.heardCount[1][1], 0);
  // The name is remembered as the default for the next save.
  EXPECT_EQ(t.st.files.frequencyFileName, "FREQ4439.BK");
}

// The number after the { of the station's own sent messages sets where numbering continues: the
// highest one found counts, whether in an s line or in an a line that starts with >. With 5 in the
// queue and 6 in the log the result is 6.
TEST(BackupFile, OwnMessageNumberingGoesOnAfterAReload) {
  const std::string own = "l,N0CALL    201432 @201432/own beacon";
  struct Case {
    const char* what;
    std::vector<std::string> file;
    int before;  // the number given in this run before the load
    int after;
  } cases[] = {
      {"the last queued message", {own, "s,K1ABC    :first{3", "s,K1ABC    *ACK* second{4"}, 0, 4},
      {"a newer one erased from the queue",
       {own, "s,K1ABC    :first{5", "a,>K1ABC    :first{5", "a,>K2DEF    :later{6", "a,K3GHI     201432 >beacon"},
       0,
       6},
      {"a note to the log is no message", {own, "s,K1ABC    :first{2", "a,>LOG      201432 note{8"}, 0, 2},
      {"another station's file", {"l,W3XYZ     201200 @201200/home", "a,>K1ABC    :theirs{5"}, 0, 0},
      {"numbers given in this run stay", {own, "s,K1ABC    :first{3"}, 7, 7},
      {"nothing numbered", {own, "s,K1ABC    :typed{x"}, 0, 0},
  };
  for (const Case& c : cases) {
    TestStation t;
    setOwnStation(t.st, "N0CALL");
    t.st.messages.messageNumber = c.before;
    // Passes the lines straight to the reader without a file on disk. The first l line names the
    // file's station: W3XYZ there leaves the number at 0, and a number of 7 already given in this
    // run is not lowered to the file's 3.
    readBackupFile(t.st, c.file, "L");
    EXPECT_EQ(t.st.messages.messageNumber, c.after) << c.what;
  }
}

TEST(BackupFile, AppendAddsStationsWithinTheCapacities) {
  KeyedStation a("{Enter}");
  fillStation(a.st);
  ASSERT_TRUE(writeBackupFile(a.st, "FULL.BK"));

  TestStation b;
  setOwnStation(b.st, "N0CALL");
  StationTables& l = b.st.lists;
  // With 70 stations present and a full file to add, the lists must overflow, which tests the
  // limit as well as the joining.
  l.positionCount = 70;
  l.latestCount = 70;
  for (int i = 1; i <= 70; ++i) {
    l.positionList[i] = padTo("OLD" + std::to_string(i), positionWidth);
    l.latestList[i] = padTo("OLD" + std::to_string(i), latestWidth);
    l.headerList[i] = padTo("header", headerWidth);
    l.heardCount[1][i] = 9;
  }
  l.heardSlot = 1;
  l.mailNext = 4;
  // Text in slot 4 alone, where mailNext points, makes it plain later whether the ring was left as
  // it was.
  for (int i = 1; i <= mailRingSize; ++i) l.messageLines[i] = padTo(i == 4 ? "kept mail" : "", mailWidth);
  b.writeFile("BAKS/FULL.BK", readHostFile(a.dir / "BAKS" / "FULL.BK"));
  ASSERT_TRUE(reloadBackup(b.st, "FULL.BK", "A"));
  EXPECT_EQ(l.positionCount, maxStations);
  EXPECT_EQ(l.latestCount, maxStations);
  EXPECT_EQ(rtrim(l.positionList[70]), "OLD70");
  // The file's first heard station follows directly on the 70 present. Record number maxStations
  // would belong 70 places past the end and is expected in the last slot instead.
  EXPECT_EQ(l.positionList[71], a.st.lists.positionList[1]);
  EXPECT_EQ(l.positionList[maxStations], a.st.lists.positionList[maxStations]);  // the last one read stays
  EXPECT_EQ(l.latestList[71], a.st.lists.latestList[1]);                         // the file's own N0CALL is not added
  EXPECT_EQ(l.heardCount[1][70], 9);
  // Station 1 has a count of 1 in slot 1 of the file, so the 0 here shows that appended stations
  // come without their heard counts.
  EXPECT_EQ(l.heardCount[1][71], 0);
  EXPECT_EQ(l.heardSlot, 1);
  EXPECT_EQ(l.mailNext, 4);
  EXPECT_EQ(rtrim(l.messageLines[4]), "kept mail");
  // The file holds full message and bulletin tables, yet Append leaves them out, even from a file
  // with the same own callsign. The ALL records below are taken, up to their capacity.
  EXPECT_EQ(l.outgoingCount, 0);
  EXPECT_EQ(l.bulletinCount, 0);
  EXPECT_EQ(l.allCount, maxAllRecords);
  for (int i = 1; i <= maxStations; ++i) EXPECT_NE(left(l.latestList[i], 6), "N0CALL") << i;
  expectConsistentTables(b.st);
}

// With no stations in the lists, A acts like L: the ring position 7 set here gives way to the
// file's 2, where an append to a filled list would have kept it.
TEST(BackupFile, AppendToEmptyListsIsALoad) {
  TestStation t;
  setOwnStation(t.st, "N0CALL");
  copyFixture(t, "FREQ4439.BK", "F.BK");
  t.st.lists.mailNext = 7;
  ASSERT_TRUE(reloadBackup(t.st, "F.BK", "A"));
  EXPECT_EQ(t.st.lists.latestCount, 3);
  EXPECT_EQ(t.st.lists.mailNext, 2);  // the mail ring came from the file
  EXPECT_EQ(t.st.lists.heardSlot, 2);
}

TEST(BackupDialogue, SaveNamesNoneAndMissingDirectories) {
  struct Case {
    const char* keys;
    const char* file;  // below the station directory, "" when nothing is written
    bool written;
  } cases[] = {
      {"{Enter}", "BAKS/BK201432.BK", true},
      {"none{Enter}", "BAKS/NONE.BK", false},
      {"c:\\old\\x{Enter}", "OLD/X.BK", false},  // the typed directory does not exist
      {"nodir\\x{Enter}", "BAKS/NODIR/X.BK", false},
  };
  for (const Case& c : cases) {
    KeyedStation k(c.keys);
    setOwnStation(k.st, "N0CALL");
    // Sets the time stamp that the default name BK201432.BK is made from: day 20, 14:32.
    updateTimeStamps(k.st);
    saveBackup(k.st);
    EXPECT_EQ(fs::exists(k.dir / c.file), c.written) << c.keys;
    // The answer none is a choice not to save, so it must not raise the error that a missing
    // directory does. The conversion to std::string is needed because comparing the char pointers
    // would compare addresses.
    if (!c.written && std::string(c.keys) != "none{Enter}") {
      EXPECT_EQ(k.st.errors.errorCode, 76) << c.keys;
      EXPECT_NE(k.row(1).find("ERROR! Check your TARN"), std::string::npos) << c.keys;
    }
  }
}

TEST(BackupDialogue, SaveNeverReplacesTheStationsOwnFiles) {
  const char* stationData = "station data\r\n";
  const char* olderBackup = "c, 1 , 2 , 3 \r\n";
  struct Case {
    const char* keys;
    const char* file;   // below the station directory
    const char* there;  // what the file holds before the save, "" when it is not there
    bool written;
  } cases[] = {
      {"..\\CFIG68c.TRN{Enter}", "CFIG68c.TRN", stationData, false},
      {"\\cfig68c.gps{Enter}", "CFIG68c.GPS", "", false},  // a configuration not made yet
      {"..\\MAPLIST.USA{Enter}", "MAPLIST.USA", stationData, false},
      {"..\\MAPS\\DC.MAP{Enter}", "MAPS/DC.MAP", stationData, false},
      {"..\\SYSTEM\\initTAPR.tnc{Enter}", "SYSTEM/initTAPR.tnc", stationData, false},
      {"..\\SYSTEM\\HELPNEW.sys{Enter}", "SYSTEM/HELPNEW.sys", stationData, false},
      {"..\\README\\GUIDE.TXT{Enter}", "README/GUIDE.TXT", stationData, false},
      {"..\\HSTS\\TK201432.HST{Enter}", "HSTS/TK201432.HST", stationData, false},  // a track history
      {"..\\BAKS\\OLD.BK{Enter}", "BAKS/OLD.BK", olderBackup, true},
      {"..\\ELSE{Enter}", "ELSE.BK", "", true},
      {"c:\\hsts\\x{Enter}", "HSTS/X.BK", "", true},
  };
  for (const Case& c : cases) {
    KeyedStation k(c.keys);
    setOwnStation(k.st, "N0CALL");
    // An empty `there` creates nothing, so that case tests a protected name whose file does not
    // exist yet.
    if (*c.there) k.writeFile(c.file, c.there);
    saveBackup(k.st);
    std::string after = readHostFile(k.dir / c.file);
    if (c.written) {
      // rfind with position 0 tests whether the text begins with c, the first line of a backup.
      EXPECT_EQ(after.rfind("c,", 0), 0u) << c.keys;
      // The older backup begins with c, as well, so the content must also have changed to prove
      // that it was written again.
      EXPECT_NE(after, c.there) << c.keys;
      continue;
    }
    // For the file that was not there both sides are empty, which means that the refused save has
    // not created it with any content.
    EXPECT_EQ(after, c.there) << c.keys;
    EXPECT_EQ(k.st.errors.errorCode, 64) << c.keys;
    EXPECT_NE(k.row(k.rows() - 1).find("-BadName"), std::string::npos) << c.keys;
  }
}

TEST(BackupDialogue, SaveThatCannotBeWrittenSaysWhy) {
  struct Case {
    int error;
    bool backupDirectory;  // BAKS is there
    const char* says;
  } cases[] = {
      {ENOSPC, true, "BACKUP NOT WRITTEN: writing BAKS\\BK201432.BK failed (No space left on device)"},
      {EROFS, true, "BACKUP NOT WRITTEN: directory BAKS cannot be written (Read-only file system)"},
      {EACCES, false, "BACKUP NOT WRITTEN: station directory cannot be written (Permission denied)"},
  };
  for (const Case& c : cases) {
    KeyedStation k("{Enter}");
    setOwnStation(k.st, "N0CALL");
    updateTimeStamps(k.st);
    // Without BAKS the save has to make the directory first, so the failure is reported for the
    // station directory and not for the file.
    if (!c.backupDirectory) fs::remove_all(k.dir / "BAKS");
    // Switched on after the setup, so that it meets the writes of the save and not those that
    // prepare the station.
    k.platform.failFileWrites(c.error);
    saveBackup(k.st);
    EXPECT_EQ(rtrim(k.row(k.rows() - 1)), c.says);
    // The general hint about subdirectories would mislead here, because the directories are not
    // what is wrong.
    EXPECT_FALSE(onScreen(k, "Check your TARN SUBDIRECTORIES")) << c.says;
    k.platform.failFileWrites(0);
    EXPECT_FALSE(fs::exists(k.dir / "BAKS" / "BK201432.BK"));
  }
}

TEST(BackupDialogue, MissingBackupDirectoryIsMadeForTheStationsOwnFiles) {
  KeyedStation k("{Enter}");
  setOwnStation(k.st, "N0CALL");
  // writeBackupFile makes a missing BAKS for a plain name, whereas a missing directory typed in
  // the save dialogue is an error.
  fs::remove_all(k.dir / "BAKS");
  EXPECT_TRUE(writeBackupFile(k.st, "BACKUP.BK"));
  EXPECT_TRUE(fs::exists(k.dir / "BAKS" / "BACKUP.BK"));
}

TEST(BackupDialogue, FrequencyFileBecomesTheNextSaveDefault) {
  // The first Enter ends the reload answer 4439. The second takes the save prompt's default, which
  // must now be FREQ4439.BK and not a name made from the time.
  KeyedStation k("4439{Enter}{Enter}");
  setOwnStation(k.st, "N0CALL");
  copyFixture(k, "FREQ4439.BK", "FREQ4439.BK");
  loadBackup(k.st, "L");
  EXPECT_EQ(k.st.lists.latestCount, 3);
  saveBackup(k.st);
  EXPECT_NE(k.row(k.rows() - 1).find("SAVING FREQ4439.BK"), std::string::npos);
  std::vector<std::string> l = lines(readHostFile(k.dir / "BAKS" / "FREQ4439.BK"));
  ASSERT_GE(l.size(), 2u);
  // The file came from W3XYZ, but the saved one names N0CALL in its first l line, so from now on
  // it counts as this station's own backup.
  EXPECT_EQ(l[1], "l,N0CALL    201432 @201432/own beacon\r");
}

TEST(BackupDialogue, ReloadPromptAbortAndMissingFile) {
  {
    // An empty answer aborts the reload before the tables are touched, so the one station stays.
    KeyedStation k("{Enter}");
    setOwnStation(k.st, "N0CALL");
    k.st.lists.latestCount = 1;
    k.st.lists.latestList[1] = padTo("KEPT", latestWidth);
    loadBackup(k.st, "L");
    EXPECT_EQ(k.st.lists.latestCount, 1);
    EXPECT_TRUE(onScreen(k, "load aborted..."));
  }
  {
    KeyedStation k("77{Enter}");
    setOwnStation(k.st, "N0CALL");
    // BAKS is not empty, just without FREQ77.BK; the name OTHER.BK must then show up on the page
    // beside the report.
    copyFixture(k, "FREQ4439.BK", "OTHER.BK");
    k.st.lists.latestCount = 1;
    k.st.lists.latestList[1] = padTo("KEPT", latestWidth);
    loadBackup(k.st, "L");
    EXPECT_EQ(k.st.lists.latestCount, 1);
    EXPECT_EQ(rtrim(k.st.lists.latestList[1]), "KEPT");
    // The 23 characters are the length of BAKS\FREQ77.BK with -NotFound behind it, placed from
    // column 52.
    EXPECT_EQ(mid(k.row(1), 52, 23), "BAKS\\FREQ77.BK-NotFound") << k.row(1);
    // The next status refresh takes row 1 back; the page keeps the report until the next screen.
    k.st.ports.tncPortEnabled = true;
    drawCountdownLine(k.st);
    EXPECT_EQ(mid(k.row(1), 52, 23).find("NotFound"), std::string::npos) << k.row(1);
    EXPECT_TRUE(onScreen(k, "BAKS\\FREQ77.BK-NotFound"));
    EXPECT_TRUE(onScreen(k, "OTHER.BK"));
  }
}

TEST(BackupFile, TruncatedAndBinaryFilesLoadWhatTheyCan) {
  KeyedStation a("{Enter}");
  fillStation(a.st);
  ASSERT_TRUE(writeBackupFile(a.st, "FULL.BK"));
  std::string text = readHostFile(a.dir / "BAKS" / "FULL.BK");
  // Cuts the file at nothing, inside the first line ("c, 38.9"), inside the tables and just short
  // of the end. The size_t casts give the list a single type, which the loop needs.
  for (size_t cut : {size_t(0), size_t(7), text.size() / 3, text.size() / 2 + 11, text.size() - 5}) {
    TestStation b;
    setOwnStation(b.st, "N0CALL");
    std::string own = b.st.lists.positionList[0];
    b.writeFile("BAKS/CUT.BK", text.substr(0, cut));
    // A damaged file still counts as loaded, even an empty one; what matters is the state of the
    // tables afterwards.
    ASSERT_TRUE(reloadBackup(b.st, "CUT.BK", "L")) << cut;
    expectConsistentTables(b.st);
    EXPECT_EQ(b.st.lists.positionList[0], own);
    // Every record that was read whole is the record that was written.
    for (int i = 1; i < b.st.lists.positionCount; ++i)
      EXPECT_EQ(b.st.lists.positionList[i], a.st.lists.positionList[i]);
  }
  std::string binary;
  // The bytes come from a formula and not from a random source, so a failure can be repeated.
  for (int i = 0; i < 6000; ++i) binary += static_cast<char>((i * 131 + i / 7) % 256);
  // Readable line types with bad values: a view of nan, inf and 0, a heard value far beyond
  // int16_t, and a station record of 500 characters that must be brought to latestWidth.
  binary += "\r\nc,nan,inf,0\r\nh,TIME,1e99 -5 7\r\nl," + std::string(500, '\x01') + "\r\n";
  TestStation b;
  setOwnStation(b.st, "N0CALL");
  b.writeFile("BAKS/BIN.BK", binary);
  float scale = b.st.map.view.scale;
  ASSERT_TRUE(reloadBackup(b.st, "BIN.BK", "L"));
  expectConsistentTables(b.st);
  EXPECT_EQ(b.st.map.view.scale, scale);  // an unreadable view is not taken
  // The l line just added is a station to the reader. The bytes before it may happen to form more,
  // so the exact count is left open.
  EXPECT_GE(b.st.lists.latestCount, 1);
}

// A file far larger than any backup (a log or an image saved under a backup's name) is not read
// into memory: the tables stay as they were and the operator is told why.
TEST(BackupFile, OversizedFileIsRefusedWithItsName) {
  KeyedStation a("{Enter}");
  fillStation(a.st);
  ASSERT_TRUE(writeBackupFile(a.st, "FULL.BK"));
  std::string text = readHostFile(a.dir / "BAKS" / "FULL.BK");
  // Made of whole valid backups until it passes the limit, so its size is the reason for the
  // refusal and not its content.
  std::string big;
  while (big.size() <= static_cast<size_t>(kMaxStationFileBytes)) big += text;
  TestStation b;
  setOwnStation(b.st, "N0CALL");
  b.st.lists.latestCount = 1;
  b.st.lists.latestList[1] = padTo("KEPT", latestWidth);
  b.writeFile("BAKS/BIG.BK", big);
  EXPECT_FALSE(reloadBackup(b.st, "BIG.BK", "L"));
  EXPECT_EQ(b.st.lists.latestCount, 1);
  EXPECT_EQ(rtrim(b.st.lists.latestList[1]), "KEPT");
  EXPECT_NE(b.row(1).find("BAKS\\BIG.BK-TooBig"), std::string::npos) << b.row(1);
  // back() on an empty list is undefined, so the test must stop here if no event was recorded.
  ASSERT_FALSE(b.platform.recentEvents().empty());
  EXPECT_NE(b.platform.recentEvents().back().find("BAKS\\BIG.BK not read: " + std::to_string(big.size())),
            std::string::npos);

  b.writeFile("BAKS/BIG.BK", text);  // the same content at its own size loads
  EXPECT_TRUE(reloadBackup(b.st, "BIG.BK", "L"));
}

// The built program: started with /B it reloads BAKS\BACKUP.BK, and Q Q (the beacon answer and the
// save prompt taking their defaults) writes it again, holding the stations it reloaded.
TEST(BackupBinary, RestoreWithSlashBAndWriteOnQuit) {
  TestStation t;
  // The demo station goes in first, so that a BACKUP.BK of its own could not replace the fixture.
  copyDemoStation(t.dir);
  copyFixture(t, "FREQ4439.BK", "BACKUP.BK");
  fs::path screen = t.dir / "screen.txt";
  // The single quotes keep the shell from reading the braces in the key script. The screen is
  // written to its file before QQ, so it shows the restored stations and not the quit prompts.
  std::string command = std::string(TARN_BINARY) + " /B --headless --dir " + t.dir.string() +
                        " --com1 none --clock 2026-12-20T14:32:00 --run-for 120 --keys '{wait 3}{text " +
                        screen.string() + "}QQ{Enter}{Enter}' >/dev/null 2>" + (t.dir / "err.txt").string();
  int status = std::system(command.c_str());
  // std::system returns a wait status, so WIFEXITED must hold before WEXITSTATUS means anything; a
  // program ended by a signal fails here as well, and its error output is shown.
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << readHostFile(t.dir / "err.txt");
  std::string shown = readHostFile(screen);
  EXPECT_NE(shown.find("K4ABC-9"), std::string::npos) << shown;
  std::string saved = readHostFile(t.dir / "BAKS" / "BACKUP.BK");
  EXPECT_EQ(saved.substr(0, 23), "c, 38.95 , 76.5 , 64 \r\n") << saved;
  // The d line with the header has to follow its station's l line directly; the search text spans
  // both lines and their CR LF to prove it.
  EXPECT_NE(saved.find("\r\nl,K4ABC-9   201210 >mobile on I-95\r\nd,*K4ABC-9>TARN,WIDE2-1:\r\n"), std::string::npos)
      << saved;
  EXPECT_NE(saved.find("\r\np,K4ABC-9   201210 @201210/3855.12N/07630.55W>090/045 mobile\r\n"), std::string::npos);
}

TEST(BackupBinary, MissingBackupAtStartStaysInSightByItsFullName) {
  TestStation t;
  fs::copy(fs::path(TARN_SOURCE_DIR) / "data" / "station", t.dir,
           fs::copy_options::recursive | fs::copy_options::overwrite_existing);
  // A configured station (no TNC), so that no first-time question waits for an answer.
  fs::copy_file(fs::path(TARN_FIXTURES) / "config" / "N0TEST.TRN", t.dir / "CFIG68c.TRN",
                fs::copy_options::overwrite_existing);
  fs::path screen = t.dir / "screen.txt";
  // No keys are passed, so the program ends through its run time alone, and the report must still
  // be on the screen that --text writes.
  std::string command = std::string(TARN_BINARY) + " /B --headless --dir " + t.dir.string() +
                        " --com1 none --clock 2026-12-20T14:32:00 --run-for 20 --text " + screen.string() +
                        " >/dev/null 2>" + (t.dir / "err.txt").string();
  int status = std::system(command.c_str());
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << readHostFile(t.dir / "err.txt");
  std::string shown = readHostFile(screen);
  EXPECT_NE(shown.find("BAKS\\BACKUP.BK-NotFound"), std::string::npos) << shown;
}
