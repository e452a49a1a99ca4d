// The station left alone: BM_HeadlessIdle runs the demo station headless on the real clock with the TNC simulator on
// COM1 and no traffic, in a child process, and reads from /proc the processor time and the wake-ups (voluntary context
// switches) it has over 20 s once start-up is over.
#include <benchmark/benchmark.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>

#include "../tests/support/demo_station.h"
#include "../tests/support/test_station.h"
#include "bench_stations.h"

namespace {

constexpr double kSettleSeconds = 10;
constexpr double kIdleSeconds = 20;

// Processor seconds the process has used: the scheduler's count in nanoseconds where the kernel
// keeps it, else user and system time in clock ticks.
double cpuSeconds(pid_t pid) {
  std::ifstream schedstat("/proc/" + std::to_string(pid) + "/schedstat");
  double ns = 0;
  if (schedstat >> ns) return ns / 1e9;
  std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
  std::string text((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
  std::istringstream fields(text.substr(text.rfind(')') + 2));
  std::string field;
  double ticks = 0;
  for (int i = 3; fields >> field && i <= 15; ++i) {
    if (i == 14 || i == 15) ticks += std::stod(field);
  }
  return ticks / static_cast<double>(sysconf(_SC_CLK_TCK));
}

long voluntarySwitches(pid_t pid) {
  std::ifstream status("/proc/" + std::to_string(pid) + "/status");
  std::string line;
  while (std::getline(status, line)) {
    if (line.rfind("voluntary_ctxt_switches:", 0) == 0) return std::stol(line.substr(24));
  }
  return 0;
}

[[noreturn]] void runIdleStation(const std::filesystem::path& dir) {
  PlatformOptions options = TestStation::options(dir, "", "VGA", "");
  options.clockStart.reset();  // the real clock
  options.comSpecs[0] = "sim";
  options.runFor = kSettleSeconds + kIdleSeconds + 5;
  Platform platform(options);
  Station st(platform);
  runStationToItsEnd(st);
  _exit(0);
}

void BM_HeadlessIdle(benchmark::State& state) {
  std::filesystem::path dir = TestStation::makeStationDir();
  copyDemoStation(dir);
  double share = 0, wakeups = 0;
  for (auto _ : state) {
    pid_t child = fork();
    if (child == 0) runIdleStation(dir);
    std::this_thread::sleep_for(std::chrono::duration<double>(kSettleSeconds));
    double cpu = cpuSeconds(child);
    long switches = voluntarySwitches(child);
    auto start = std::chrono::steady_clock::now();
    std::this_thread::sleep_for(std::chrono::duration<double>(kIdleSeconds));
    double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    share = (cpuSeconds(child) - cpu) / wall * 100;
    wakeups = static_cast<double>(voluntarySwitches(child) - switches) / wall;
    kill(child, SIGKILL);
    waitpid(child, nullptr, 0);
  }
  std::filesystem::remove_all(dir);
  state.counters["cpu_percent"] = share;
  benchGoal(state, "goal_cpu_percent", 0.2);
  state.counters["wakeups_per_second"] = wakeups;
  benchGoal(state, "goal_wakeups_per_second", 5);
}
BENCHMARK(BM_HeadlessIdle)->Unit(benchmark::kSecond)->Iterations(1)->UseRealTime();

}  // namespace
