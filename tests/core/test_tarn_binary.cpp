// The built program, run as a user runs it: a scripted headless run and the command-line errors.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "support/demo_station.h"
#include "support/test_station.h"

namespace fs = std::filesystem;

namespace {

struct TarnRun {
  int status = -1;
  std::string errors;
};

// Runs tarn with `arguments` (already shell-quoted) and returns its exit status and standard error.
// `launch` goes in front of the program (a directory change, an environment).
TarnRun runTarn(const fs::path& dir, const std::string& arguments, const std::string& launch = "") {
  fs::path err = dir / "stderr.txt";
  std::string command = launch + std::string(TARN_BINARY) + " " + arguments + " 2>" + err.string() + " >/dev/null";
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

extern "C" char** environ;

// A station running in the background on the real clock, its standard error in `errors`.
struct Running {
  pid_t pid = -1;
  fs::path errors;

  Running(const fs::path& dir, const std::vector<std::string>& arguments) : errors(dir / "running-stderr.txt") {
    std::vector<std::string> args{TARN_BINARY};
    args.insert(args.end(), arguments.begin(), arguments.end());
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, errors.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (posix_spawn(&pid, TARN_BINARY, &actions, nullptr, argv.data(), environ) != 0) pid = -1;
    posix_spawn_file_actions_destroy(&actions);
  }
  ~Running() {
    if (pid > 0) {
      kill(pid, SIGKILL);
      waitpid(pid, nullptr, 0);
    }
  }

  // Waits up to `seconds` for `text` on its standard error.
  bool said(const std::string& text, double seconds = 10) const {
    auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (std::chrono::steady_clock::now() < deadline) {
      if (readFile(errors).find(text) != std::string::npos) return true;
      usleep(50000);
    }
    return false;
  }

  // Sends `signal` and gives the exit status (-1 when it did not end within 10 s).
  int endWith(int signal) {
    kill(pid, signal);
    for (int i = 0; i < 200; ++i) {
      int status = 0;
      if (waitpid(pid, &status, WNOHANG) == pid) {
        pid = -1;
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
      }
      usleep(50000);
    }
    return -1;
  }
};

}  // namespace

// A new user: no --dir and an empty HOME. The station directory is made from the shipped one, with
// its maps and TNC files but no configuration, so the first-time questions come; the TNC hears
// nothing while they wait, and once they are answered it is set up under the call given.
TEST(TarnBinary, FirstRunAsksBeforeAnythingIsSent) {
  TempDir d;
  fs::path home = d.path / "home";
  fs::create_directories(home);
  fs::path log = d.path / "tnc.log";
  std::string launch = "cd " + home.string() + " && env -u XDG_DATA_HOME HOME=" + home.string() + " ";
  std::string common = "--headless --com1 sim --tnc-log " + log.string() + " --clock 2026-12-20T14:32:00 ";

  fs::path waiting = d.path / "waiting.txt";
  TarnRun r = runTarn(d.path, common + "--run-for 30 --text " + waiting.string(), launch);
  EXPECT_EQ(r.status, 0) << r.errors;
  EXPECT_NE(readFile(waiting).find("Enter your radio CALLSIGN ?"), std::string::npos) << readFile(waiting);
  EXPECT_EQ(readFile(log), "");
  fs::path station = home / ".local" / "share" / "tarn";
  EXPECT_TRUE(fs::exists(station / "SYSTEM" / "initTAPR.tnc"));
  EXPECT_TRUE(fs::exists(station / "MAPLIST.USA"));
  EXPECT_FALSE(fs::exists(station / "CFIG68c.TRN"));

  // Call sign, then the offered answer to every other question: TNC on COM1, 9600, VHF, TAPR, local
  // clock, zone -5, nothing on a second port.
  fs::path answered = d.path / "answered.txt";
  r = runTarn(d.path,
              common + "--run-for 30 --keys 'w1abc{Enter}{Enter}{Enter}{Enter}{Enter}{Enter}{Enter}{Enter}' --text " +
                  answered.string(),
              launch);
  EXPECT_EQ(r.status, 0) << r.errors;
  std::string sent = readFile(log);
  EXPECT_NE(sent.find("MYCALL W1ABC"), std::string::npos) << sent;
  EXPECT_EQ(sent.find("W3DEM"), std::string::npos) << sent;
  EXPECT_EQ(readFile(answered).find("Enter your radio CALLSIGN"), std::string::npos) << readFile(answered);
}

// --dir naming a directory that does not exist yet, or an empty one, gets the shipped files; one
// that holds anything is used as it is.
TEST(TarnBinary, NewOrEmptyStationDirectoryIsFilled) {
  TempDir d;
  fs::path made = d.path / "new";
  fs::path empty = d.path / "empty";
  fs::path own = d.path / "own";
  fs::create_directories(empty);
  fs::create_directories(own);
  std::ofstream(own / "notes.txt") << "mine\n";
  for (const fs::path& dir : {made, empty, own}) {
    TarnRun r = runTarn(d.path, "--headless --com1 none --clock 2026-12-20T14:32:00 --run-for 2 --dir " + dir.string());
    EXPECT_EQ(r.status, 0) << r.errors;
  }
  for (const fs::path& dir : {made, empty}) {
    EXPECT_TRUE(fs::exists(dir / "SYSTEM" / "RESTORE.TNC")) << dir;
    EXPECT_TRUE(fs::exists(dir / "README" / "GETSTART.TXT")) << dir;
    EXPECT_FALSE(fs::exists(dir / "CFIG68c.TRN")) << dir;
  }
  EXPECT_FALSE(fs::exists(own / "SYSTEM"));
}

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

TEST(TarnBinary, DemoStationStartsOnTheMap) {
  TempDir d;
  copyDemoStation(d.path);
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
  copyDemoStation(d.path);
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
      "--com1 tcp:localhost",
      "--com1 tcp::8001",
      "--com2 ttyUSB0",
      "--tnc-log /nonexistent/dir/tnc.log",
  };
  for (const char* args : bad) {
    TarnRun r = runTarn(d.path, base + args);
    EXPECT_EQ(r.status, 2) << args;
    EXPECT_NE(r.errors.find("tarn: "), std::string::npos) << args;
  }
  EXPECT_FALSE(fs::exists(d.path / "CFIG68c.TRN"));
}

