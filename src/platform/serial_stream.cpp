// Reading and writing a non-blocking descriptor without ever holding the station up for long.

#include "platform/serial_stream.h"

#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstring>

namespace {

constexpr int kWriteWaitMs = 1000;  // a device that takes nothing for this long loses the rest

}  // namespace

std::string plainReason(int errorNumber) {
  switch (errorNumber) {
    case ENOENT:
    case ENODEV:
    case ENXIO:
      return "no such device";
    case EACCES:
    case EPERM:
      return "permission denied (join the dialout group)";
    case EBUSY:
    case EWOULDBLOCK:
      return "in use by another program";
    case ECONNREFUSED:
      return "connection refused";
    case ECONNRESET:
    case EPIPE:
      return "connection closed";
    case ETIMEDOUT:
      return "no answer";
    case EHOSTUNREACH:
    case ENETUNREACH:
      return "network unreachable";
    case EIO:
      return "device error (unplugged?)";
    default:
      break;
  }
  std::string text = std::strerror(errorNumber);
  if (!text.empty()) text[0] = static_cast<char>(std::tolower(static_cast<unsigned char>(text[0])));
  return text;
}

StreamPort::~StreamPort() {
  if (fd_ >= 0) close(fd_);
}

void StreamPort::receive() {
  char chunk[4096];
  while (!broken_ && received_.size() < kReceiveLimit) {
    size_t room = std::min(sizeof chunk, kReceiveLimit - received_.size());
    ssize_t n = ::read(fd_, chunk, room);
    if (n > 0) {
      received_.append(chunk, static_cast<size_t>(n));
      continue;
    }
    if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) return;
    if (n == 0 && !isSocket_) return;  // a terminal read with nothing there gives 0, not an end
    if (n < 0 && errno == EINTR) continue;
    // The peer closed the connection, or a device error (unplugged).
    breakOff(n == 0 ? "connection closed" : plainReason(errno));
  }
}

void StreamPort::breakOff(std::string why) {
  broken_ = true;
  trouble_ = std::move(why);
}

void StreamPort::replaceDescriptor(int fd) {
  if (fd_ >= 0) close(fd_);
  fd_ = fd;
  broken_ = false;
  ++openings_;
}

bool Backoff::due() {
  auto now = std::chrono::steady_clock::now();
  if (now < next_) return false;
  next_ = now + std::chrono::duration_cast<std::chrono::steady_clock::duration>(std::chrono::duration<double>(delay_));
  delay_ = std::min(delay_ * 2, kLongest);
  return true;
}

double Backoff::secondsLeft() const {
  double left = std::chrono::duration<double>(next_ - std::chrono::steady_clock::now()).count();
  return std::max(left, 0.0);
}

void Backoff::reset() {
  delay_ = kFirst;
  next_ = {};
}

int StreamPort::waiting() {
  if (broken_) revive();
  receive();
  return static_cast<int>(received_.size());
}

// What has come is taken in first, so the descriptor then turns readable only for new bytes (and
// bytes taken in now end the wait at once); while the buffer is full nothing is watched (the
// station is not reading).
PortWake StreamPort::wake() {
  if (broken_) revive();
  size_t before = received_.size();
  receive();
  double within = received_.size() != before ? 0 : std::numeric_limits<double>::infinity();
  if (broken_) return {-1, std::min(within, reviveIn()), false};
  if (received_.size() >= kReceiveLimit) return {-1, within, false};
  return {fd_, within, false};
}

std::string StreamPort::read(int maxBytes) {
  receive();
  if (maxBytes <= 0) return "";
  size_t n = std::min(received_.size(), static_cast<size_t>(maxBytes));
  std::string bytes = received_.substr(0, n);
  received_.erase(0, n);
  return bytes;
}

ssize_t StreamPort::send(const char* data, size_t size) {
  if (isSocket_) return ::send(fd_, data, size, MSG_NOSIGNAL);
  return ::write(fd_, data, size);
}

void StreamPort::write(std::string_view bytes) {
  if (broken_) revive();
  size_t done = 0;
  int waitedMs = 0;
  while (!broken_ && done < bytes.size()) {
    ssize_t n = send(bytes.data() + done, bytes.size() - done);
    if (n > 0) {
      done += static_cast<size_t>(n);
      continue;
    }
    if (n < 0 && errno == EINTR) continue;
    if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK) && waitedMs < kWriteWaitMs) {
      pollfd p{fd_, POLLOUT, 0};
      poll(&p, 1, 50);
      waitedMs += 50;
      continue;
    }
    if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) return;  // slow device: the rest is lost
    if (n == 0 && !isSocket_) return;
    breakOff(n == 0 ? "connection closed" : plainReason(errno));
  }
}
