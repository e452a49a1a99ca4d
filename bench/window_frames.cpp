// The window on a real display (run under xvfb-run where there is none; without a display every
// figure is skipped): the processor share of a window left idle on a drawn screen and at a
// prompt with its blinking cursor, the rows sent for a change of a few cells, and the processor
// time of one frame of a few cells and of a whole page. The time of the display server itself is
// not counted.
#include <benchmark/benchmark.h>

#include <chrono>
#include <ctime>
#include <string>
#include <thread>

#include "bench_stations.h"
#include "platform/platform.h"

namespace {

PlatformOptions windowOptions() {
  PlatformOptions o;
  o.stationDir = "/tmp";
  o.comSpecs = {"none", "none", "none", "none"};
  return o;
}

double processSeconds() {
  timespec t{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

// A screen of the usual kind: lines over the map area, a few text rows, then shown once.
void drawScreen(Platform& p) {
  for (int i = 0; i < 40; ++i) p.line(i * 16, 20, 639 - i * 7, 320, 1 + i % 15);
  p.printAt(1, 1, " Rng  64 Nmiles      At 1432  ToGo:B1 P1", 15, 4);
  p.printAt(24, 1, "Enter CALLSIGN or [GridSquare", 15, 0);
  p.sleep(0.1);
}

bool openWindow(benchmark::State& state, Platform& p) {
  if (!p.headless()) return true;
  state.SkipWithError("no display: run under xvfb-run to measure the window");
  return false;
}

// Arg 0: idle on the drawn screen; 1: idle at a prompt, its cursor blinking.
void BM_WindowIdle(benchmark::State& state) {
  Platform p(windowOptions());
  if (!openWindow(state, p)) return;
  drawScreen(p);
  if (state.range(0) == 1) {
    p.locate(24, 30);
    p.showTextCursor(true);
  }
  double cpu = 0, wall = 0;
  long frames = 0, rows = 0;
  for (auto _ : state) {
    Platform::FrameCounts before = p.framesPresented();
    double cpuStart = processSeconds();
    auto start = std::chrono::steady_clock::now();
    p.sleep(3);
    cpu += processSeconds() - cpuStart;
    wall += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    frames += p.framesPresented().frames - before.frames;
    rows += p.framesPresented().rows - before.rows;
  }
  state.counters["cpu_percent"] = wall > 0 ? 100 * cpu / wall : 0;
  benchGoal(state, "goal_cpu_percent", 0.5);
  state.counters["frames_per_second"] = wall > 0 ? frames / wall : 0;
  state.counters["rows_per_frame"] = frames ? static_cast<double>(rows) / frames : 0;
}
BENCHMARK(BM_WindowIdle)->Arg(0)->Arg(1)->Iterations(1)->Unit(benchmark::kSecond);

// One frame after `change` drew into the page: the processor time of presenting it, and the rows
// it carried against the rows that were drawn into.
template <typename Change>
void measureFrames(benchmark::State& state, int rowsDrawn, Change change) {
  Platform p(windowOptions());
  if (!openWindow(state, p)) return;
  drawScreen(p);
  long n = 0, frames = 0, rows = 0;
  for (auto _ : state) {
    change(p, n++);
    std::this_thread::sleep_for(std::chrono::milliseconds(17));  // the next frame is due
    Platform::FrameCounts before = p.framesPresented();
    double cpuStart = processSeconds();
    p.poll();
    state.SetIterationTime(processSeconds() - cpuStart);
    frames += p.framesPresented().frames - before.frames;
    rows += p.framesPresented().rows - before.rows;
  }
  state.counters["rows_per_frame"] = frames ? static_cast<double>(rows) / frames : 0;
  benchGoal(state, "goal_most_rows_per_frame", rowsDrawn);
}

void BM_WindowFrameFewCells(benchmark::State& state) {
  measureFrames(state, 14, [](Platform& p, long n) { p.printAt(12, 30, n % 2 ? "K3XYZ" : "W3ABC", 14, 1); });
}
BENCHMARK(BM_WindowFrameFewCells)->UseManualTime()->Iterations(200)->Unit(benchmark::kMicrosecond);

void BM_WindowFrameWholePage(benchmark::State& state) {
  measureFrames(state, 350, [](Platform& p, long n) { p.fillBox(0, 0, 639, 349, n % 2 ? 1 : 2); });
}
BENCHMARK(BM_WindowFrameWholePage)->UseManualTime()->Iterations(100)->Unit(benchmark::kMicrosecond);

}  // namespace
