#pragma once
// A serial port for tests: bytes put in with `feed` wait until the station reads them; what the
// station writes collects in `written`. Hand it to the station with
//   auto port = std::make_unique<FakeSerial>(); FakeSerial* tnc = port.get();
//   t.st.ports.tnc = std::move(port);

#include <algorithm>
#include <string>
#include <string_view>

#include "platform/platform.h"

class FakeSerial : public SerialPort {
 public:
  std::string incoming;  // bytes waiting to be read
  std::string written;   // bytes the station wrote
  int control = 3;       // DTR and RTS high
  bool up = true;        // false: the device is gone (unplugged, peer closed)

  void feed(std::string_view bytes) { incoming += bytes; }
  int waiting() override { return static_cast<int>(incoming.size()); }
  std::string read(int maxBytes) override {
    size_t n = std::min(incoming.size(), static_cast<size_t>(std::max(maxBytes, 0)));
    std::string out = incoming.substr(0, n);
    incoming.erase(0, n);
    return out;
  }
  void write(std::string_view bytes) override { written += bytes; }
  int modemControl() override { return control; }
  void setModemControl(int value) override { control = value; }
  std::string description() const override { return "fake"; }
  bool connected() override { return up; }
  std::string trouble() const override { return up ? "" : "connection closed"; }
};
