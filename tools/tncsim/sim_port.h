#pragma once
// The TNC simulator as a station port: what a "sim" or "sim:CAPTURE" binding opens.
//
// The platform offers ports but holds no simulator; the program hands it `openSimulatorPort`
// (PlatformOptions::openSimPort) at start, and every "sim" binding opens through it.

#include <memory>
#include <string>
#include <string_view>

#include "platform/platform.h"
#include "tncsim/tnc_simulator.h"

// The built-in TNC simulator behind a port.
class SimPort : public SerialPort {
 public:
  SimPort(TncSimulator::Clock clock, std::string description)
      : tnc_(std::move(clock)), description_(std::move(description)) {}
  int waiting() override { return tnc_.waiting(); }
  std::string read(int maxBytes) override { return tnc_.read(maxBytes); }
  void readInto(std::string& to, int maxBytes) override { tnc_.readInto(to, maxBytes); }
  void write(std::string_view bytes) override { tnc_.write(bytes); }
  int modemControl() override { return modemControl_; }
  void setModemControl(int value) override { modemControl_ = value; }
  std::string description() const override { return description_; }
  PortWake wake() override { return {-1, tnc_.secondsToNextOutput(), true}; }
  TncSimulator& simulator() { return tnc_; }

 private:
  TncSimulator tnc_;
  std::string description_;
  int modemControl_ = 3;
};

// Opens a simulator on `clock` replaying the capture at `capturePath` ("" for none); null, with
// `error` saying why, when the capture cannot be read. Fits PlatformOptions::openSimPort.
std::unique_ptr<SerialPort> openSimulatorPort(std::function<double()> clock, const std::string& binding,
                                              const std::string& capturePath, std::string& error);
// The simulator behind a port opened from a "sim" binding (through the TNC log too), or null.
TncSimulator* simulatorOf(SerialPort* port);
// Checks a binding before the program starts: it parses, and a capture it names exists and reads.
bool checkPortSpec(std::string_view binding, const std::string& stationDir, std::string& error);
