// FILE "DOS": the shell runs in the station directory, the station waits for it and comes back in
// its graphics mode at 25 rows with the map drawn again; a shell that cannot start is reported.

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>

#include "files/history_station.h"
#include "files/shell.h"
#include "ui/menus.h"

using namespace history_fixture;

namespace {

// SHELL set for one test and put back after it.
struct ShellVariable {
  std::string old;
  bool had;
  explicit ShellVariable(const std::string& value) : had(std::getenv("SHELL") != nullptr) {
    if (had) old = std::getenv("SHELL");
    setenv("SHELL", value.c_str(), 1);
  }
  ~ShellVariable() {
    if (had) {
      setenv("SHELL", old.c_str(), 1);
    } else {
      unsetenv("SHELL");
    }
  }
};

}  // namespace

TEST(Shell, RunsInTheStationDirectoryAndTheStationComesBack) {
  HistoryStation h(3, "D");
  h.emptyMap();
  h.writeFile("shell.sh", "#!/bin/sh\npwd > ran.txt\nsleep 0.2\n");
  chmod((h.dir / "shell.sh").c_str(), 0755);
  ShellVariable shell((h.dir / "shell.sh").string());
  h.st.screen.textRows = 43;
  h.st.screen.cellHeight = 8;
  fileMenu(h.st);
  std::vector<std::string> ran = h.fileLines("ran.txt");
  ASSERT_EQ(ran.size(), 1u);
  EXPECT_EQ(std::filesystem::canonical(ran[0]), std::filesystem::canonical(h.dir));
  EXPECT_EQ(h.st.screen.textRows, 25);
  EXPECT_EQ(h.st.screen.cellHeight, 14);
  EXPECT_EQ(h.platform.textRows(), 25);
  EXPECT_EQ(h.st.screen.screenCode, ScreenCode::MAP);
  EXPECT_FALSE(h.onScreen("To return to TARN"));
  EXPECT_TRUE(h.onScreen("Track Memory is"));  // the map is drawn again
}

TEST(Shell, ShellThatCannotStartIsReported) {
  HistoryStation h(3, "D");
  h.emptyMap();
  ShellVariable shell("/no/such/shell");
  fileMenu(h.st);
  EXPECT_TRUE(h.onScreen("No command shell: cannot start /no/such/shell (No such file or directory)"));
  EXPECT_EQ(h.st.screen.screenCode, ScreenCode::MAP);
}
