#pragma once
// A port that passes everything to the port it wraps and records what the station did at it,
// stamped with the clock's elapsed seconds: every read that found bytes, every write and modem
// control set, and how often the station looked (asked what is waiting or when to look again).

#include <memory>
#include <string>
#include <vector>

#include "platform/platform.h"

struct PortEvent {
  double at;
  char what;  // 'r' read, 'w' written, 'm' modem control set
  std::string bytes;
  bool operator==(const PortEvent&) const = default;
};

class RecordingPort : public SerialPort {
 public:
  RecordingPort(std::unique_ptr<SerialPort> inner, Platform& platform)
      : inner_(std::move(inner)), platform_(platform) {}
  int waiting() override {
    ++looks;
    return inner_->waiting();
  }
  std::string read(int maxBytes) override {
    std::string bytes = inner_->read(maxBytes);
    if (!bytes.empty()) events.push_back({platform_.elapsed(), 'r', bytes});
    return bytes;
  }
  void write(std::string_view bytes) override {
    events.push_back({platform_.elapsed(), 'w', std::string(bytes)});
    inner_->write(bytes);
  }
  int modemControl() override { return inner_->modemControl(); }
  void setModemControl(int value) override {
    events.push_back({platform_.elapsed(), 'm', std::to_string(value)});
    inner_->setModemControl(value);
  }
  std::string description() const override { return inner_->description(); }
  PortWake wake() override {
    ++looks;
    return inner_->wake();
  }
  std::vector<PortEvent> events;
  long looks = 0;

 private:
  std::unique_ptr<SerialPort> inner_;
  Platform& platform_;
};