// A TNC that is not there is seen: on the status line, after the first map drawing and the
// passes that follow it, and on standard error, both saying why.
TEST(TarnBinary, PortThatDoesNotOpenIsReportedOnTheScreenAndStandardError) {
  TempDir d;
  copyDemoStation(d.path);
  fs::path text = d.path / "screen.txt";
  TarnRun r = runTarn(d.path, "--headless --dir " + d.path.string() +
                                  " --com1 /nonexistent/ttyUSB0 --clock 2026-12-20T14:32:00 --run-for 30 --text " +
                                  text.string());
  EXPECT_EQ(r.status, 0) << r.errors;
  std::string screen = readFile(text);
  EXPECT_NE(screen.find(" COM1: not opened: no such device"), std::string::npos) << screen;
  EXPECT_NE(r.errors.find("COM1: (/nonexistent/ttyUSB0) not opened: no such device"), std::string::npos) << r.errors;
}

// Run by a service manager: a second program on the same station directory is refused, and
// SIGHUP or SIGTERM end the station the way Q does, its backup written, or an exit status that
// says it was not.
TEST(TarnBinary, RunningStationKeepsItsDirectoryAndEndsOnSignalsWithTheBackup) {
  struct Case {
    int signal;
    bool backupsWritable;
    int status;
    const char* said;
  };
  const Case cases[] = {{SIGHUP, true, 0, "backup written to BAKS"}, {SIGTERM, false, 1, "backup NOT written"}};
  for (const Case& c : cases) {
    TempDir d;
    copyDemoStation(d.path);
    if (!c.backupsWritable) {
      fs::remove_all(d.path / "BAKS");
      std::ofstream(d.path / "BAKS") << "not a directory";
    }
    Running station(d.path, {"--headless", "--dir", d.path.string(), "--com1", "sim"});
    ASSERT_GT(station.pid, 0);
    ASSERT_TRUE(station.said(" running in ")) << readFile(station.errors);

    if (c.signal == SIGHUP) {
      TarnRun second = runTarn(d.path, "--headless --dir " + d.path.string() + " --com1 none --run-for 1");
      EXPECT_NE(second.status, 0);
      EXPECT_NE(second.errors.find("is in use by another tarn"), std::string::npos) << second.errors;
    }

    EXPECT_EQ(station.endWith(c.signal), c.status) << readFile(station.errors);
    EXPECT_NE(readFile(station.errors).find(c.said), std::string::npos) << readFile(station.errors);
    EXPECT_EQ(fs::is_regular_file(d.path / "BAKS" / "BACKUP.BK"), c.backupsWritable);
  }
}

