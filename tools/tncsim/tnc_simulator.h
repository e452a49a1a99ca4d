#pragma once
// The TNC simulator: a TAPR-style TNC in software, for the station's "sim" port and for
// tarn-tncsim (the same TNC on a pseudo-terminal or a TCP port).
//
// It takes the bytes a station writes and gives back the bytes a TNC would print:
// - converse mode (the start state): every line ended by CR is a frame it transmits to the UNPROTO
//   destination over the UNPROTO path; when that path names a digipeater the frame comes back about
//   two seconds later as heard through it ("MYCALL>TARN,RELAY*:text"); a message with a number
//   ("K3ABC    :Hello{3") is acknowledged by its addressee some seconds later, so that a station
//   talking to the simulator sees its messages answered (setAutoAck(false) stops that);
// - control-C (3) enters command mode: each CR-ended command is answered, the answer ending in the
//   prompt "cmd:"; "conv", "CONV" and "K" return to converse mode; an unknown command gets "?EH";
// - "|a" / "~a" at the start of a line switch between the VHF and the HF port (no answer);
// - a capture file, when one is given, is replayed as monitor output (see parseCapture).
//
// Time comes only from the clock function given at construction (seconds, never decreasing; the
// platform clock in the station, a variable in tests), so a run on a virtual clock is
// deterministic. The simulator has no thread: every call first brings it up to the clock.
//
// Invariants: output is delivered whole lines at a time, in the order of their times; at most
// kOutputLimit bytes wait unread (further monitor lines are lost, as a full serial buffer loses them).

#include <algorithm>
#include <climits>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

// One step of a capture file.
struct CaptureStep {
  enum Kind { Line, Wait, Loop } kind = Line;
  std::string text;    // Line: the monitor line, without its ending
  double seconds = 0;  // Wait: how long the rest is held
};

// Capture files: text, one step per line (LF or CR LF endings).
//   any line not beginning with "#"   a monitor line, delivered ended by CR LF after its air time
//                                     at 1200 baud (8 bits a character, the CR LF included)
//   "#wait N"                         holds the rest for N clock seconds (N >= 0, may be fractional)
//   "#loop"                           starts again from the first line (normally the last line)
//   any other line beginning with "#" a comment
//   an empty line                     ignored
// Returns false and fills `error` ("line 12: bad #wait") when a #wait has no readable number.
bool parseCapture(std::string_view text, std::vector<CaptureStep>& steps, std::string& error);
bool loadCapture(const std::string& path, std::vector<CaptureStep>& steps, std::string& error);
// Where a replay takes its steps from, in order, one pass after another.
class CaptureSource {
 public:
  virtual ~CaptureSource() = default;
  // The next step of this pass, null at its end; valid until next() or rewind().
  virtual const CaptureStep* peek() = 0;
  virtual void next() = 0;
  // Starts the pass again from the first step.
  virtual void rewind() = 0;
};
// The capture file at `path`, checked whole (as loadCapture checks it) and then replayed from the
// file as it falls due, only a few steps read ahead; null, with `error` set, when it is unreadable.
std::unique_ptr<CaptureSource> openCapture(const std::string& path, std::string& error);
// Seconds a line of `length` characters takes on the air at 1200 baud, its CR LF included.
double airTime(size_t length);

class TncSimulator {
 public:
  using Clock = std::function<double()>;
  static constexpr size_t kOutputLimit = 65536;
  static constexpr double kDigipeatDelay = 2.0;
  static constexpr double kAckDelay = 6.0;

  explicit TncSimulator(Clock clock, std::string mycall = "NOCALL");

  // Starts replaying `steps` from now.
  void setCapture(std::vector<CaptureStep> steps);
  void setCapture(std::unique_ptr<CaptureSource> source);
  void setAutoAck(bool on) { autoAck_ = on; }
  // Bytes from the station, taken as a TNC takes them.
  void write(std::string_view bytes);
  // A frame another station sent on the same channel, printed now as the monitor line `line`
  // ("K2BBB>TARN,RELAY*:text"): how two simulators are joined into one channel.
  void monitor(const std::string& line);
  // Bytes ready to read, and up to `maxBytes` of them.
  int waiting() {
    advance();
    return static_cast<int>(std::min<size_t>(out_.size() - outPos_, INT_MAX));
  }
  std::string read(int maxBytes);
  void readInto(std::string& to, int maxBytes);  // the same bytes, appended to `to`
  // Clock seconds until the TNC next prints something of its own accord (a capture line, an
  // echo), infinity when it never will.
  double secondsToNextOutput();

  // What the TNC holds and what it did, for tests and the program's log.
  bool commandMode() const { return commandMode_; }
  const std::string& mycall() const { return mycall_; }
  // The UNPROTO setting as the TNC prints it: "TARN VIA RELAY", "TARN".
  std::string unproto() const;
  // The value of a setting by its full name ("ECHO", "MYALIAS", "TXDELAY"), "" when never set.
  std::string setting(const std::string& name) const;
  bool hfPort() const { return hfPort_; }
  const std::vector<std::string>& framesSent() const { return framesSent_; }
  const std::vector<std::string>& commandsTaken() const { return commandsTaken_; }
  // Monitor lines lost because the output was full.
  long linesLost() const { return linesLost_; }

 private:
  struct Echo {
    double time = 0;
    std::string line;
  };

  // Brings the TNC up to the clock; until the next line or echo is due there is nothing to print.
  void advance() {
    if (clock_) now_ = std::max(now_, clock_());
    if (!dueKnown_ || !(now_ < due_)) catchUp();
  }
  void catchUp();
  bool nextCaptureTime(double& time);
  // The next capture step, which finishes at `finished` (nextCaptureTime's answer).
  void deliverCaptureStep(double finished);
  void deliver(const std::string& line);
  void output(std::string_view bytes);
  void takeConverseByte(char c);
  void takeCommandByte(char c);
  void transmit(const std::string& text);
  void acknowledge(const std::string& text);
  void hear(double delay, const std::string& source, const std::string& text);
  void runCommand(const std::string& line);
  std::string answerCommand(const std::string& name, const std::string& value);
  std::string setUnproto(const std::string& value);
  bool takePortSwitch(std::string& buffer, char c);

  Clock clock_;
  double now_ = 0;
  std::string mycall_;
  std::string unprotoDest_ = "TARN";
  std::vector<std::string> unprotoDigis_{"RELAY"};
  std::map<std::string, std::string> settings_;
  bool commandMode_ = false;
  bool echo_ = false;
  bool hfPort_ = false;
  bool autoAck_ = true;
  std::string lineBuffer_;
  std::string out_;
  size_t outPos_ = 0;
  std::vector<Echo> echoes_;
  std::unique_ptr<CaptureSource> capture_;
  double captureTime_ = 0;     // when the previous capture step finished
  double loopStartTime_ = -1;  // captureTime_ when the current pass started
  bool replaying_ = false;
  // When the next capture step or echo is due (infinity when none is), while `dueKnown_`: set
  // when the TNC is brought up to the clock, unknown again when a step or an echo is added.
  double due_ = 0;
  bool dueKnown_ = false;
  std::vector<std::string> framesSent_;
  std::vector<std::string> commandsTaken_;
  long linesLost_ = 0;
};
