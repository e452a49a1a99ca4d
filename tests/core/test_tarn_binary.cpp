// The built program, run as a user runs it: a scripted headless run and the command-line errors.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "support/test_station.h"

namespace fs = std::filesystem;

namespace {

struct TarnRun {
  int status = -1;
  std::string errors;
};

// Runs tarn with `arguments` (already shell-quoted) and returns its exit status and standard error.
TarnRun runTarn(const fs::path& dir, const std::string& arguments) {
  fs::path err = dir / "stderr.txt";
  std::string command = std::string(TARN_BINARY) + " " + arguments + " 2>" + err.string() + " >/dev/null";
  int raw = std::system(command.c_str());
  TarnRun r;
  r.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
  std::ifstream in(err);
  std::ostringstream text;
  text << in.rdbuf();
  r.errors = text.str();
  return r;
}

std::string readFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

struct TempDir {
  fs::path path = TestStation::makeStationDir();
  ~TempDir() {
    std::error_code ignored;
    fs::remove_all(path, ignored);
  }
};

// The shipped station directory, with a one-map list when the shipped one is not there yet.
void copyShippedStation(const fs::path& to) {
  fs::copy(fs::path(TARN_SOURCE_DIR) / "data" / "station", to,
           fs::copy_options::recursive | fs::copy_options::overwrite_existing);
  if (!fs::exists(to / "MAPLIST.USA")) {
    std::ofstream(to / "MAPLIST.USA", std::ios::binary)
        << "38.9\r\n77\r\n64\r\n\r\n* BEGIN *\r\nDC.MAP,38.9,77,64,\r\n";
  }
}

}  // namespace

TEST(TarnBinary, HeadlessRunShowsTheStartUpScreen) {
  TempDir d;
  fs::path text = d.path / "screen.txt";
  fs::path png = d.path / "screen.png";
  TarnRun r = runTarn(d.path, "--headless --dir " + d.path.string() +
                                  " --com1 none --clock 2026-12-20T14:32:00 --run-for 8 --text " + text.string() +
                                  " --screenshot " + png.string());
  EXPECT_EQ(r.status, 0) << r.errors;
  std::string screen = readFile(text);
  EXPECT_NE(screen.find("Packet Processing is SUSPENDED while YELLOW-boxed PROMPTS are visible"), std::string::npos)
      << screen;
  EXPECT_TRUE(fs::exists(png));
}

TEST(TarnBinary, ShippedStationStartsOnTheMap) {
  TempDir d;
  copyShippedStation(d.path);
  fs::path text = d.path / "screen.txt";
  TarnRun r = runTarn(d.path, "--headless --dir " + d.path.string() +
                                  " --com1 sim --clock 2026-12-20T14:32:00 --run-for 8 --text " + text.string());
  EXPECT_EQ(r.status, 0) << r.errors;
  std::string screen = readFile(text);
  std::vector<std::string> rows;
  std::istringstream in(screen);
  for (std::string row; std::getline(in, row);) rows.push_back(row);
  ASSERT_EQ(rows.size(), 25u) << screen;
  EXPECT_EQ(rows[22].substr(0, 7), "| TNC |") << screen;  // the settings line of the first screen
}

TEST(TarnBinary, BusyChannelShowsTheChannelLoad) {
  TempDir d;
  copyShippedStation(d.path);
  fs::path capture = d.path / "busy.cap";
  {
    std::ofstream out(capture, std::ios::binary);
    // A burst of lines after the first measurement, then quiet, so the figure stays on the bottom row.
    out << "#wait 16\n";
    for (int i = 0; i < 12; ++i) out << "W3AB-" << i % 10 << ">TARN,RELAY*:>busy channel test line " << i << "\n";
    out << "#wait 600\n";
  }
  fs::path text = d.path / "screen.txt";
  TarnRun r = runTarn(d.path, "--headless --dir " + d.path.string() + " --com1 sim:" + capture.string() +
                                  " --clock 2026-12-20T14:32:00 --run-for 40 --text " + text.string() +
                                  " --screenshot " + (d.path / "load.png").string());
  EXPECT_EQ(r.status, 0) << r.errors;
  std::string screen = readFile(text);
  EXPECT_NE(screen.find(" Channel Load is at"), std::string::npos) << screen;
}

TEST(TarnBinary, SameCommandLineSameScreen) {
  TempDir a, b;
  std::string common = " --headless --com1 none --clock 2026-12-20T14:32:00 --run-for 12 --keys '{wait 1}' --text ";
  EXPECT_EQ(runTarn(a.path, "--dir " + a.path.string() + common + (a.path / "t.txt").string()).status, 0);
  EXPECT_EQ(runTarn(b.path, "--dir " + b.path.string() + common + (b.path / "t.txt").string()).status, 0);
  EXPECT_EQ(readFile(a.path / "t.txt"), readFile(b.path / "t.txt"));
}

TEST(TarnBinary, CommandLineErrorsExitTwoBeforeAnythingRuns) {
  TempDir d;
  std::string base = "--headless --dir " + d.path.string() + " --run-for 1 ";
  const char* bad[] = {
      "--no-such-option",
      "--clock yesterday",
      "--run-for soon",
      "--display HERC",
      "--com1",
      "--keys '{NoSuchKey}'",
      "--keys-file /nonexistent/keys.txt",
      "--com1 sim:/nonexistent/capture.txt",
  };
  for (const char* args : bad) {
    TarnRun r = runTarn(d.path, base + args);
    EXPECT_EQ(r.status, 2) << args;
    EXPECT_NE(r.errors.find("tarn: "), std::string::npos) << args;
  }
  EXPECT_FALSE(fs::exists(d.path / "CFIG68c.TRN"));
}

TEST(TarnBinary, ScreenSaverCountsFromStartUp) {
  struct Case {
    int seconds;
    bool blanked;
  };
  for (Case c : {Case{2, false}, Case{300, false}, Case{310, true}}) {
    TempDir d;
    copyShippedStation(d.path);
    // A station without a TNC whose configuration has the screen saver on.
    fs::copy_file(fs::path(TARN_FIXTURES) / "config" / "N0TEST.TRN", d.path / "CFIG68c.TRN",
                  fs::copy_options::overwrite_existing);
    fs::path text = d.path / "screen.txt";
    TarnRun r = runTarn(d.path, "--headless --dir " + d.path.string() + " --com1 none --clock 2026-12-20T14:32:00" +
                                    " --run-for " + std::to_string(c.seconds) + " --text " + text.string());
    ASSERT_EQ(r.status, 0) << r.errors;
    std::string screen = readFile(text);
    EXPECT_EQ(screen.rfind("ScrnSaved...", 0) == 0, c.blanked) << c.seconds << " s:\n" << screen;
  }
}
