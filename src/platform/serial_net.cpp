// A network feed of monitor lines behind the face of a text-mode TNC: the server's lines are the
// monitor output, and the station's converse lines go to the server as monitor lines of its own
// only when the operator let it send.

#include <fstream>

#include "platform/serial_adapted.h"
#include "platform/text_tnc.h"

namespace {

// Longer than any monitor line; a server that sends more without a line end is not sending lines.
constexpr size_t kLongestLine = 1024;

std::string trimmed(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t' || s.front() == '\r')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r')) s.remove_suffix(1);
  return std::string(s);
}

class NetPort : public AdaptedPort {
 public:
  NetPort(std::unique_ptr<SerialPort> link, NetFeedSettings settings, std::string description)
      : AdaptedPort(std::move(link), std::move(description)), settings_(std::move(settings)) {}

  std::string lastDropped() const override {
    std::string last = AdaptedPort::lastDropped();
    if (!last.empty() || withheld_ == 0) return last;
    return "receive-only feed: " + std::to_string(withheld_) + " lines not sent";
  }

 private:
  // The login line goes out first on every connection, the first one and each one made again.
  void logIn() {
    if (!link_->connected() || link_->openings() == loggedIn_) return;
    loggedIn_ = link_->openings();
    partial_.clear();
    skipping_ = false;
    if (!settings_.login.empty()) link_->write(settings_.login + "\r\n");
  }

  void transmit(const Ax25Frame& frame) override {
    if (!settings_.send) {
      ++withheld_;
      return;
    }
    logIn();
    link_->write(monitorLine(frame) + "\r\n");
  }

  void receive() override {
    logIn();
    int n = link_->waiting();
    if (n <= 0) return;
    for (char c : link_->read(n)) {
      if (c == '\n' || c == '\r') {
        if (!skipping_ && !partial_.empty()) tnc_.heardLine(partial_);
        partial_.clear();
        skipping_ = false;
        continue;
      }
      if (skipping_) continue;
      if (partial_.size() == kLongestLine) {
        drop("line longer than " + std::to_string(kLongestLine) + " characters dropped");
        partial_.clear();
        skipping_ = true;
        continue;
      }
      partial_ += c;
    }
  }

  NetFeedSettings settings_;
  std::string partial_;
  bool skipping_ = false;  // inside a line too long to keep, until its end
  long loggedIn_ = 0;      // the link's opening the login was sent on
  long withheld_ = 0;      // lines the station sent while the feed is receive-only
};

}  // namespace

NetFeedSettings readNetFeedSettings(const std::string& hostPath) {
  NetFeedSettings settings;
  std::ifstream in(hostPath);
  std::string line;
  while (std::getline(in, line)) {
    std::string text = trimmed(line);
    if (text.empty() || text[0] == '#') continue;
    size_t blank = text.find(' ');
    std::string word = text.substr(0, blank);
    std::string value = blank == std::string::npos ? "" : trimmed(text.substr(blank));
    for (char& c : word) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (word == "login") settings.login = value;
    if (word == "send") settings.send = value == "on" || value == "ON" || value == "yes" || value == "YES";
  }
  return settings;
}

std::unique_ptr<SerialPort> openNetPort(const PortSpec& parsed, const NetFeedSettings& settings,
                                        const std::string& binding, std::string& error) {
  std::unique_ptr<SerialPort> link = openTcpPort(parsed.host, parsed.service, error);
  if (!link) return nullptr;
  return std::make_unique<NetPort>(std::move(link), settings, binding);
}
