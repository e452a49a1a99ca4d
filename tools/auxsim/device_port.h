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

 private:
  Device& device_;
  int control_ = 3;
};
