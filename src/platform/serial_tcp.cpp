// A TNC reached over TCP (a networked TNC or tarn-tncsim --tcp). The connection is made without
// blocking, so a refused or silent peer costs start-up at most kConnectTimeoutMs; a connection that
// drops later is made again in the background.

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
    error = plainReason(errno);
    return -1;
  }
  if (connect(fd, a->ai_addr, a->ai_addrlen) == 0) return fd;
  if (errno != EINPROGRESS) {
    error = plainReason(errno);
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
    error = plainReason(failure);
    close(fd);
    return -1;
  }
}

// A TCP connection that comes back by itself when the TNC at the other end restarts: a new
// connection to the same address is started without waiting and taken up once it is made.
class TcpPort : public StreamPort {
 public:
  TcpPort(int fd, const sockaddr* address, socklen_t length, std::string description)
      : StreamPort(fd, true, std::move(description)), length_(length) {
    std::memcpy(&address_, address, length);
  }
  ~TcpPort() override {
    if (pending_ >= 0) close(pending_);
  }

 protected:
  void revive() override {
    if (pending_ < 0) {
      startConnect();
      return;
    }
    pollfd p{pending_, POLLOUT, 0};
    if (poll(&p, 1, 0) <= 0) return;
    int failure = 0;
    socklen_t size = sizeof failure;
    getsockopt(pending_, SOL_SOCKET, SO_ERROR, &failure, &size);
    if (failure != 0) {
      close(pending_);
      pending_ = -1;
      return;
    }
    adopt();
  }
  // A connection under way is looked at often; a new attempt waits for its turn.
  double reviveIn() override { return pending_ >= 0 ? 0.05 : retry_.secondsLeft(); }

 private:
  void startConnect() {
    if (!retry_.due()) return;
    pending_ = socket(address_.ss_family, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (pending_ < 0) return;
    if (connect(pending_, reinterpret_cast<sockaddr*>(&address_), length_) == 0) {
      adopt();
    } else if (errno != EINPROGRESS) {
      close(pending_);
      pending_ = -1;
    }
  }

  void adopt() {
    int on = 1;
    setsockopt(pending_, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
    replaceDescriptor(pending_);
    pending_ = -1;
    retry_.reset();
  }

  sockaddr_storage address_{};
  socklen_t length_ = 0;
  int pending_ = -1;
  Backoff retry_;
};

}  // namespace

std::unique_ptr<SerialPort> openTcpPort(const std::string& host, const std::string& service, std::string& error) {
  addrinfo hints{};
  hints.ai_family = AF_UNSPEC;
  hints.ai_socktype = SOCK_STREAM;
  hints.ai_flags = AI_NUMERICSERV;
  addrinfo* found = nullptr;
  int status = getaddrinfo(host.c_str(), service.c_str(), &hints, &found);
  if (status != 0) {
    error = "cannot find the host " + host + " (" + gai_strerror(status) + ")";
    return nullptr;
  }
  auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(kConnectTimeoutMs);
  int fd = -1;
  const addrinfo* connected = nullptr;
  for (const addrinfo* a = found; a && fd < 0; a = a->ai_next) {
    fd = connectBefore(a, deadline, error);
    if (fd >= 0) connected = a;
  }
  if (fd < 0) {
    freeaddrinfo(found);
    return nullptr;
  }
  int on = 1;
  setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
  auto port = std::make_unique<TcpPort>(fd, connected->ai_addr, connected->ai_addrlen, "tcp:" + host + ":" + service);
  freeaddrinfo(found);
  return port;
}
