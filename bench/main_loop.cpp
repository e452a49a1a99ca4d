// The main loop fed by the in-process TNC simulator replaying 10,000 monitor lines, on the virtual
// clock: how many received lines per second of processor time the loop gets through, and the
// resident memory of the station while it does.
#include "core/main_loop.h"

#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <memory>
#include <string>
#include <vector>

#include "../tests/support/demo_station.h"
#include "../tests/support/test_station.h"
#include "core/startup.h"
#include "tncsim/tnc_simulator.h"

namespace {

constexpr int kLines = 10000;

// The simulator as the station's TNC port, counting the lines it hands over.
class SimulatorPort : public SerialPort {
 public:
  explicit SimulatorPort(TncSimulator& sim) : sim_(sim) {}
  int waiting() override { return sim_.waiting(); }
  std::string read(int maxBytes) override {
    std::string bytes = sim_.read(maxBytes);
    for (char c : bytes) linesRead += c == '\r';
    return bytes;
  }
  void write(std::string_view bytes) override { sim_.write(bytes); }
  int modemControl() override { return 3; }
  void setModemControl(int) override {}
  std::string description() const override { return "sim"; }
  long linesRead = 0;

 private:
  TncSimulator& sim_;
};

// Traffic of the kind a busy channel carries: moving and fixed stations, objects, messages and
// weather, through one or two digipeaters.
std::vector<CaptureStep> busyChannel() {
  const char* lines[] = {
      "W3ABC-9>TARN,WIDE2-1*:@201432z3853.52N/07702.21W>090/045 mobile on the beltway",
      "K3XYZ>TARN,RELAY*,WIDE:!3859.10N/07658.44W-PHG5360 home station",
      "N3QQQ-1>TARN,WIDE1-1,WIDE2*:;HAMFEST *201430z3900.00N/07700.00W/ fairgrounds",
      "WA3WX>TARN,RELAY*:_12201432c220s004g008t041r000p000P000h85b10132wx station",
      "KB3MSG>TARN,WIDE2-2*::W3ABC-9  :see you at the net tonight{12",
      "W3DIG>TARN:!3855.00N/07705.00W#PHG7770 digipeater",
  };
  std::vector<CaptureStep> steps;
  for (int i = 0; i < kLines; ++i) {
    CaptureStep s;
    s.text = lines[i % 6];
    steps.push_back(s);
  }
  return steps;
}

long residentKilobytes() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return usage.ru_maxrss;
}

void BM_MainLoopOnCapture(benchmark::State& state) {
  std::vector<CaptureStep> steps = busyChannel();
  long simulatedSeconds = 0;
  for (auto _ : state) {
    state.PauseTiming();
    auto t = std::make_unique<TestStation>("2026-12-20T14:32:00");
    TncSimulator sim([&] { return t->platform.elapsed(); }, "N0CALL");
    sim.setCapture(steps);
    auto port = std::make_unique<SimulatorPort>(sim);
    SimulatorPort* counter = port.get();
    t->st.ports.tnc = std::move(port);
    double start = t->platform.elapsed();
    state.ResumeTiming();
    while (counter->linesRead < kLines) mainLoopPass(t->st);
    state.PauseTiming();
    simulatedSeconds = static_cast<long>(t->platform.elapsed() - start);
    t.reset();
    state.ResumeTiming();
  }
  state.counters["lines_per_second"] = benchmark::Counter(
      static_cast<double>(kLines) * static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
  state.counters["station_seconds"] = static_cast<double>(simulatedSeconds);
  state.counters["max_rss_kb"] = static_cast<double>(residentKilobytes());
}
BENCHMARK(BM_MainLoopOnCapture)->Unit(benchmark::kMillisecond)->Iterations(3);

// Start-up on the demo station directory, headless, up to the first pass of the main loop:
// configuration, map list, the first map drawn, the simulator port opened.
void BM_StartUpToFirstPass(benchmark::State& state) {
  std::filesystem::path dir = TestStation::makeStationDir();
  copyDemoStation(dir);
  PlatformOptions options = TestStation::options(dir, "2026-12-20T14:32:00", "VGA", "");
  options.comSpecs[0] = "sim";
  for (auto _ : state) {
    Platform platform(options);
    Station st(platform);
    startStation(st, "");
    mainLoopPass(st);
  }
  std::filesystem::remove_all(dir);
}
BENCHMARK(BM_StartUpToFirstPass)->Unit(benchmark::kMillisecond);

}  // namespace
