// A serial device (/dev/ttyUSB0, /dev/ttyS0, a pseudo-terminal): raw 8N1 at the speed, no flow
// control and no waiting for carrier, so a three-wire cable works. The device is this program's
// alone while it is open (TIOCEXCL and an flock), so a second program cannot interleave its bytes
// with ours.

#include <fcntl.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "platform/serial_ports.h"
#include "platform/serial_stream.h"

namespace {

bool speedOf(int baud, speed_t& speed) {
  struct Rate {
    int baud;
    speed_t speed;
  };
  static const Rate rates[] = {{300, B300},   {600, B600},     {1200, B1200},   {2400, B2400},   {4800, B4800},
                               {9600, B9600}, {19200, B19200}, {38400, B38400}, {57600, B57600}, {115200, B115200}};
  for (const Rate& r : rates) {
    if (r.baud == baud) {
      speed = r.speed;
      return true;
    }
  }
  return false;
}

// Opens and sets up the device; the descriptor, or -1 with `error` set.
int openConfigured(const std::string& path, speed_t speed, std::string& error) {
  int fd = open(path.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) {
    error = plainReason(errno);
    return -1;
  }
  termios tio{};
  if (tcgetattr(fd, &tio) != 0) {
    error = std::string("is not a serial device (") + std::strerror(errno) + ")";
    close(fd);
    return -1;
  }
  if (flock(fd, LOCK_EX | LOCK_NB) != 0) {
    error = plainReason(EBUSY);
    close(fd);
    return -1;
  }
  ioctl(fd, TIOCEXCL);
  cfmakeraw(&tio);
  tio.c_cflag &= ~static_cast<tcflag_t>(PARENB | CSTOPB | CSIZE | CRTSCTS);
  tio.c_cflag |= CS8 | CLOCAL | CREAD;
  tio.c_iflag &= ~static_cast<tcflag_t>(IXON | IXOFF | IXANY);
  tio.c_cc[VMIN] = 0;
  tio.c_cc[VTIME] = 0;
  cfsetispeed(&tio, speed);
  cfsetospeed(&tio, speed);
  if (tcsetattr(fd, TCSANOW, &tio) != 0) {
    error = std::string("cannot be set to 8N1 (") + std::strerror(errno) + ")";
    close(fd);
    return -1;
  }
  tcflush(fd, TCIFLUSH);
  return fd;
}

class DevicePort : public StreamPort {
 public:
  DevicePort(int fd, std::string path, speed_t speed) : StreamPort(fd, false, path), path_(path), speed_(speed) {}

  // DTR and RTS follow bits 0 and 1. A device without modem lines (a pseudo-terminal) refuses the
  // request; the register is still kept, which is all the shared-port switch reads back.
  void setModemControl(int value) override {
    modemControl_ = value;
    int lines = 0;
    if (ioctl(fd_, TIOCMGET, &lines) != 0) return;
    lines = (value & 1) ? (lines | TIOCM_DTR) : (lines & ~TIOCM_DTR);
    lines = (value & 2) ? (lines | TIOCM_RTS) : (lines & ~TIOCM_RTS);
    ioctl(fd_, TIOCMSET, &lines);
  }

 protected:
  // A USB adapter pulled out and put back comes back under its name: it is reopened.
  void revive() override {
    if (!retry_.due()) return;
    // The old descriptor lets the device go first, or its own lock would keep it out.
    ioctl(fd_, TIOCNXCL);
    flock(fd_, LOCK_UN);
    std::string ignored;
    int fd = openConfigured(path_, speed_, ignored);
    if (fd < 0) return;
    retry_.reset();
    replaceDescriptor(fd);
    setModemControl(modemControl_);
  }
  double reviveIn() override { return retry_.secondsLeft(); }

 private:
  std::string path_;
  speed_t speed_;
  Backoff retry_;
};

}  // namespace

std::unique_ptr<SerialPort> openDevicePort(const std::string& path, int baud, std::string& error) {
  speed_t speed = B0;
  if (!speedOf(baud, speed)) {
    error = "cannot run at " + std::to_string(baud) + " baud";
    return nullptr;
  }
  int fd = openConfigured(path, speed, error);
  if (fd < 0) return nullptr;
  auto port = std::make_unique<DevicePort>(fd, path, speed);
  port->setModemControl(3);
  return port;
}
