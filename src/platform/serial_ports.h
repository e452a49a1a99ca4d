#pragma once
// Serial ports behind Platform::openComPort: the port bindings "COM1:".."COM4:" are bound to, and the
// kinds of port they open.
//
//   /dev/ttyUSB0       a serial device: raw 8N1 at the speed, non-blocking; DTR and RTS follow bits
//                      0 and 1 of the modem-control register (where the device has them: a
//                      pseudo-terminal has not, and the register is then only recorded)
//   tcp:HOST:PORT      a TCP connection to a TNC; a refused or unreachable peer fails within ~2 s
//   gpsd[:HOST[:PORT]] the sentences of a GPS shared by gpsd (localhost, port 2947 when left out),
//                      for the auxiliary port
//   sim, sim:CAPTURE   the TNC simulator on the program's clock, replaying CAPTURE: opened through
//                      PlatformOptions::openSimPort, which the program supplies (tools/tncsim)
//   none               nothing: reads find nothing, writes are swallowed (and logged with --tnc-log)
//
// A port that cannot be opened says why in plain words after "COMn: (binding) ": no such device,
// permission denied, in use by another program, connection refused, no answer.
//
// Invariants: no port ever blocks a read; a write waits at most about a second for a slow device
// and then drops the rest; a port whose device or peer went away reads as empty and swallows
// writes. Every port starts with DTR and RTS set (modem-control register 3).

#include <fstream>
#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <string_view>

#include "platform/platform.h"

struct PortSpec {
  enum Kind { None, Device, Tcp, Sim, Gpsd, Kiss, KissTcp, Net } kind = None;
  std::string path;     // Device, Kiss
  std::string host;     // Tcp, Gpsd, KissTcp, Net
  std::string service;  // Tcp, Gpsd, KissTcp, Net: the port number
  int baud = 0;         // Kiss: the device speed, 0 for the configured one
  std::string capture;  // Sim: the capture file, "" for none
};

// Reads a port binding. Returns false and fills `error` when it is not one.
bool parsePortSpec(std::string_view binding, PortSpec& out, std::string& error);
// The file a "sim:CAPTURE" binding names: as given when it exists (absolute or from the current
// directory), else below the station directory.
std::string findCaptureFile(const std::string& capture, const std::string& stationDir);

std::unique_ptr<SerialPort> openDevicePort(const std::string& path, int baud, std::string& error);
std::unique_ptr<SerialPort> openTcpPort(const std::string& host, const std::string& service, std::string& error);
// "gpsd", then ":HOST" and ":PORT" when given (`rest` is what follows "gpsd").
bool parseGpsdSpec(std::string_view rest, PortSpec& out, std::string& error);
std::unique_ptr<SerialPort> openGpsdPort(const PortSpec& parsed, const std::string& binding, std::string& error);

// The port "none".
class NonePort : public SerialPort {
 public:
  int waiting() override { return 0; }
  std::string read(int) override { return ""; }
  void write(std::string_view) override {}
  int modemControl() override { return modemControl_; }
  void setModemControl(int value) override { modemControl_ = value; }
  std::string description() const override { return "none"; }
  PortWake wake() override { return {-1, std::numeric_limits<double>::infinity(), true}; }

 private:
  int modemControl_ = 3;
};

// A port whose every written byte is also appended to a log file (--tnc-log).
class LoggedPort : public SerialPort {
 public:
  LoggedPort(std::unique_ptr<SerialPort> inner, std::ofstream log) : inner_(std::move(inner)), log_(std::move(log)) {}
  int waiting() override { return inner_->waiting(); }
  std::string read(int maxBytes) override { return inner_->read(maxBytes); }
  void readInto(std::string& to, int maxBytes) override { inner_->readInto(to, maxBytes); }
  void write(std::string_view bytes) override;
  int modemControl() override { return inner_->modemControl(); }
  void setModemControl(int value) override { inner_->setModemControl(value); }
  std::string description() const override { return inner_->description(); }
  bool connected() override { return inner_->connected(); }
  std::string trouble() const override { return inner_->trouble(); }
  long openings() const override { return inner_->openings(); }
  long dropped() const override { return inner_->dropped(); }
  std::string lastDropped() const override { return inner_->lastDropped(); }
  PortWake wake() override { return inner_->wake(); }
  SerialPort& inner() { return *inner_; }

 private:
  std::unique_ptr<SerialPort> inner_;
  std::ofstream log_;
};
