#pragma once
// A GPS receiver on the virtual clock: the lines of a recorded stream come out of the port at the
// second they were sent. A new second starts at each GGA (receivers send one a second, first in
// their burst); what has been sent and not read waits, as in a serial driver's buffer.

#include <fstream>
#include <string>
#include <vector>

#include "platform/platform.h"

class PacedSerial : public SerialPort {
 public:
  struct Line {
    double second;
    std::string text;
  };
  PacedSerial(Platform& platform, std::vector<Line> lines) : platform_(platform), lines_(std::move(lines)) {
    start_ = platform_.elapsed();
  }

  // The sentences of a recorded log ("#" lines are its header), one burst a second.
  static std::vector<Line> fromLog(const std::string& path) {
    std::vector<Line> lines;
    std::ifstream in(path, std::ios::binary);
    std::string text;
    double second = 0;
    bool first = true;
    while (std::getline(in, text)) {
      if (!text.empty() && text.back() == '\r') text.pop_back();
      if (text.empty() || text[0] != '$') continue;
      if (text.compare(3, 3, "GGA") == 0 && !first) second += 1;
      first = false;
      lines.push_back({second, text});
    }
    return lines;
  }

  int waiting() override {
    release();
    return static_cast<int>(buffer_.size());
  }
  std::string read(int maxBytes) override {
    release();
    std::string out = buffer_.substr(0, static_cast<size_t>(std::max(maxBytes, 0)));
    buffer_.erase(0, out.size());
    return out;
  }
  void write(std::string_view bytes) override { written += bytes; }
  int modemControl() override { return 3; }
  void setModemControl(int) override {}
  std::string description() const override { return "recorded receiver"; }
  bool finished() const { return next_ >= lines_.size(); }
  // Seconds of the stream sent so far.
  double now() const { return platform_.elapsed() - start_; }

  std::string written;

 private:
  void release() {
    while (next_ < lines_.size() && lines_[next_].second <= now()) buffer_ += lines_[next_++].text + "\r\n";
  }
  Platform& platform_;
  std::vector<Line> lines_;
  size_t next_ = 0;
  double start_ = 0;
  std::string buffer_;
};
