#pragma once
// Serving one simulated device on a pseudo-terminal (the default: its path is printed, e.g.
// /dev/pts/7, for "--com2 /dev/pts/7") or on a loopback TCP port ("--tcp 8002", then
// "--com2 tcp:127.0.0.1:8002"), until SIGINT or SIGTERM.

#include <functional>
#include <string>
#include <string_view>

// The device as the serve loop sees it.
struct ServedDevice {
  std::function<int()> waiting;                 // bytes it has for the line
  std::function<std::string(int)> read;         // takes up to that many of them
  std::function<void(std::string_view)> write;  // what the station sent
  std::function<void()> tick;                   // after every pass of the loop
  // Seconds until the device has something to do of its own accord; unset, the loop passes about
  // 50 times a second.
  std::function<double()> dueIn = nullptr;
};

// Returns the program's exit status.
int serveDevice(const ServedDevice& device, int tcpPort);
