// A million monitor lines (the real frames of the shared traffic capture, repeated; a few
// synthetic lines when it is not there) replayed through the TNC simulator on the virtual clock,
// from start-up to the last line: the lines per second of wall time. Nothing is turned off: the
// station writes its beacon logs and track histories (about 2,600 files) as it would on the air.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "../tests/support/demo_station.h"
#include "../tests/support/test_station.h"
#include "bench_stations.h"
#include "tncsim/sim_port.h"
#include "tncsim/tnc_simulator.h"

namespace {

constexpr long kReplayLines = 1000000;

// The real frames of the shared capture (without its comment lines), else a few synthetic ones.
std::vector<std::string> trafficLines() {
  std::vector<std::string> lines;
  std::ifstream in(std::string(TARN_SHARED_DATA) + "/real-traffic-2005.txt", std::ios::binary);
  std::string line;
  while (std::getline(in, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (!line.empty() && line[0] != '#') lines.push_back(line);
  }
  if (lines.empty()) {
    lines = {"W3ABC-9>TARN,WIDE2-1*:@201432z3853.52N/07702.21W>090/045 mobile on the beltway",
             "K3XYZ>TARN,RELAY*,WIDE:!3859.10N/07658.44W-PHG5360 home station",
             "KB3MSG>TARN,WIDE2-2*::W3ABC-9  :see you at the net tonight{12"};
  }
  return lines;
}

// Writes the capture and returns the clock seconds its lines take on the air.
double writeCapture(const std::filesystem::path& path) {
  std::vector<std::string> lines = trafficLines();
  std::ofstream out(path, std::ios::binary);
  double air = 0;
  for (long i = 0; i < kReplayLines; ++i) {
    const std::string& line = lines[static_cast<size_t>(i) % lines.size()];
    out << line << "\n";
    air += airTime(line.size());
  }
  return air;
}

// The replay into the station directory `dir` (made with its SYSTEM/ MAPS/ BAKS/ HSTS/ LOGS/).
void replayInto(benchmark::State& state, const std::filesystem::path& dir) {
  copyDemoStation(dir);
  double air = writeCapture(dir / "CAPTURES" / "MILLION.CAP");
  PlatformOptions options = TestStation::options(dir, "2026-12-20T14:32:00", "VGA", "");
  options.comSpecs[0] = "sim:CAPTURES/MILLION.CAP";
  // The replay starts with start-up; a few seconds more see its last line read.
  options.runFor = air + 30;
  double lost = 0, unfinished = 0;
  for (auto _ : state) {
    Platform platform(options);
    Station st(platform);
    runStationToItsEnd(st);
    // Every line was handed over: none lost to a full output, none left to replay.
    TncSimulator* sim = simulatorOf(st.ports.tnc.get());
    lost = sim ? static_cast<double>(sim->linesLost()) : -1;
    unfinished = sim && sim->secondsToNextOutput() < 1e300 ? 1 : 0;
  }
  state.counters["files_written"] =
      static_cast<double>(std::distance(std::filesystem::directory_iterator(dir / "LOGS"), {}) +
                          std::distance(std::filesystem::directory_iterator(dir / "HSTS"), {}));
  std::filesystem::remove_all(dir);
  state.counters["lines_lost"] = lost;
  state.counters["replay_unfinished"] = unfinished;
  state.counters["lines_per_second"] = benchmark::Counter(
      static_cast<double>(kReplayLines) * static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
  benchGoal(state, "goal_lines_per_second", 500000);
  state.counters["station_days"] = air / 86400;
}

// On the disk of the temporary directory: every beacon log and track history written is synced
// to it, as the station does.
void BM_ReplayMillionLines(benchmark::State& state) { replayInto(state, TestStation::makeStationDir()); }
BENCHMARK(BM_ReplayMillionLines)->Unit(benchmark::kSecond)->Iterations(1)->UseRealTime();

// The same with the station directory in memory (/dev/shm), where a sync waits for no disk: the
// files are written as before, and the difference to the figure above is the time spent waiting
// for the disk.
void BM_ReplayMillionLinesFolderInMemory(benchmark::State& state) {
  std::string pattern = "/dev/shm/tarn-bench-XXXXXX";
  if (!std::filesystem::is_directory("/dev/shm") || !mkdtemp(pattern.data())) {
    state.SkipWithError("no /dev/shm");
    return;
  }
  std::filesystem::path dir(pattern);
  for (const char* sub : {"SYSTEM", "MAPS", "BAKS", "HSTS", "LOGS"}) std::filesystem::create_directories(dir / sub);
  replayInto(state, dir);
}
BENCHMARK(BM_ReplayMillionLinesFolderInMemory)->Unit(benchmark::kSecond)->Iterations(1)->UseRealTime();

}  // namespace
