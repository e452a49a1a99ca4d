// The simulated TNC's two modes, its transmitter and its monitor output.

#include "tncsim/tnc_simulator.h"

#include <algorithm>
#include <cctype>
#include <climits>
#include <limits>

namespace {

constexpr char kControlC = 3;
constexpr size_t kPacketLength = 256;  // a longer converse line is sent as several frames
constexpr int kStepBudget = 100000;    // capture steps one call may catch up on

// A capture already held in memory.
class CaptureSteps : public CaptureSource {
 public:
  explicit CaptureSteps(std::vector<CaptureStep> steps) : steps_(std::move(steps)) {}
  const CaptureStep* peek() override { return index_ < steps_.size() ? &steps_[index_] : nullptr; }
  void next() override { ++index_; }
  void rewind() override { index_ = 0; }

 private:
  std::vector<CaptureStep> steps_;
  size_t index_ = 0;
};

}  // namespace

TncSimulator::TncSimulator(Clock clock, std::string mycall) : clock_(std::move(clock)), mycall_(std::move(mycall)) {
  now_ = clock_ ? clock_() : 0;
}

void TncSimulator::setCapture(std::vector<CaptureStep> steps) {
  setCapture(std::make_unique<CaptureSteps>(std::move(steps)));
}

void TncSimulator::setCapture(std::unique_ptr<CaptureSource> source) {
  advance();
  capture_ = std::move(source);
  captureTime_ = now_;
  loopStartTime_ = now_;
  replaying_ = capture_ && capture_->peek();
  dueKnown_ = false;
}

std::string TncSimulator::unproto() const {
  std::string text = unprotoDest_;
  for (size_t i = 0; i < unprotoDigis_.size(); ++i) text += (i == 0 ? " VIA " : ",") + unprotoDigis_[i];
  return text;
}

std::string TncSimulator::setting(const std::string& name) const {
  if (name == "MYCALL") return mycall_;
  if (name == "UNPROTO") return unproto();
  auto it = settings_.find(name);
  return it == settings_.end() ? "" : it->second;
}

// ---- Output ----

std::string TncSimulator::read(int maxBytes) {
  std::string bytes;
  readInto(bytes, maxBytes);
  return bytes;
}

void TncSimulator::readInto(std::string& to, int maxBytes) {
  advance();
  if (maxBytes <= 0) return;
  size_t n = std::min(out_.size() - outPos_, static_cast<size_t>(maxBytes));
  to.append(out_, outPos_, n);
  outPos_ += n;
  if (outPos_ == out_.size()) {
    out_.clear();
    outPos_ = 0;
  } else if (outPos_ > 4096) {
    out_.erase(0, outPos_);
    outPos_ = 0;
  }
}

void TncSimulator::output(std::string_view bytes) {
  if (out_.size() - outPos_ + bytes.size() > kOutputLimit) return;  // nobody reads: a full buffer
  out_.append(bytes);
}

// A monitor line as the TNC prints it; lost when the output is full.
void TncSimulator::deliver(const std::string& line) {
  if (out_.size() - outPos_ + line.size() + 2 > kOutputLimit) {
    ++linesLost_;
    return;
  }
  out_ += line;
  out_ += "\r\n";
}

void TncSimulator::monitor(const std::string& line) {
  advance();
  deliver(line);
}

// ---- Time ----

// When the next capture step finishes, if the replay goes on.
bool TncSimulator::nextCaptureTime(double& time) {
  if (!replaying_) return false;
  const CaptureStep& step = *capture_->peek();
  switch (step.kind) {
    case CaptureStep::Line:
      time = captureTime_ + airTime(step.text.size());
      return true;
    case CaptureStep::Wait:
      time = captureTime_ + step.seconds;
      return true;
    case CaptureStep::Loop:
      time = captureTime_;
      return true;
  }
  return false;
}

void TncSimulator::deliverCaptureStep(double finished) {
  captureTime_ = finished;
  const CaptureStep& step = *capture_->peek();
  if (step.kind == CaptureStep::Line) deliver(step.text);
  bool loop = step.kind == CaptureStep::Loop;
  capture_->next();
  if (loop) {
    // A pass that took no time would loop for ever: the replay ends instead.
    if (captureTime_ <= loopStartTime_) {
      replaying_ = false;
      return;
    }
    capture_->rewind();
    loopStartTime_ = captureTime_;
  }
  if (!capture_->peek()) replaying_ = false;
}

double TncSimulator::secondsToNextOutput() {
  advance();
  return due_ - now_;
}

