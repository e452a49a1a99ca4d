// The window's wait: a thread watches the descriptors of a wait and tells the waiting thread when
// one turns readable, so that the window sleeps in its event wait instead of looking at the
// descriptors in short slices. Every wake-up here is far sooner than the 20 s the wait would
// otherwise take.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <functional>
#include <initializer_list>
#include <limits>
#include <mutex>
#include <thread>

#include "platform/sdl/descriptor_watch.h"
#include "platform_fixture.h"

namespace {

using std::chrono::milliseconds;

double secondsSince(std::chrono::steady_clock::time_point start) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

struct Pipe {
  int fds[2] = {-1, -1};
  Pipe() { EXPECT_EQ(pipe2(fds, O_NONBLOCK | O_CLOEXEC), 0); }
  ~Pipe() {
    close(fds[0]);
    close(fds[1]);
  }
  int in() const { return fds[0]; }
  void put() const { EXPECT_EQ(write(fds[1], "x", 1), 1); }
  // Writes a byte `ms` from now; the caller joins the thread.
  std::thread later(int ms) const {
    return std::thread([this, ms] {
      std::this_thread::sleep_for(milliseconds(ms));
      put();
    });
  }
};

// Counts the watch's calls; waitForCall returns false when none came in 20 s.
struct Calls {
  std::mutex mutex;
  std::condition_variable changed;
  int count = 0;
  void call() {
    std::lock_guard<std::mutex> lock(mutex);
    ++count;
    changed.notify_all();
  }
  bool waitForCall(int number) {
    std::unique_lock<std::mutex> lock(mutex);
    return changed.wait_for(lock, std::chrono::seconds(20), [&] { return count >= number; });
  }
};

TEST(DescriptorWatch, CallsWhenAWatchedDescriptorTurnsReadable) {
  Calls calls;
  Pipe a, b, c;
  DescriptorWatch watch([&] { calls.call(); });
  ASSERT_TRUE(watch.running());
  // Bytes that came before the watch began are not missed.
  a.put();
  watch.watch({a.in()});
  EXPECT_TRUE(calls.waitForCall(1));
  // Still unread, they call again once watched again, the same set or not.
  watch.watch({a.in()});
  EXPECT_TRUE(calls.waitForCall(2));
  // The set changes while the thread is polling the one before.
  watch.watch({b.in()});
  watch.watch({c.in()});
  std::thread writer = c.later(50);
  EXPECT_TRUE(calls.waitForCall(3));
  writer.join();
  watch.watch({b.in(), c.in()});
  EXPECT_TRUE(calls.waitForCall(4)) << "c is still readable";
}

// A thread stopped while it polls a descriptor that never turns readable ends at once.
TEST(DescriptorWatch, EndsWhileWatching) {
  Pipe a;
  auto start = std::chrono::steady_clock::now();
  {
    DescriptorWatch watch([] {});
    watch.watch({a.in()});
  }
  EXPECT_LT(secondsSince(start), 10);
}

// A port whose input comes down a pipe.
class PipePort : public SerialPort {
 public:
  int waiting() override { return 0; }
  std::string read(int) override { return ""; }
  void write(std::string_view) override {}
  int modemControl() override { return 3; }
  void setModemControl(int) override {}
  std::string description() const override { return "pipe"; }
  PortWake wake() override { return {pipe.in(), std::numeric_limits<double>::infinity(), false}; }
  Pipe pipe;
};

// The window backend itself under SDL's dummy video driver (skipped where the program is built
// without a window).
std::unique_ptr<Platform> windowPlatform(const TempDir& dir) {
  setenv("SDL_VIDEODRIVER", "dummy", 1);
  setenv("SDL_AUDIODRIVER", "dummy", 1);
  if (!std::getenv("DISPLAY")) setenv("DISPLAY", ":0", 1);
  PlatformOptions o = headlessOptions(dir.path);
  o.headless = false;
  o.clockStart.reset();
  return std::make_unique<Platform>(o);
}

bool readable(int fd) {
  pollfd p{fd, POLLIN, 0};
  return ::poll(&p, 1, 0) > 0;
}

// Waits as the program does, again after each other event the window has, until `done` or 10 s;
// how many waits it took.
int waitUntil(Platform& p, std::initializer_list<SerialPort*> ports, const std::function<bool()>& done) {
  auto start = std::chrono::steady_clock::now();
  int waits = 0;
  while (!done() && secondsSince(start) < 10) {
    p.waitForInput(0.01, 20, ports);
    ++waits;
  }
  return waits;
}

TEST(WindowWait, EndsOnPortDataWhateverPortsTheWaitBeforeWatchedAndOnAQuitSignal) {
  TempDir dir;
  std::unique_ptr<Platform> p = windowPlatform(dir);
  if (p->headless()) GTEST_SKIP() << "no window backend in this build";
  PipePort first, second;
  std::thread writer = first.pipe.later(50);
  auto start = std::chrono::steady_clock::now();
  waitUntil(*p, {&first}, [&] { return readable(first.pipe.in()); });
  EXPECT_LT(secondsSince(start), 10);
  writer.join();
  // Now the other port: the first one's bytes, still unread, do not end its waits.
  writer = second.pipe.later(300);
  start = std::chrono::steady_clock::now();
  int waits = waitUntil(*p, {&second}, [&] { return readable(second.pipe.in()); });
  EXPECT_LT(secondsSince(start), 10);
  EXPECT_LT(waits, 5);
  writer.join();
  std::thread signaller([] {
    std::this_thread::sleep_for(milliseconds(50));
    kill(getpid(), SIGTERM);
  });
  start = std::chrono::steady_clock::now();
  waitUntil(*p, {}, [&] { return p->quitRequested(); });
  signaller.join();
  EXPECT_LT(secondsSince(start), 10);
  EXPECT_TRUE(p->quitRequested());
}

}  // namespace
