#pragma once
// A thread that watches descriptors for the window's wait. The window's event wait cannot wait on
// descriptors, so this thread polls them and tells the waiting thread (through `ready`, which the
// window backend makes post an event) when one turns readable; the wait then sleeps until a key, a
// readable descriptor or its time. No SDL here: tests drive it with a plain callback.
//
// The thread only polls and calls `ready`; reading the descriptors is left to whoever waits.
// `ready` runs on the watching thread and must be safe to call there.
//
// Invariants: `ready` is called at most once per watch() (a descriptor that stays readable does
// not make the thread spin); a descriptor readable when watch() is called, or at any moment after
// it, leads to a call; the thread ends when the watch is destroyed.

#include <functional>
#include <mutex>
#include <thread>
#include <vector>

class DescriptorWatch {
 public:
  explicit DescriptorWatch(std::function<void()> ready);
  ~DescriptorWatch();
  DescriptorWatch(const DescriptorWatch&) = delete;
  DescriptorWatch& operator=(const DescriptorWatch&) = delete;

  // False when the thread or its wake pipe could not be made (the caller then waits its own way).
  bool running() const { return thread_.joinable(); }
  // Watches `descriptors` from now on in place of those watched before, and calls `ready` once
  // when one of them is readable (at once when one already is). Costs nothing when the same set is
  // already watched and `ready` has not been called since.
  void watch(const std::vector<int>& descriptors);

 private:
  void run();
  void wakeThread();

  std::function<void()> ready_;
  int wakePipe_[2] = {-1, -1};
  std::mutex mutex_;
  // Guarded by mutex_: the set, whether it is watched (false once `ready` was called for it), which
  // watch() call it came from, and the end.
  std::vector<int> descriptors_;
  bool armed_ = false;
  unsigned long generation_ = 0;
  bool stop_ = false;
  std::thread thread_;
};