// The quit command whose backup cannot be written ends with a failing status and says why.
TEST(TarnBinary, QuitWithoutItsBackupExitsNonZero) {
  TempDir d;
  copyDemoStation(d.path);
  fs::remove_all(d.path / "BAKS");
  std::ofstream(d.path / "BAKS") << "not a directory";
  TarnRun r =
      runTarn(d.path, "--headless --dir " + d.path.string() +
                          " --com1 none --clock 2026-12-20T14:32:00 --run-for 120 --keys '{wait 3}QQ{Enter}{Enter}'");
  EXPECT_EQ(r.status, 1) << r.errors;
  EXPECT_NE(r.errors.find("backup NOT written"), std::string::npos) << r.errors;
}

// A fatal error in a run without a window reports and ends at once with a failing status, rather
// than waiting for an Enter nobody can press. A configuration file far too large is one: it is not
// read, and not replaced by the answers to the first-time questions.
TEST(TarnBinary, HeadlessFatalErrorEndsWithAFailingStatus) {
  TempDir d;
  copyDemoStation(d.path);
  fs::path config = d.path / "CFIG68c.TRN";
  {
    std::ofstream out(config, std::ios::binary);
    std::string line(1023, 'x');
    for (int i = 0; i < 2048; ++i) out << line << "\n";
  }
  auto size = fs::file_size(config);
  auto began = std::chrono::steady_clock::now();
  TarnRun r =
      runTarn(d.path, "--headless --dir " + d.path.string() + " --com1 none --clock 2026-12-20T14:32:00 --run-for 600");
  double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - began).count();
  EXPECT_EQ(r.status, 1) << r.errors;
  EXPECT_LT(seconds, 30);
  EXPECT_NE(r.errors.find("CFIG68c.TRN not read: " + std::to_string(size) + " bytes"), std::string::npos) << r.errors;
  EXPECT_NE(r.errors.find("fatal run-time error 14"), std::string::npos) << r.errors;
  EXPECT_EQ(fs::file_size(config), size);
  EXPECT_FALSE(fs::exists(d.path / "BAKS" / "BACKUP.BK")) << "nothing of this station to keep yet";
}

TEST(TarnBinary, ScreenSaverCountsFromStartUp) {
  struct Case {
    int seconds;
    bool blanked;
  };
  for (Case c : {Case{2, false}, Case{300, false}, Case{310, true}}) {
    TempDir d;
    copyDemoStation(d.path);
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

// Options take their values as --opt=VALUE as well as --opt VALUE, and the DOS switches stand
// anywhere among them.
TEST(TarnBinary, OptionsTakeTheirValueEitherWay) {
  TempDir d;
  copyDemoStation(d.path);
  fs::path text = d.path / "screen.txt";
  // /XYZ names a configuration the demo station does not have: its first-time questions come. The
  // switch is found among the options even where the environment asks for options first.
  TarnRun r = runTarn(d.path,
                      "--headless --dir=" + d.path.string() + " /XYZ --com1=none --clock=2026-12-20T14:32:00 " +
                          "--run-for=8 --text " + text.string(),
                      "POSIXLY_CORRECT=1 ");
  EXPECT_EQ(r.status, 0) << r.errors;
  EXPECT_NE(readFile(text).find("Enter your radio CALLSIGN ?"), std::string::npos) << readFile(text);

  r = runTarn(d.path, "--version");
  EXPECT_EQ(r.status, 0);
  for (const char* args : {"--clock=2026-02-31T12:00:00", "--run-for=", "--dir", "stray"}) {
    EXPECT_EQ(runTarn(d.path, args).status, 2) << args;
  }
}
