// A station killed (SIGKILL) at any moment while it writes a track history or a backup leaves the
// file as it was before or as it was meant to be, never half of it.

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <random>
#include <sstream>

#include "files/backup.h"
#include "files/history_station.h"
#include "files/track_history.h"

using namespace history_fixture;

namespace {

std::string hostFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

std::string crlf(const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& l : lines) text += l + "\r\n";
  return text;
}

// Runs `write` over and over in a child process and kills it after a random moment.
template <typename Write>
void killWhileWriting(std::mt19937& random, Write write) {
  pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    for (int n = 1;; ++n) write(n);
  }
  usleep(std::uniform_int_distribution<useconds_t>(500, 20000)(random));
  kill(child, SIGKILL);
  int status = 0;
  waitpid(child, &status, 0);
  ASSERT_TRUE(WIFSIGNALED(status));
}

}  // namespace

TEST(KilledWrites, TrackHistoryIsAlwaysWholeLines) {
  std::mt19937 random(7);
  const std::string line = rtrim(positionReport(1, 1));
  for (int trial = 0; trial < 20; ++trial) {
    HistoryStation h;
    h.move(1, 1);
    ASSERT_TRUE(writeTrackHistory(h.st));
    killWhileWriting(random, [&](int n) {
      h.move(1 + n % 3, n % 50);
      h.st.files.forceLog = true;
      writeTrackHistory(h.st);
    });
    std::string data = hostFile(h.dir / "HSTS" / "TK201432.HST");
    ASSERT_FALSE(data.empty());
    // Every record of these stations is as long as the first one.
    ASSERT_EQ(data.size() % (line.size() + 2), 0u) << trial;
    for (const std::string& l : h.fileLines("HSTS/TK201432.HST")) {
      ASSERT_EQ(l.size(), line.size()) << trial;
      ASSERT_EQ(l.substr(l.size() - 7), "/Mobile") << trial;
    }
  }
}

TEST(KilledWrites, BackupIsTheOldOrTheNewOne) {
  std::mt19937 random(11);
  for (int trial = 0; trial < 20; ++trial) {
    HistoryStation h(40);
    ASSERT_TRUE(writeQuitBackup(h.st));
    std::string before = crlf(backupLines(h.st));
    h.st.lists.positionCount = 20;  // the other version is shorter
    std::string after = crlf(backupLines(h.st));
    killWhileWriting(random, [&](int n) {
      h.st.lists.positionCount = n % 2 ? 20 : 40;
      writeQuitBackup(h.st);
    });
    std::string data = hostFile(h.dir / "BAKS" / "BACKUP.BK");
    ASSERT_TRUE(data == before || data == after) << trial << ": " << data.size() << " bytes";
  }
}
