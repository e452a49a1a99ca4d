#pragma once
// A port over a file descriptor (a serial device or a TCP socket), shared by both kinds.
//
// Invariants: the descriptor is non-blocking; what has arrived is moved into `received_` (at most
// kReceiveLimit bytes, as a driver's buffer holds; more is left in the system's buffer) and handed
// out from there; after a read or write error the port is `broken_`: it reads as empty and swallows
// writes, and every use gives the kind of port a chance to `revive` it (reconnect, reopen) without
// blocking, so that a TNC that was unplugged or restarted is taken up again by itself.

#include <chrono>
#include <limits>
#include <string>
#include <string_view>

#include "platform/platform.h"

class StreamPort : public SerialPort {
 public:
  static constexpr size_t kReceiveLimit = 65536;

  StreamPort(int fd, bool isSocket, std::string description)
      : fd_(fd), isSocket_(isSocket), description_(std::move(description)) {}
  ~StreamPort() override;
  StreamPort(const StreamPort&) = delete;
  StreamPort& operator=(const StreamPort&) = delete;

  int waiting() override;
  std::string read(int maxBytes) override;
  void write(std::string_view bytes) override;
  int modemControl() override { return modemControl_; }
  void setModemControl(int value) override { modemControl_ = value; }
  std::string description() const override { return description_; }
  bool connected() override { return !broken_; }
  std::string trouble() const override { return broken_ ? trouble_ : ""; }
  long openings() const override { return openings_; }
  PortWake wake() override;

 protected:
  // Called while the port is broken; a kind of port that can come back calls replaceDescriptor.
  virtual void revive() {}
  // Seconds until revive() may next bring the port back (infinity when it never does).
  virtual double reviveIn() { return std::numeric_limits<double>::infinity(); }
  void replaceDescriptor(int fd);

  int fd_ = -1;
  int modemControl_ = 3;

 private:
  void receive();
  ssize_t send(const char* data, size_t size);
  void breakOff(std::string why);

  bool isSocket_ = false;
  std::string description_;
  std::string received_;
  bool broken_ = false;
  std::string trouble_;  // why the port broke, in plain words
  long openings_ = 1;
};

// What an errno from opening, reading or writing a port means to an operator, in plain words
// ("no such device", "permission denied (join the dialout group)", "connection refused").
std::string plainReason(int errorNumber);

// The growing wait between attempts to bring a link back: 1 s, doubled after every attempt up to
// a minute, and from the start again once the link is back. Asking costs one clock read, so a
// link that stays away costs no processor time to speak of.
class Backoff {
 public:
  static constexpr double kFirst = 1;
  static constexpr double kLongest = 60;
  // True when an attempt is due; the wait before the next one then grows.
  bool due();
  void reset();
  double secondsLeft() const;  // until the next attempt is due (0 when it is)

 private:
  double delay_ = kFirst;
  std::chrono::steady_clock::time_point next_{};
};
