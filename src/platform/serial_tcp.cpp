// A TNC reached over TCP (a networked TNC or tarn-tncsim --tcp). The connection is made without
// blocking, so a refused or silent peer costs start-up at most kConnectTimeoutMs.

#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>

#include "platform/serial_ports.h"
#include "platform/serial_stream.h"

namespace {

constexpr int kConnectTimeoutMs = 2000;

// Connects one address before `deadline`; returns the socket or -1 with `error` set.
int connectBefore(const addrinfo* a, std::chrono::steady_clock::time_point deadline, std::string& error) {
  int fd = socket(a->ai_family, a->ai_socktype | SOCK_NONBLOCK | SOCK_CLOEXEC, a->ai_protocol);
  if (fd < 0) {
    error = std::strerror(errno);
    return -1;
  }
  if (connect(fd, a->ai_addr, a->ai_addrlen) == 0) return fd;
  if (errno != EINPROGRESS) {
    error = std::strerror(errno);
    close(fd);
    return -1;
  }
  for (;;) {
    auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0) {
      error = "no answer within 2 s";
      close(fd);
      return -1;
    }
    pollfd p{fd, POLLOUT, 0};
    int r = poll(&p, 1, static_cast<int>(left.count()));
    if (r < 0 && errno == EINTR) continue;
    if (r <= 0) continue;
    int failure = 0;
    socklen_t length = sizeof failure;
    getsockopt(fd, SOL_SOCKET, SO_ERROR, &failure, &length);
    if (failure == 0) return fd;
    error = std::strerror(failure);
    close(fd);
    return -1;
  }
}

}  // namespace

std::unique_ptr<SerialPort> openTcpPort(const std::string& host, const std::string& service, std::string& error) {
  addrinfo hints{};
  hints.ai_family = AF_UNSPEC;
  hints.ai_socktype = SOCK_STREAM;
  hints.ai_flags = AI_NUMERICSERV;
  addrinfo* found = nullptr;
  int status = getaddrinfo(host.c_str(), service.c_str(), &hints, &found);
  if (status != 0) {
    error = std::string("cannot find ") + host + ": " + gai_strerror(status);
    return nullptr;
  }
  auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(kConnectTimeoutMs);
  int fd = -1;
  for (const addrinfo* a = found; a && fd < 0; a = a->ai_next) fd = connectBefore(a, deadline, error);
  freeaddrinfo(found);
  if (fd < 0) {
    error = "cannot connect to " + host + ":" + service + ": " + error;
    return nullptr;
  }
  int on = 1;
  setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
  return std::make_unique<StreamPort>(fd, true, "tcp:" + host + ":" + service);
}
