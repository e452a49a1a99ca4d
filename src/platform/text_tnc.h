#pragma once
// The face of a text-mode TNC, for links that have none of their own (a KISS TNC, a software
// modem, a network feed): the station talks to it exactly as it talks to a TNC on a serial line.
//
// - Converse mode (the start state): every line ended by CR becomes a UI frame from MYCALL to the
//   UNPROTO destination over the UNPROTO path (a line longer than a frame's 256 characters goes
//   out as several frames).
// - Control-C enters command mode and prints the prompt "cmd:"; each CR-ended command is answered
//   as a TAPR-style TNC answers it, the answer ending in "cmd:": MYCALL, UNPROTO ("UN" alone prints
//   the setting), MONITOR, MCOM, MRPT, ECHO, BEACON, BTEXT and the usual parameters are kept; an
//   unknown command gets "?EH"; "conv", "CONV" and "K" return to converse mode.
// - "|a" and "~a" at the start of a line choose the link's first or second port.
// - Frames heard are printed as monitor lines "SOURCE>DEST,DIGI1,DIGI2*:information" ended by
//   CR LF while MONITOR is on; frames that are not UI only while MCOM is on; the path only while
//   MRPT is on.
//
// Invariants: output is handed out whole lines at a time as written; at most kOutputLimit bytes
// wait unread and a line that would not fit is lost and counted.

#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "platform/ax25.h"

// How a TAPR-style TNC reads its commands, for every text-mode face (and the TNC simulator).
std::string upperText(std::string_view s);
std::string trimmedText(std::string_view s);  // without the blanks and tabs around it
// A command line's first word, upper-cased, and the rest without the blanks around it.
struct CommandWords {
  std::string word, value;
};
CommandWords splitCommand(const std::string& text);
// `word` (upper-cased) names the command `name`, written whole or cut down to at least `shortest`.
bool abbreviates(std::string_view word, std::string_view name, size_t shortest);
// The words of a path ("RELAY,WIDE", "RELAY WIDE"), upper-cased.
std::vector<std::string> pathWords(std::string_view text);

class TextTnc {
 public:
  static constexpr size_t kOutputLimit = 65536;
  static constexpr size_t kFrameLength = 256;

  // The bytes the station writes; the frames they transmit are appended to `out`.
  void take(std::string_view bytes, std::vector<Ax25Frame>& out);
  // A frame heard on the link.
  void heard(const Ax25Frame& frame);
  // A monitor line heard as text (a network feed): printed while MONITOR is on.
  void heardLine(std::string_view line);

  int waiting() const { return static_cast<int>(out_.size()); }
  std::string read(int maxBytes);

  bool commandMode() const { return commandMode_; }
  int port() const { return port_; }  // the link port "|a" (0) or "~a" (1) chose
  const Ax25Address& mycall() const { return mycall_; }
  // The UNPROTO setting as the TNC prints it: "TARN VIA RELAY,WIDE".
  std::string unproto() const;
  // A setting by its full name ("MONITOR", "BTEXT"), "" when never set and without a default.
  std::string setting(const std::string& name) const;
  long linesLost() const { return linesLost_; }

 private:
  void takeCommandByte(char c);
  void takeConverseByte(char c, std::vector<Ax25Frame>& out);
  bool takePortSwitch(char c);
  void transmit(const std::string& text, std::vector<Ax25Frame>& out);
  void runCommand(const std::string& line);
  std::string answer(const std::string& word, const std::string& value);
  std::string setUnproto(const std::string& value);
  bool on(const std::string& name) const;
  void print(std::string_view text);
  void printLine(const std::string& line);

  Ax25Address mycall_{"NOCALL"};
  Ax25Address destination_{"CQ"};
  std::vector<Ax25Address> path_;
  std::map<std::string, std::string> settings_;
  bool commandMode_ = false;
  int port_ = 0;
  std::string line_;
  std::string out_;
  long linesLost_ = 0;
};