// Every capture line and digipeated echo due by now is printed, in the order of their times.
void TncSimulator::catchUp() {
  for (int steps = 0;; ++steps) {
    if (steps == kStepBudget) {
      // A capture of countless tiny steps far behind the clock: what it would still print is lost
      // (the output would be full anyway), so that one call never takes long.
      captureTime_ = std::max(captureTime_, now_);
      loopStartTime_ = std::min(loopStartTime_, captureTime_ - 1);
    }
    double captureDue = 0;
    bool replaying = nextCaptureTime(captureDue);
    bool haveCapture = replaying && captureDue <= now_;
    auto echo =
        std::min_element(echoes_.begin(), echoes_.end(), [](const Echo& a, const Echo& b) { return a.time < b.time; });
    bool haveEcho = echo != echoes_.end() && echo->time <= now_;
    if (!haveCapture && !haveEcho) {
      due_ = replaying ? captureDue : std::numeric_limits<double>::infinity();
      if (echo != echoes_.end()) due_ = std::min(due_, echo->time);
      dueKnown_ = true;
      return;
    }
    if (haveEcho && (!haveCapture || echo->time <= captureDue)) {
      std::string line = echo->line;
      echoes_.erase(echo);
      deliver(line);
    } else {
      deliverCaptureStep(captureDue);
    }
  }
}

// ---- Input ----

void TncSimulator::write(std::string_view bytes) {
  advance();
  for (char c : bytes) {
    if (echo_ && c != kControlC) output(c == '\r' ? std::string_view("\r\n") : std::string_view(&c, 1));
    if (commandMode_) {
      takeCommandByte(c);
    } else {
      takeConverseByte(c);
    }
  }
}

// "|a" chooses the VHF port and "~a" the HF port; only at the start of a line, so that the two
// characters inside a report (a symbol, a comment) stay text.
bool TncSimulator::takePortSwitch(std::string& buffer, char c) {
  if (buffer.size() != 1 || (buffer[0] != '|' && buffer[0] != '~')) return false;
  bool letter = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
  if (!letter) return false;
  hfPort_ = buffer[0] == '~';
  commandsTaken_.push_back(buffer + c);
  buffer.clear();
  return true;
}

void TncSimulator::takeConverseByte(char c) {
  if (c == kControlC) {
    lineBuffer_.clear();
    commandMode_ = true;
    output("cmd:");
    return;
  }
  if (c == '\n') return;
  if (c == '\r') {
    if (!lineBuffer_.empty()) transmit(lineBuffer_);
    lineBuffer_.clear();
    return;
  }
  if (c == 8 || c == 127) {
    if (!lineBuffer_.empty()) lineBuffer_.pop_back();
    return;
  }
  if (takePortSwitch(lineBuffer_, c)) return;
  lineBuffer_ += c;
  if (lineBuffer_.size() >= kPacketLength) {
    transmit(lineBuffer_);
    lineBuffer_.clear();
  }
}

void TncSimulator::takeCommandByte(char c) {
  if (c == kControlC) {
    lineBuffer_.clear();
    output("\r\ncmd:");
    return;
  }
  if (c == '\n') return;
  if (c == '\r') {
    std::string line;
    line.swap(lineBuffer_);
    runCommand(line);
    return;
  }
  if (c == 8 || c == 127) {
    if (!lineBuffer_.empty()) lineBuffer_.pop_back();
    return;
  }
  if (takePortSwitch(lineBuffer_, c)) return;
  if (lineBuffer_.size() < kPacketLength) lineBuffer_ += c;
}

// A frame from `source` to the UNPROTO destination, heard `delay` seconds from now through the
// first digipeater of the path.
void TncSimulator::hear(double delay, const std::string& source, const std::string& text) {
  std::string line = source + ">" + unprotoDest_;
  for (size_t i = 0; i < unprotoDigis_.size(); ++i) line += "," + unprotoDigis_[i] + (i == 0 ? "*" : "");
  line += ":" + text;
  echoes_.push_back({now_ + delay, line});
  dueKnown_ = false;
}

// Sends one frame; heard back through the first digipeater of the path, if there is one.
void TncSimulator::transmit(const std::string& text) {
  framesSent_.push_back(text);
  if (!unprotoDigis_.empty()) hear(kDigipeatDelay, mycall_, text);
  if (autoAck_) acknowledge(text);
}

// A message "ADDRESSEE:text{N" is answered by its addressee with "MYCALL   :ackN".
void TncSimulator::acknowledge(const std::string& text) {
  if (text.size() < 13 || text[9] != ':') return;
  size_t brace = text.rfind('{');
  if (brace == std::string::npos || brace < 10 || brace + 1 >= text.size() || text.size() - brace > 6) return;
  std::string head = text.substr(10, 3);
  for (char& c : head) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  if (head == "ACK" || head == "REJ") return;
  std::string addressee = text.substr(0, 9);
  addressee.erase(addressee.find_last_not_of(' ') + 1);
  if (addressee.empty() || addressee.rfind("BLN", 0) == 0 || addressee.find(' ') != std::string::npos) return;
  std::string own = mycall_;
  own.resize(9, ' ');
  hear(kAckDelay, addressee, own + ":ack" + text.substr(brace + 1));
}
