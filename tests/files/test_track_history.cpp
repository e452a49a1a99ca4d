// The track memory and its history files: the hand-over when the memory is full, the logging
// switch and the one-shot force, same-minute files, missing directories and failed writes.

#include <gtest/gtest.h>

#include <cerrno>

#include "core/recovery.h"
#include "files/history_station.h"
#include "files/track_history.h"

using namespace history_fixture;

namespace {

// Fills the track memory to the point where the next change writes it.
void fillTrackMemory(HistoryStation& h) {
  for (int n = 1; n <= trackSaveAt; ++n) h.move(1 + n % 3, n);
  ASSERT_EQ(h.st.lists.trackCount, trackSaveAt);
}

}  // namespace

TEST(TrackHistory, FullMemoryIsWrittenAndStartsOverFromThePresent) {
  struct Case {
    bool logging, forced, written;
  } cases[] = {{true, false, true}, {false, false, false}, {false, true, true}};
  for (const Case& c : cases) {
    HistoryStation h;
    h.st.settings.loggingEnabled = c.logging;
    fillTrackMemory(h);
    std::vector<std::string> points(h.st.lists.trackHistory.begin() + 1, h.st.lists.trackHistory.begin() + 199);
    EXPECT_FALSE(h.exists("HSTS/TK201432.HST"));
    h.st.files.forceLog = c.forced;
    h.move(2, 500);

    std::vector<std::string> file = h.fileLines("HSTS/TK201432.HST");
    ASSERT_EQ(file.size(), c.written ? 198u : 0u) << c.logging << c.forced;
    for (size_t i = 0; i < file.size(); ++i) EXPECT_EQ(file[i], rtrim(points[i])) << i;
    EXPECT_EQ(h.onScreen("| TRACK-HISTORY=TK201432.HST"), c.written);
    EXPECT_FALSE(h.st.files.forceLog);
    // Written or not, the memory holds where every station is now, then the change that came in.
    const StationTables& t = h.st.lists;
    ASSERT_EQ(t.trackCount, t.positionCount + 1);
    for (int i = 1; i <= t.positionCount; ++i) EXPECT_EQ(t.trackHistory[i], t.positionList[i]);
    EXPECT_EQ(t.trackHistory[t.trackCount], positionReport(2, 500));
  }
}

TEST(TrackHistory, EmptyMemoryWritesNothing) {
  HistoryStation h;
  h.st.files.forceLog = true;
  EXPECT_TRUE(writeTrackHistory(h.st));
  EXPECT_TRUE(h.st.files.forceLog);  // still waiting for a history to write
  EXPECT_TRUE(h.st.platform.listFiles("HSTS\\*.*").empty());
}

TEST(TrackHistory, SecondHistoryOfTheSameMinuteKeepsTheFirst) {
  HistoryStation h;
  h.move(1, 1);
  h.move(2, 1);
  ASSERT_TRUE(writeTrackHistory(h.st));
  h.move(3, 1);
  ASSERT_TRUE(writeTrackHistory(h.st));
  std::vector<std::string> file = h.fileLines("HSTS/TK201432.HST");
  ASSERT_EQ(file.size(), 2u + 4u);  // two points, then the three present positions and one more
  EXPECT_EQ(file[0], rtrim(positionReport(1, 1)));
  EXPECT_EQ(file[1], rtrim(positionReport(2, 1)));
  EXPECT_EQ(file[5], rtrim(positionReport(3, 1)));
}

TEST(TrackHistory, MissingDirectoryIsMade) {
  HistoryStation h;
  std::filesystem::remove_all(h.dir / "HSTS");
  h.move(1, 1);
  EXPECT_TRUE(writeTrackHistory(h.st));
  EXPECT_EQ(h.fileLines("HSTS/TK201432.HST").size(), 1u);
}

TEST(TrackHistory, FailedWriteKeepsTheOldFileAndTheNewestPoints) {
  struct Case {
    int error;
    bool directory;  // HSTS is there
    const char* says;
  } cases[] = {
      {ENOSPC, true, "HST NOT WRITTEN: writing HSTS\\TK201432.HST failed (No space left on device)"},
      {EROFS, true, "HST NOT WRITTEN: directory HSTS cannot be written (Read-only file system)"},
      {EACCES, false, "HST NOT WRITTEN: station directory cannot be written (Permission denied)"},
  };
  for (const Case& c : cases) {
    HistoryStation h;
    if (c.directory) h.writeFile("HSTS/TK201432.HST", "older history\r\n");
    if (!c.directory) std::filesystem::remove_all(h.dir / "HSTS");
    fillTrackMemory(h);
    h.platform.failFileWrites(c.error);
    for (int n = 1; n <= 5; ++n) h.move(1, 1000 + n);
    EXPECT_FALSE(writeTrackHistory(h.st));
    EXPECT_EQ(rtrim(h.row(h.st.screen.textRows - 1)), c.says);
    EXPECT_EQ(h.fileLines("HSTS/TK201432.HST").size(), c.directory ? 1u : 0u) << c.says;
    const StationTables& t = h.st.lists;
    ASSERT_EQ(t.trackCount, trackSaveAt);
    EXPECT_EQ(t.trackHistory[trackSaveAt], positionReport(1, 1005));
    EXPECT_EQ(t.trackHistory[trackSaveAt - 5], positionReport(1 + 198 % 3, 198));

    // Once the disk takes it again the next change writes the newest points whole.
    h.platform.failFileWrites(0);
    h.move(2, 2000);
    std::vector<std::string> file = h.fileLines("HSTS/TK201432.HST");
    ASSERT_EQ(file.size(), (c.directory ? 1u : 0u) + 198u) << c.says;
    EXPECT_EQ(file.back(), rtrim(positionReport(1, 1005)));
  }
}

// A file far larger than any history under the same name is neither read nor replaced.
TEST(TrackHistory, LargerFileInTheWayIsKept) {
  HistoryStation h;
  std::string big(static_cast<size_t>(kMaxStationFileBytes) + 1, 'x');
  h.writeFile("HSTS/TK201432.HST", big);
  h.move(1, 1);
  EXPECT_FALSE(writeTrackHistory(h.st));
  EXPECT_EQ(rtrim(h.row(h.st.screen.textRows - 1)), "HST NOT WRITTEN: a larger file HSTS\\TK201432.HST is in the way");
  ASSERT_FALSE(h.platform.recentEvents().empty());
  EXPECT_NE(h.platform.recentEvents().back().find("track history NOT written: a larger file"), std::string::npos);
  EXPECT_EQ(std::filesystem::file_size(h.dir / "HSTS/TK201432.HST"), big.size());
  EXPECT_EQ(h.st.lists.trackCount, 1);  // the point waits for the next history
}
