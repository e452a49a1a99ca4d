// A KISS TNC or software modem behind the face of a text-mode TNC: converse lines leave as AX.25
// UI frames in KISS frames, and the frames heard come back as monitor lines.

#include <cstdlib>

#include "platform/ax25.h"
#include "platform/kiss.h"
#include "platform/serial_adapted.h"
#include "platform/text_tnc.h"

namespace {

// Makes a KISS link look like a text-mode TNC, and reads the bindings that name such links. Before
// each read, AdaptedPort calls receive, which takes the link's bytes through the deframer and the
// AX.25 decoder to the face; written text comes back from the face as frames for transmit. A
// binding must pass isAdaptedPortSpec before it is parsed, and openKissPort then builds the link
// from the parsed result.
bool startsWith(std::string_view s, std::string_view prefix) { return s.substr(0, prefix.size()) == prefix; }

bool isNumber(std::string_view s, long lowest, long highest) {
  // The length is checked before the conversion, so atol cannot overflow; signs and spaces fail
  // the digit test.
  if (s.empty() || s.size() > 6) return false;
  for (char c : s) {
    if (c < '0' || c > '9') return false;
  }
  long value = std::atol(std::string(s).c_str());
  return value >= lowest && value <= highest;
}

// "HOST:PORT", "[V6ADDRESS]:PORT", or with a default port also "HOST" and "[V6ADDRESS]".
bool splitHostPort(std::string_view rest, const char* defaultPort, PortSpec& out, std::string& error) {
  std::string_view host = rest;
  std::string_view service;
  size_t close = rest.rfind(']');
  size_t colon = rest.rfind(':');
  // A colon inside the brackets belongs to the address: "[::1]" keeps its whole text as host and
  // takes the default port, while "[::1]:9000" is split. "HOST:" is refused even with a default,
  // which stands in only when there is no port colon.
  if (colon != std::string_view::npos && (close == std::string_view::npos || colon > close)) {
    host = rest.substr(0, colon);
    service = rest.substr(colon + 1);
  } else if (defaultPort) {
    service = defaultPort;
  }
  if (host.size() > 2 && host.front() == '[' && host.back() == ']') host = host.substr(1, host.size() - 2);
  if (host.empty() || service.empty()) {
    error = defaultPort ? "want HOST[:PORT]" : "want HOST:PORT";
    return false;
  }
  if (!isNumber(service, 1, 65535)) {
    error = "the TCP port must be a number from 1 to 65535";
    return false;
  }
  out.host = std::string(host);
  out.service = std::string(service);
  return true;
}

// The KISS link's frames, read and written through the text-mode face.
class KissPort : public AdaptedPort {
 public:
  using AdaptedPort::AdaptedPort;
  // The deframer finds its own errors and never passes them to drop(), so its counts are added
  // here.
  long dropped() const override { return AdaptedPort::dropped() + deframer_.oversized() + deframer_.badEscapes(); }

 private:
  void transmit(const Ax25Frame& frame) override { link_->write(kissFrame(encodeAx25(frame), tnc_.port())); }
  void receive() override {
    int n = link_->waiting();
    if (n <= 0) return;
    std::vector<KissFrame> frames;
    deframer_.feed(link_->read(n), frames);
    for (const KissFrame& k : frames) {
      Ax25Frame frame;
      std::string why;
      // Skipped without drop(), so it does not count as a loss.
      if (k.command != 0) continue;  // the TNC's own parameters, not a frame heard
      if (!decodeAx25(k.data, frame, why)) {
        drop("KISS frame dropped: " + why);
        continue;
      }
      tnc_.heard(frame);
    }
  }

  // Kept between calls, because a read can end in the middle of a KISS frame.
  KissDeframer deframer_;
};

}  // namespace

bool isAdaptedPortSpec(std::string_view binding) {
  return startsWith(binding, "kiss:") || startsWith(binding, "kiss-tcp:") || startsWith(binding, "net:");
}

bool parseAdaptedPortSpec(std::string_view binding, PortSpec& out, std::string& error) {
  out = PortSpec{};
  if (startsWith(binding, "kiss-tcp:")) {
    out.kind = PortSpec::KissTcp;
    return splitHostPort(binding.substr(9), kDefaultKissTcpPort, out, error);
  }
  if (startsWith(binding, "net:")) {
    out.kind = PortSpec::Net;
    return splitHostPort(binding.substr(4), nullptr, out, error);
  }
  // Whatever is left is taken to be "kiss:", five characters long; a shorter binding would make
  // substr throw.
  std::string_view rest = binding.substr(5);
  size_t at = rest.rfind('@');
  out.kind = PortSpec::Kiss;
  out.path = std::string(rest.substr(0, at));
  if (out.path.empty() || out.path.front() != '/') {
    error = "want kiss:DEVICE[@BAUD] with the device's full path";
    return false;
  }
  if (at == std::string_view::npos) return true;
  if (!isNumber(rest.substr(at + 1), 50, 4000000)) {
    error = "the KISS device speed must be a number of baud";
    return false;
  }
  // "kiss:/dev/ttyUSB0@9600" gives the path /dev/ttyUSB0 and 9600 baud. A speed given here wins
  // over the configured one in openKissPort.
  out.baud = std::atoi(std::string(rest.substr(at + 1)).c_str());
  return true;
}

std::unique_ptr<SerialPort> openKissPort(const PortSpec& parsed, int baud, const std::string& binding,
                                         std::string& error) {
  std::unique_ptr<SerialPort> link = parsed.kind == PortSpec::KissTcp
                                         ? openTcpPort(parsed.host, parsed.service, error)
                                         : openDevicePort(parsed.path, parsed.baud > 0 ? parsed.baud : baud, error);
  if (!link) return nullptr;
  return std::make_unique<KissPort>(std::move(link), binding);
}
