#pragma once
// Ports that are not text-mode TNCs but are made to look like one (text_tnc.h), so that the
// station talks to them as to a TNC on a serial line:
//
//   kiss:DEVICE[@BAUD]      a KISS TNC on a serial device, at BAUD (else the configured speed)
//   kiss-tcp:HOST[:PORT]    a KISS TNC or software modem on the network, port 8001 when left out
//   net:HOST:PORT           a server that sends monitor lines; the login line it wants and whether
//                           the station may send through it are read from SYSTEM/NETFEED.CFG
//
// Invariants: the link below comes back by itself as the device or serial port does (see
// serial_stream.h); frames and lines that cannot be read are dropped and counted, never handed on.

#include <memory>
#include <string>
#include <string_view>

#include "platform/serial_ports.h"
#include "platform/text_tnc.h"

constexpr const char* kDefaultKissTcpPort = "8001";

// A link below a text-mode face: what the station reads is the face's output, brought up to date
// with what the link delivered (`receive`); what it writes becomes the frames the face makes
// (`transmit`).
class AdaptedPort : public SerialPort {
 public:
  AdaptedPort(std::unique_ptr<SerialPort> link, std::string description)
      : link_(std::move(link)), description_(std::move(description)) {}
  int waiting() override {
    receive();
    return tnc_.waiting();
  }
  std::string read(int maxBytes) override {
    receive();
    return tnc_.read(maxBytes);
  }
  void write(std::string_view bytes) override {
    std::vector<Ax25Frame> frames;
    tnc_.take(bytes, frames);
    for (const Ax25Frame& f : frames) transmit(f);
  }
  int modemControl() override { return link_->modemControl(); }
  void setModemControl(int value) override { link_->setModemControl(value); }
  std::string description() const override { return description_; }
  bool connected() override { return link_->connected(); }
  std::string trouble() const override { return link_->trouble(); }
  long openings() const override { return link_->openings(); }
  long dropped() const override { return dropped_ + tnc_.linesLost(); }
  std::string lastDropped() const override { return problem_; }
  // Output the link's bytes made just now ends a wait at once, as new bytes at a device do.
  PortWake wake() override {
    int before = tnc_.waiting();
    receive();
    PortWake wake = link_->wake();
    if (tnc_.waiting() != before) wake.within = 0;
    return wake;
  }

 protected:
  virtual void receive() = 0;
  virtual void transmit(const Ax25Frame& frame) = 0;
  void drop(std::string problem) {
    ++dropped_;
    problem_ = std::move(problem);
  }

  std::unique_ptr<SerialPort> link_;
  TextTnc tnc_;

 private:
  std::string description_;
  long dropped_ = 0;
  std::string problem_;
};

// Reads a "kiss:", "kiss-tcp:" or "net:" binding; false, with `error`, when it is malformed.
bool parseAdaptedPortSpec(std::string_view binding, PortSpec& out, std::string& error);
bool isAdaptedPortSpec(std::string_view binding);

std::unique_ptr<SerialPort> openKissPort(const PortSpec& parsed, int baud, const std::string& binding,
                                         std::string& error);

// SYSTEM/NETFEED.CFG: "login TEXT" gives the line sent after every connection; "send on" lets the
// station transmit through the feed (it is receive-only otherwise); "#" starts a comment line.
struct NetFeedSettings {
  std::string login;
  bool send = false;
};
NetFeedSettings readNetFeedSettings(const std::string& hostPath);
std::unique_ptr<SerialPort> openNetPort(const PortSpec& parsed, const NetFeedSettings& settings,
                                        const std::string& binding, std::string& error);
