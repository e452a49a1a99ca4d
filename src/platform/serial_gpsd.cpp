// A GPS shared by gpsd: "gpsd", "gpsd:HOST" or "gpsd:HOST:PORT" (port 2947 when left out). The port
// asks gpsd for its receiver's sentences as they come (?WATCH with "nmea") and passes on only those,
// so the station reads it as it reads a receiver on a serial line. gpsd's own reports (JSON lines,
// beginning with "{") are dropped, and so is anything the station writes: gpsd takes no sentences.
// When gpsd restarts the connection is made again and the request repeated.

#include "platform/serial_gpsd.h"

#include <string>
#include <string_view>

#include "platform/serial_ports.h"

namespace {

constexpr const char* kDefaultHost = "localhost";
constexpr const char* kDefaultService = "2947";
constexpr const char* kWatchRequest = "?WATCH={\"enable\":true,\"nmea\":true}\n";

class GpsdPort : public SerialPort {
 public:
  GpsdPort(std::unique_ptr<SerialPort> link, std::string description)
      : link_(std::move(link)), description_(std::move(description)) {
    link_->write(kWatchRequest);
  }
  int waiting() override {
    pull();
    return static_cast<int>(lines_.ready().size());
  }
  std::string read(int maxBytes) override {
    pull();
    std::string& ready = lines_.ready();
    std::string out = ready.substr(0, static_cast<size_t>(std::max(maxBytes, 0)));
    ready.erase(0, out.size());
    return out;
  }
  void write(std::string_view) override {}
  int modemControl() override { return modemControl_; }
  void setModemControl(int value) override { modemControl_ = value; }
  std::string description() const override { return description_; }
  bool connected() override { return link_->connected(); }
  std::string trouble() const override { return link_->trouble(); }
  PortWake wake() override {
    size_t before = lines_.ready().size();
    pull();
    PortWake wake = link_->wake();
    if (lines_.ready().size() != before) wake.within = 0;
    return wake;
  }

 private:
  void pull() {
    bool up = link_->connected();
    if (up && !wasUp_) {
      link_->write(kWatchRequest);  // a new connection: gpsd has forgotten the request
      lines_.restart();
    }
    wasUp_ = up;
    int n = link_->waiting();
    if (n > 0) lines_.take(link_->read(n));
  }

  std::unique_ptr<SerialPort> link_;
  std::string description_;
  GpsdSentences lines_;
  bool wasUp_ = true;
  int modemControl_ = 3;
};

}  // namespace

void GpsdSentences::take(std::string_view bytes) {
  for (char c : bytes) {
    line_ += c;
    if (c == '\n') {
      if (!skipping_ && line_.front() != '{') sentences_ += line_;
      if (sentences_.size() > kHeldBytes) {
        // Whole sentences go: the oldest up to the line end past the excess.
        size_t end = sentences_.find('\n', sentences_.size() - kHeldBytes - 1);
        sentences_.erase(0, end + 1);
      }
      skipping_ = false;
      line_.clear();
    } else if (line_.size() > kLongestLine) {
      line_.clear();
      skipping_ = true;
    }
  }
}

bool parseGpsdSpec(std::string_view rest, PortSpec& out, std::string& error) {
  out.kind = PortSpec::Gpsd;
  out.host = kDefaultHost;
  out.service = kDefaultService;
  if (rest.empty()) return true;
  if (rest.front() != ':' || rest.size() == 1) {
    error = "want gpsd, gpsd:HOST or gpsd:HOST:PORT";
    return false;
  }
  rest.remove_prefix(1);
  // HOST, [IPv6], HOST:PORT or [IPv6]:PORT.
  size_t close = rest.front() == '[' ? rest.find(']') : std::string_view::npos;
  size_t colon = close != std::string_view::npos ? rest.find(':', close) : rest.find(':');
  std::string_view host = rest.substr(0, colon);
  if (host.size() > 2 && host.front() == '[' && host.back() == ']') host = host.substr(1, host.size() - 2);
  if (host.empty() || host.find_first_of(" []") != std::string_view::npos) {
    error = "want gpsd, gpsd:HOST or gpsd:HOST:PORT";
    return false;
  }
  out.host = std::string(host);
  if (colon == std::string_view::npos) return true;
  std::string_view service = rest.substr(colon + 1);
  long number = 0;
  for (char c : service) {
    if (c < '0' || c > '9' || number > 65535) {
      error = "the gpsd port must be a number 1 to 65535";
      return false;
    }
    number = number * 10 + (c - '0');
  }
  if (service.empty() || number < 1 || number > 65535) {
    error = "the gpsd port must be a number 1 to 65535";
    return false;
  }
  out.service = std::string(service);
  return true;
}

std::unique_ptr<SerialPort> openGpsdPort(const PortSpec& parsed, const std::string& binding, std::string& error) {
  auto link = openTcpPort(parsed.host, parsed.service, error);
  if (!link) {
    error = "gpsd at " + parsed.host + " port " + parsed.service + ": " + error;
    return nullptr;
  }
  return std::make_unique<GpsdPort>(std::move(link), binding);
}
