// The main loop's waits: on the virtual clock the passes that would find nothing are skipped and the
// run lands on the very ticks the pass-by-pass run reaches; on the real clock a wait ends at once
// when a port has data, a key or a quit signal comes, and a due timer is not waited past.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <stdlib.h>
#include <unistd.h>

#include <chrono>
#include <limits>
#include <memory>
#include <thread>

#include "core/main_loop.h"
#include "core/recovery.h"
#include "stations/table_invariants.h"
#include "support/recording_port.h"
#include "support/sim_station.h"

namespace {

// Traffic with gaps shorter and longer than the housekeeping period, the last line marking the end.
std::vector<CaptureStep> gappyCapture() {
  std::vector<CaptureStep> steps;
  auto line = [&](const std::string& text) { steps.push_back({CaptureStep::Line, text, 0}); };
  auto wait = [&](double seconds) { steps.push_back({CaptureStep::Wait, "", seconds}); };
  line("K3ABC>TARN,RELAY*:!3859.10N/07658.44W-home station");
  wait(0.37);
  line("W3XYZ-9>TARN,WIDE2-1*:@201432z3853.52N/07702.21W>090/045 mobile");
  line("N3QQQ>TARN:;HAMFEST  *201430z3900.00N/07700.00W/ fairgrounds");
  wait(7.3);
  line("KB3MSG>TARN,WIDE2-2*::W1ABC    :see you at the net tonight{12");
  wait(31.05);
  line("WA3WX>TARN,RELAY*:_12201432c220s004g008t041r000p000P000h85b10132wx station");
  wait(2.21);
  line("W3DIG>TARN:!3855.00N/07705.00W#PHG7770 digipeater");
  wait(64.4);
  line("ZZ9END>TARN:>end of the traffic");
  return steps;
}

struct RunResult {
  std::vector<PortEvent> events;
  std::string screen;
  double elapsed = 0;  // after the turn that read the last line (a skipping turn runs on past it)
  long turns = 0;
};

// Runs the station on the traffic until it has read the last line, either turn by turn as the
// program does or pass by pass, each pass taking its step.
RunResult runOnTraffic(bool skipping) {
  SimStation s("W1ABC", "{wait 4.5}P{wait 11.2}L{wait 40}A");
  s.sim().setCapture(gappyCapture());
  auto port = std::make_unique<RecordingPort>(std::move(s.st.ports.tnc), s.platform);
  RecordingPort* recorder = port.get();
  s.st.ports.tnc = std::move(port);
  RunResult r;
  auto ended = [&] {
    for (const PortEvent& e : recorder->events) {
      if (e.what == 'r' && e.bytes.find("ZZ9END") != std::string::npos) return true;
    }
    return false;
  };
  while (!ended() && s.platform.elapsed() < 600) {
    if (skipping) {
      mainLoopTurn(s.st);
    } else {
      runTrapped(s.st, [&] { mainLoopPass(s.st); });
      checkTableInvariants(s.st);
    }
    ++r.turns;
  }
  r.events = recorder->events;
  r.screen = s.platform.visibleText();
  r.elapsed = s.platform.elapsed();
  return r;
}

}  // namespace

TEST(VirtualClock, SkippedPassesLandOnTheSameTicks) {
  RunResult stepped = runOnTraffic(false);
  RunResult skipped = runOnTraffic(true);
  ASSERT_GT(stepped.elapsed, 100);
  EXPECT_LT(stepped.elapsed, 600);
  ASSERT_EQ(skipped.events.size(), stepped.events.size());
  for (size_t i = 0; i < stepped.events.size(); ++i) {
    // The times exactly: the same steps added in the same order.
    EXPECT_EQ(skipped.events[i], stepped.events[i]) << "event " << i << " at " << stepped.events[i].at;
  }
  EXPECT_EQ(skipped.screen, stepped.screen);
  // Most of the run was idle: far fewer turns than 10-ms passes.
  EXPECT_LT(skipped.turns * 10, stepped.turns);
}

namespace {

// A port whose input comes through a pipe, as a serial device's does through its descriptor.
class PipePort : public SerialPort {
 public:
  PipePort() {
    if (pipe(fds_) != 0) fds_[0] = fds_[1] = -1;
  }
  ~PipePort() override {
    for (int fd : fds_) {
      if (fd >= 0) close(fd);
    }
  }
  int waiting() override { return 0; }
  std::string read(int) override { return ""; }
  void write(std::string_view bytes) override { EXPECT_EQ(::write(fds_[1], bytes.data(), bytes.size()), 1); }
  int modemControl() override { return 3; }
  void setModemControl(int) override {}
  std::string description() const override { return "pipe"; }
  PortWake wake() override { return {fds_[0], std::numeric_limits<double>::infinity(), false}; }

