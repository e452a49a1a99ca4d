// The descriptor-watching thread of the window's wait.

#include "platform/sdl/descriptor_watch.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>

DescriptorWatch::DescriptorWatch(std::function<void()> ready) : ready_(std::move(ready)) {
  if (pipe2(wakePipe_, O_NONBLOCK | O_CLOEXEC) != 0) {
    wakePipe_[0] = wakePipe_[1] = -1;
    return;
  }
  // The quit signals are taken by the program's own thread; this one only polls.
  sigset_t blocked, before;
  sigemptyset(&blocked);
  sigaddset(&blocked, SIGINT);
  sigaddset(&blocked, SIGTERM);
  sigaddset(&blocked, SIGHUP);
  pthread_sigmask(SIG_BLOCK, &blocked, &before);
  try {
    thread_ = std::thread([this] { run(); });
  } catch (const std::system_error&) {
    // No thread: running() says so.
  }
  pthread_sigmask(SIG_SETMASK, &before, nullptr);
}

DescriptorWatch::~DescriptorWatch() {
  if (thread_.joinable()) {
    {
      std::lock_guard<std::mutex> lock(mutex_);
      stop_ = true;
    }
    wakeThread();
    thread_.join();
  }
  for (int fd : wakePipe_) {
    if (fd >= 0) close(fd);
  }
}

void DescriptorWatch::watch(const std::vector<int>& descriptors) {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    if (armed_ && descriptors == descriptors_) return;
    descriptors_ = descriptors;
    armed_ = true;
    ++generation_;
  }
  wakeThread();
}

void DescriptorWatch::wakeThread() {
  ssize_t ignored = write(wakePipe_[1], "w", 1);  // a full pipe already wakes it
  (void)ignored;
}

void DescriptorWatch::run() {
  std::vector<pollfd> polled;
  for (;;) {
    unsigned long generation = 0;
    polled.assign(1, {wakePipe_[0], POLLIN, 0});
    {
      std::lock_guard<std::mutex> lock(mutex_);
      if (stop_) return;
      generation = generation_;
      if (armed_) {
        for (int fd : descriptors_) polled.push_back({fd, POLLIN, 0});
      }
    }
    int polledCount = ::poll(polled.data(), polled.size(), -1);
    if (polledCount < 0 && errno == EINTR) continue;
    if (polled[0].revents) {
      char bytes[64];
      while (read(wakePipe_[0], bytes, sizeof bytes) > 0) {
      }
    }
    // A poll that fails otherwise ends the wait, which then looks for itself.
    bool readable = polledCount < 0;
    // Hang-up, error or a closed descriptor count too: the waiting thread finds out what it is.
    for (size_t i = 1; i < polled.size(); ++i) readable = readable || polled[i].revents != 0;
    if (!readable) continue;
    bool call = false;
    {
      std::lock_guard<std::mutex> lock(mutex_);
      // A set changed meanwhile is polled afresh: its own descriptors decide.
      if (armed_ && generation == generation_) {
        armed_ = false;
        call = true;
      }
    }
    if (call) ready_();
  }
}
