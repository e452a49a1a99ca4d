// Plotting over a full position list of 78 stations (cars with course vectors, objects, weather
// stations, DF bearings, area objects), with dead reckoning on: a new report for a station draws
// its old state as a trail and then its new state, the figure the goal is set for; a redraw plots
// every station once. Microseconds per station for each.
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

void drawReports(Station& st) {
  StationTables& t = st.lists;
  for (int i = 1; i <= t.positionCount; ++i) {
    DrwUnit(st, 0, t.positionList[i], t.specialMark[i], "", 0, 2);
    DrwUnit(st, 0, t.positionList[i], t.specialMark[i], "", 0, 1);
  }
}

// The measured work, out of line so that a profiler can pick it out: valgrind --tool=callgrind
// --toggle-collect='*reportPass*' --benchmark_filter=BM_PlotOneStation --benchmark_min_time=0.01
// counts the trail and new state of every station, '*plotPass*' with BM_PlotAllStations a plot of
// every station followed by that; divide by the calls (callgrind_annotate --inclusive=yes shows
// them), the warm-up pass not among them.
[[gnu::noinline]] void reportPass(Station& st) { drawReports(st); }
[[gnu::noinline]] void plotPass(Station& st) {
  plotAllStations(st);
  drawReports(st);
}

Platform& mapScreen(Platform& platform) {
  platform.setMode(640, 350, 16);
  platform.setTextRows(25);
  return platform;
}

struct PlotBench {
  Platform platform;
  Station st;
  PlotBench() : platform(options()), st(mapScreen(platform)) {
    setMapGeometry(st);
    st.map.view.centreLat = 38.5f;
    st.map.view.centreLon = 76.5f;
    st.map.view.scale = 32;
    updateViewFactors(st);
    fillBenchStations(st);
    // The station is plotted again and again in the running program (every redraw, every new
    // report): the first pass keeps each symbol's drawing, the measured ones put it down.
    platform.clearScreen();
    plotAllStations(st);
    drawReports(st);
  }
};

double elapsedMicroseconds(std::chrono::steady_clock::time_point start) {
  return std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count();
}

// A new report for one station: its trail, then its new symbol, on the plotted map.
void BM_PlotOneStation(benchmark::State& state) {
  PlotBench b;
  double microseconds = 0;
  for (auto _ : state) {
    b.platform.clearScreen();
    plotAllStations(b.st);
    auto start = std::chrono::steady_clock::now();
    reportPass(b.st);
    microseconds += elapsedMicroseconds(start);
  }
  double stations = static_cast<double>(state.iterations()) * b.st.lists.positionCount;
  state.counters["us_per_station"] = stations > 0 ? microseconds / stations : 0;
  benchGoal(state, "goal_us_per_station", 1);
}

// Every station plotted (the own station among them), then each drawn as a trail and again as its
// new state: the three drawings a station gets when the map is redrawn and a report comes in.
void BM_PlotAllStations(benchmark::State& state) {
  PlotBench b;
  double microseconds = 0;
  for (auto _ : state) {
    b.platform.clearScreen();
    auto start = std::chrono::steady_clock::now();
    plotPass(b.st);
    microseconds += elapsedMicroseconds(start);
  }
  double stations = static_cast<double>(state.iterations()) * (b.st.lists.positionCount + 1);
  state.counters["us_per_station"] = stations > 0 ? microseconds / stations : 0;
}

}  // namespace

BENCHMARK(BM_PlotOneStation)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PlotAllStations)->Unit(benchmark::kMicrosecond);