 private:
  int fds_[2];
};

PlatformOptions realClockOptions(const std::string& keys = "") {
  PlatformOptions o;
  o.comSpecs = {"none", "none", "none", "none"};
  o.stationDir = std::filesystem::temp_directory_path().string();
  o.headless = true;
  o.keys = keys;
  return o;
}

struct TempStationDir {
  std::filesystem::path path = TestStation::makeStationDir();
  ~TempStationDir() {
    std::error_code ignored;
    std::filesystem::remove_all(path, ignored);
  }
};

double secondsSince(std::chrono::steady_clock::time_point start) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

}  // namespace

// Each wake-up is far sooner than the 20 s the wait would otherwise take.
TEST(RealClockWait, EndsOnPortDataKeysAndQuitSignals) {
  {
    Platform p(realClockOptions());
    PipePort port;
    std::thread writer([&] {
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
      port.write("x");
    });
    auto start = std::chrono::steady_clock::now();
    p.waitForInput(0.01, 20, {&port});
    writer.join();
    EXPECT_LT(secondsSince(start), 10);
  }
  {
    Platform p(realClockOptions("{wait 0.2}K"));
    auto start = std::chrono::steady_clock::now();
    p.waitForInput(0.01, 20, {});
    EXPECT_GE(p.elapsed(), 0.2);
    EXPECT_LT(secondsSince(start), 10);
    EXPECT_EQ(p.inkey(), "K");
  }
  {
    Platform p(realClockOptions());
    std::thread signaller([] {
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
      kill(getpid(), SIGTERM);
    });
    auto start = std::chrono::steady_clock::now();
    p.waitForInput(0.01, 20, {});
    signaller.join();
    EXPECT_LT(secondsSince(start), 10);
    EXPECT_TRUE(p.quitRequested());
  }
}

TEST(RealClockWait, MainLoopWaitEndsWhenTheNextPassHasWork) {
  Platform p(realClockOptions());
  double due = p.elapsed() + 0.3;
  // Not before the moment the timer falls due (the pass would find nothing yet), nor long after.
  p.idle(0.01, {}, [&] { return std::max(due - p.elapsed(), 0.0); });
  EXPECT_GE(p.elapsed(), due);
  EXPECT_LT(p.elapsed(), 10);
}

// Bytes that came but are not read yet wake one wait, not every wait after it: the station would
// spin while it leaves them (a TNC dialogue, a mode that does not read the TNC).
TEST(RealClockWait, ADevicePortWakesTheWaitForNewBytesOnly) {
  int master = posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
  ASSERT_GE(master, 0);
  ASSERT_EQ(grantpt(master), 0);
  ASSERT_EQ(unlockpt(master), 0);
  PlatformOptions options = realClockOptions();
  options.comSpecs[0] = ptsname(master);
  Platform p(options);
  std::string error;
  std::unique_ptr<SerialPort> port = p.openComPort(1, 9600, true, error);
  ASSERT_TRUE(port) << error;
  std::string line = "K3ABC>TARN,RELAY*:!3859.12N/07701.23W-Home\r\n";
  ASSERT_EQ(::write(master, line.data(), line.size()), static_cast<ssize_t>(line.size()));
  auto start = std::chrono::steady_clock::now();
  p.waitForInput(0.01, 20, {port.get()});
  EXPECT_LT(secondsSince(start), 10);
  start = std::chrono::steady_clock::now();
  p.waitForInput(0.01, 0.3, {port.get()});
  EXPECT_GE(secondsSince(start), 0.29);
  EXPECT_EQ(port->waiting(), static_cast<int>(line.size()));
  port.reset();
  close(master);
}

// The idle station sleeps until its housekeeping is due, but a line the TNC sends meanwhile is
// taken when it comes, not at the housekeeping.
TEST(RealClockWait, IdleMainLoopTakesALineWhenItComes) {
  int master = posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
  ASSERT_GE(master, 0);
  ASSERT_EQ(grantpt(master), 0);
  ASSERT_EQ(unlockpt(master), 0);
  TempStationDir dir;
  PlatformOptions options = realClockOptions();
  options.stationDir = dir.path.string();
  options.comSpecs[0] = ptsname(master);
  Platform p(options);
  Station st(p);
  probeDisplay(st);
  setMapGeometry(st);
  initDefaults(st, "");
  std::string error;
  st.ports.tnc = p.openComPort(1, 9600, true, error);
  ASSERT_TRUE(st.ports.tnc) << error;
  st.ports.tncUp = true;
  st.loop.lastHousekeeping = p.timer();  // the next housekeeping is 5 s away
  std::string line = "K3ABC>TARN,RELAY*:!3859.12N/07701.23W-Home\r\n";
  std::thread tnc([&] {
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    EXPECT_EQ(::write(master, line.data(), line.size()), static_cast<ssize_t>(line.size()));
  });
  auto start = std::chrono::steady_clock::now();
  while (st.loop.rawLineHistory[0].empty() && secondsSince(start) < 20) mainLoopPass(st);
  tnc.join();
  EXPECT_EQ(st.loop.rawLineHistory[0], "K3ABC>TARN,RELAY*:!3859.12N/07701.23W-Home");
  EXPECT_LT(secondsSince(start), 3);
  st.ports.tnc.reset();
  close(master);
}
