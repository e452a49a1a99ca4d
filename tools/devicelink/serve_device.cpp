// The serve loop of the device simulators.

#include "devicelink/serve_device.h"

#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <string>

#include "devicelink/device_link.h"

namespace {

// Milliseconds a pass of the serve loop waits for the station or a signal.
int passTimeout(const ServedDevice& device) {
  if (!device.dueIn) return 20;
  double due = device.dueIn();
  // Bringing the device up to its clock may have given it output this very moment.
  if (device.waiting() > 0) return 0;
  return static_cast<int>(std::ceil(std::clamp(due, 0.0, 60.0) * 1000));
}

// Serves `fd` until it goes away (false) or a signal ends the program (true).
bool serve(const ServedDevice& device, int fd, int signals, bool isTerminal) {
  char buffer[4096];
  for (;;) {
    pollfd p[2] = {{fd, POLLIN, 0}, {signals, POLLIN, 0}};
    poll(p, 2, passTimeout(device));
    if (p[1].revents & POLLIN) return true;
    if (p[0].revents & POLLIN) {
      ssize_t n = read(fd, buffer, sizeof buffer);
      if (n > 0) device.write(std::string_view(buffer, static_cast<size_t>(n)));
      if (n == 0 && !isTerminal) return false;
      if (n < 0 && errno != EAGAIN && errno != EINTR && errno != EIO) return false;
    } else if (!isTerminal && (p[0].revents & (POLLHUP | POLLERR))) {
      return false;
    }
    int waiting = device.waiting();
    if (waiting > 0 && !writeAll(fd, device.read(waiting)) && !isTerminal) return false;
    device.tick();
  }
}

}  // namespace

int serveDevice(const ServedDevice& device, int tcpPort) {
  int signals = signalDescriptor();
  if (tcpPort < 0) {
    std::string path;
    int slave = -1;
    int master = openTerminal(path, slave);
    if (master < 0) {
      std::fprintf(stderr, "cannot open a pseudo-terminal\n");
      return 2;
    }
    std::printf("%s\n", path.c_str());
    std::fflush(stdout);
    serve(device, master, signals, true);
    close(slave);
    close(master);
    return 0;
  }
  int port = 0;
  int listener = openListener(tcpPort, port);
  if (listener < 0) {
    std::fprintf(stderr, "cannot listen on that TCP port\n");
    return 2;
  }
  std::printf("listening on 127.0.0.1:%d\n", port);
  std::fflush(stdout);
  for (;;) {
    pollfd p[2] = {{listener, POLLIN, 0}, {signals, POLLIN, 0}};
    poll(p, 2, -1);
    if (p[1].revents & POLLIN) break;
    int client = accept4(listener, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
    if (client < 0) continue;
    device.read(device.waiting());  // what the device said while nobody listened is gone
    bool ended = serve(device, client, signals, false);
    close(client);
    if (ended) break;
  }
  close(listener);
  return 0;
}
