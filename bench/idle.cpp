// The station left alone: BM_HeadlessIdle runs the demo station headless on the real clock with the TNC simulator on
// COM1 and no traffic, BM_WindowIdleWithPort in its window with COM1 on a silent TCP connection, each in a child
// process, and reads from /proc the processor time and the wake-ups (voluntary context switches) of all its threads
// over 20 s once start-up is over.
#include <arpa/inet.h>
#include <benchmark/benchmark.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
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

// Processor seconds a thread has used: the scheduler's count in nanoseconds where the kernel
// keeps it, else user and system time in clock ticks.
double cpuSeconds(const std::filesystem::path& task) {
  std::ifstream schedstat(task / "schedstat");
  double ns = 0;
  if (schedstat >> ns) return ns / 1e9;
  std::ifstream stat(task / "stat");
  std::string text((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
  std::istringstream fields(text.substr(text.rfind(')') + 2));
  std::string field;
  double ticks = 0;
  for (int i = 3; fields >> field && i <= 15; ++i) {
    if (i == 14 || i == 15) ticks += std::stod(field);
  }
  return ticks / static_cast<double>(sysconf(_SC_CLK_TCK));
}

long voluntarySwitches(const std::filesystem::path& task) {
  std::ifstream status(task / "status");
  std::string line;
  while (std::getline(status, line)) {
    if (line.rfind("voluntary_ctxt_switches:", 0) == 0) return std::stol(line.substr(24));
  }
  return 0;
}

// The processor seconds and wake-ups of all the process's threads (the window's has more than one).
struct Usage {
  double cpu = 0;
  long switches = 0;
};

Usage usage(pid_t pid) {
  Usage u;
  std::error_code ignored;
  for (const auto& task : std::filesystem::directory_iterator("/proc/" + std::to_string(pid) + "/task", ignored)) {
    u.cpu += cpuSeconds(task.path());
    u.switches += voluntarySwitches(task.path());
  }
  return u;
}

[[noreturn]] void runIdleStation(const std::filesystem::path& dir, const std::string& tncPort, bool window) {
  PlatformOptions options = TestStation::options(dir, "", "VGA", "");
  options.clockStart.reset();  // the real clock
  options.headless = !window;
  options.comSpecs[0] = tncPort;
  options.runFor = kSettleSeconds + kIdleSeconds + 5;
  Platform platform(options);
  Station st(platform);
  runStationToItsEnd(st);
  _exit(0);
}

// Runs the idle demo station in a child and reports its share of a core and its wake-ups a
// second against the goals.
void measureIdle(benchmark::State& state, const std::string& tncPort, bool window, double cpuGoal, double wakeupGoal) {
  std::filesystem::path dir = TestStation::makeStationDir();
  copyDemoStation(dir);
  double share = 0, wakeups = 0;
  for (auto _ : state) {
    pid_t child = fork();
    if (child == 0) runIdleStation(dir, tncPort, window);
    std::this_thread::sleep_for(std::chrono::duration<double>(kSettleSeconds));
    Usage before = usage(child);
    auto start = std::chrono::steady_clock::now();
    std::this_thread::sleep_for(std::chrono::duration<double>(kIdleSeconds));
    double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    Usage after = usage(child);
    share = (after.cpu - before.cpu) / wall * 100;
    wakeups = static_cast<double>(after.switches - before.switches) / wall;
    kill(child, SIGKILL);
    waitpid(child, nullptr, 0);
  }
  std::filesystem::remove_all(dir);
  state.counters["cpu_percent"] = share;
  benchGoal(state, "goal_cpu_percent", cpuGoal);
  state.counters["wakeups_per_second"] = wakeups;
  benchGoal(state, "goal_wakeups_per_second", wakeupGoal);
}

void BM_HeadlessIdle(benchmark::State& state) { measureIdle(state, "sim", false, 0.2, 5); }
BENCHMARK(BM_HeadlessIdle)->Unit(benchmark::kSecond)->Iterations(1)->UseRealTime();

// The window with its TNC on a TCP connection that stays silent: a port with a real descriptor.
// Needs a display (run under xvfb-run).
void BM_WindowIdleWithPort(benchmark::State& state) {
  const char* display = std::getenv("DISPLAY");
  if (!display || !*display) {
    state.SkipWithError("no display: run under xvfb-run");
    for (auto _ : state) {
    }
    return;
  }
  // The kernel completes the connection into the listener's queue: nobody needs to accept it.
  int listener = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t length = sizeof address;
  if (listener < 0 || bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
      listen(listener, 1) != 0 || getsockname(listener, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
    state.SkipWithError("cannot listen on a loopback port");
    for (auto _ : state) {
    }
    if (listener >= 0) close(listener);
    return;
  }
  measureIdle(state, "tcp:127.0.0.1:" + std::to_string(ntohs(address.sin_port)), true, 0.5, 5);
  close(listener);
}
BENCHMARK(BM_WindowIdleWithPort)->Unit(benchmark::kSecond)->Iterations(1)->UseRealTime();

}  // namespace
