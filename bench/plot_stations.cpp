// plotAllStations over a full position list of 78 stations (cars with course vectors, objects,
// weather stations, DF bearings, area objects), with dead reckoning on and each station's trail
// (old state, then new) drawn as a changed record is: microseconds per station.
#include <benchmark/benchmark.h>

#include <chrono>
#include <string>

#include "bench_stations.h"
#include "core/station_state.h"
#include "map/plotting.h"
#include "map/projection.h"

namespace {

PlatformOptions options() {
  PlatformOptions o;
  o.headless = true;
  o.clockStart = "2026-12-20T14:32:00";
  o.stationDir = "/tmp";
  o.comSpecs = {"none", "none", "none", "none"};
  return o;
}

void plotStations(Station& st) {
  StationTables& t = st.lists;
  plotAllStations(st);
  for (int i = 1; i <= t.positionCount; ++i) {
    DrwUnit(st, 0, t.positionList[i], t.specialMark[i], "", 0, 2);
    DrwUnit(st, 0, t.positionList[i], t.specialMark[i], "", 0, 1);
  }
}

// The measured work of one iteration, out of line so that a profiler can pick it out
// (valgrind --tool=callgrind --toggle-collect='*plotPass*' with --benchmark_min_time=0.01 counts
// exactly one pass, the warm-up pass before it not counted).
[[gnu::noinline]] void plotPass(Station& st) { plotStations(st); }

void BM_PlotAllStations(benchmark::State& state) {
  Platform platform(options());
  platform.setMode(640, 350, 16);
  platform.setTextRows(25);
  Station st(platform);
  setMapGeometry(st);
  st.map.view.centreLat = 38.5f;
  st.map.view.centreLon = 76.5f;
  st.map.view.scale = 32;
  updateViewFactors(st);
  fillBenchStations(st);
  StationTables& t = st.lists;
  // The station is plotted again and again in the running program (every redraw, every new
  // report): the first pass keeps each symbol's drawing, the measured ones put it down.
  platform.clearScreen();
  plotStations(st);
  double microseconds = 0;
  for (auto _ : state) {
    platform.clearScreen();
    auto start = std::chrono::steady_clock::now();
    plotPass(st);
    microseconds += std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count();
  }
  // Each station is plotted, then drawn as a trail and again as its new state.
  double stations = static_cast<double>(state.iterations()) * (t.positionCount + 1);
  state.counters["us_per_station"] = stations > 0 ? microseconds / stations : 0;
  benchGoal(state, "goal_us_per_station", 1);
}

}  // namespace

BENCHMARK(BM_PlotAllStations)->Unit(benchmark::kMicrosecond);
