#pragma once
// A simulated auxiliary-port device as the station's serial port (tests hand it to ports.aux).

#include <memory>
#include <string>

#include "auxsim/aux_devices.h"
#include "platform/platform.h"

template <class Device>
class DevicePort : public SerialPort {
 public:
  explicit DevicePort(Device& device) : device_(device) {}
  int waiting() override { return device_.waiting(); }
  std::string read(int maxBytes) override { return device_.read(maxBytes); }
  void write(std::string_view) override {}
  int modemControl() override { return control_; }
  void setModemControl(int value) override { control_ = value; }
  std::string description() const override { return "simulated device"; }
  // Bytes come only as the clock moves: a wait looks again when the next ones are due, or at once
  // when some came since the port was last asked.
  PortWake wake() override {
    double next = device_.secondsToNextOutput();
    bool brought = device_.produced() != seen_;
    seen_ = device_.produced();
    return {-1, brought ? 0 : next, true};
  }

 private:
  Device& device_;
  int control_ = 3;
  unsigned long seen_ = 0;  // what the device had produced when the port was last asked
};
