// The text-mode TNC face: its two modes, its commands and its monitor output.

#include "platform/text_tnc.h"

#include <cctype>

namespace {

// Runs a terminal-style TNC one byte at a time. take hands each byte to the command or the
// converse handler, and both build their text in line_; a CR then runs the line as a command or
// appends it as a frame to the caller's list. Echo, replies and monitor lines gather in out_,
// which read drains from the front. The addresses and settings that commands change apply to the
// bytes and frames that come after them.
constexpr char kControlC = 3;
// Command text beyond this many characters is dropped, but the line still runs at its CR.
constexpr size_t kCommandLength = 256;

// Setting covers the commands that only store and report a value; the others have their own branch
// in answer.
enum class Kind { Setting, Mycall, Unproto, Converse, Connect, Disconnect };

struct Command {
  const char* name;
  size_t shortest;  // the shortest abbreviation taken
  Kind kind;
  // The value setting() reports until a command stores another one.
  const char* initial;
};

// In the order they are tried: an earlier command wins a shared abbreviation.
const Command kCommands[] = {
    {"MYCALL", 2, Kind::Mycall, ""},       {"MYALIAS", 3, Kind::Setting, ""},
    {"UNPROTO", 1, Kind::Unproto, ""},     {"CONVERSE", 4, Kind::Converse, ""},
    {"K", 1, Kind::Converse, ""},          {"CONNECT", 1, Kind::Connect, ""},
    {"DISCONNE", 1, Kind::Disconnect, ""}, {"BEACON", 1, Kind::Setting, "EVERY 0"},
    {"BTEXT", 2, Kind::Setting, ""},       {"ECHO", 1, Kind::Setting, "OFF"},
    {"MONITOR", 2, Kind::Setting, "ON"},   {"MCOM", 4, Kind::Setting, "OFF"},
    {"MCON", 3, Kind::Setting, "OFF"},     {"MRPT", 2, Kind::Setting, "ON"},
    {"MALL", 2, Kind::Setting, "ON"},      {"MSTAMP", 2, Kind::Setting, "OFF"},
    {"HEADERLN", 4, Kind::Setting, "OFF"}, {"FLOW", 2, Kind::Setting, "ON"},
    {"BKONDEL", 2, Kind::Setting, "ON"},   {"AUTOLF", 2, Kind::Setting, "ON"},
    {"ALFDISP", 3, Kind::Setting, "OFF"},  {"LFADD", 2, Kind::Setting, "OFF"},
    {"SCREENLN", 3, Kind::Setting, "80"},  {"DAYTIME", 2, Kind::Setting, ""},
    {"DIGIPEAT", 3, Kind::Setting, "OFF"}, {"HBAUD", 2, Kind::Setting, "1200"},
    {"VHF", 3, Kind::Setting, "ON"},       {"MAXFRAME", 3, Kind::Setting, "4"},
    {"AX25L2V2", 2, Kind::Setting, "ON"},  {"TXDELAY", 2, Kind::Setting, "30"},
    {"PACLEN", 1, Kind::Setting, "128"},   {"PERSIST", 2, Kind::Setting, "63"},
    {"SLOTTIME", 2, Kind::Setting, "10"},  {"RETRY", 2, Kind::Setting, "10"},
    {"FRACK", 2, Kind::Setting, "3"},      {"DWAIT", 2, Kind::Setting, "16"},
};

// Expects an upper-case word. "CON" gives CONNECT because CONVERSE needs four letters, and "MCO"
// gives MCON because MCOM needs four too.
const Command* findCommand(const std::string& word) {
  for (const Command& command : kCommands) {
    if (abbreviates(word, command.name, command.shortest)) return &command;
  }
  return nullptr;
}

}  // namespace

std::string upperText(std::string_view s) {
  std::string u(s);
  // The cast matters: toupper is undefined for negative values, which a plain char above 127 can
  // have.
  for (char& c : u) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return u;
}

std::string trimmedText(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
  return std::string(s);
}

// A word longer than the name never matches, so extra letters are not ignored.
bool abbreviates(std::string_view word, std::string_view name, size_t shortest) {
  return word.size() >= shortest && word.size() <= name.size() && name.substr(0, word.size()) == word;
}

// Separators in a row yield no empty words: "relay, wide" gives RELAY and WIDE.
std::vector<std::string> pathWords(std::string_view text) {
  std::vector<std::string> out;
  std::string word;
  for (char c : text) {
    if (c == ',' || c == ' ' || c == '\t') {
      if (!word.empty()) out.push_back(upperText(word));
      word.clear();
    } else {
      word += c;
    }
  }
  // The last word has no separator after it to push it.
  if (!word.empty()) out.push_back(upperText(word));
  return out;
}

// Writes the form that setUnproto reads, with VIA before the first digipeater and commas between
// the rest.
std::string TextTnc::unproto() const {
  std::string text = addressText(destination_);
  for (size_t i = 0; i < path_.size(); ++i) text += (i == 0 ? " VIA " : ",") + addressText(path_[i]);
  return text;
}

std::string TextTnc::setting(const std::string& name) const {
  auto it = settings_.find(name);
  if (it != settings_.end()) return it->second;
  const Command* command = findCommand(name);
  // The initial value is given for a full name only; an abbreviation or an unknown name gives an
  // empty string.
  return command && command->name == name ? command->initial : "";
}

// The comparison is exact, and works for typed values because answer stores them in upper case.
// Anything else, an empty value included, counts as off.
bool TextTnc::on(const std::string& name) const {
  std::string value = setting(name);
  return value == "ON" || value == "YES" || value == "Y";
}

std::string TextTnc::read(int maxBytes) {
  if (maxBytes <= 0) return "";
  std::string bytes = out_.substr(0, static_cast<size_t>(maxBytes));
  out_.erase(0, bytes.size());
  return bytes;
}

void TextTnc::print(std::string_view text) {
  // Text that would pass the limit is dropped whole, never cut.
  if (out_.size() + text.size() <= kOutputLimit) out_.append(text);
}

void TextTnc::printLine(const std::string& line) {
  // The 2 is for the CR LF, so a line goes in complete or is counted as lost.
  if (out_.size() + line.size() + 2 > kOutputLimit) {
    ++linesLost_;
    return;
  }
  out_ += line;
  out_ += "\r\n";
}

// ---- Heard ----

void TextTnc::heard(const Ax25Frame& frame) {
  if (!on("MONITOR")) return;
  // UI frames need only MONITOR; all other frames need MCOM as well.
  if (!isUiFrame(frame) && !on("MCOM")) return;
  printLine(monitorLine(frame, on("MRPT")));
}

void TextTnc::heardLine(std::string_view line) {
  if (on("MONITOR")) printLine(std::string(line));
}

// ---- Taken from the station ----

void TextTnc::take(std::string_view bytes, std::vector<Ax25Frame>& out) {
  for (char c : bytes) {
    // ECHO and the mode are looked up for each byte, so a command takes effect within the same
    // call: in "K\rhello\r" the K line is a command and hello becomes a frame.
    if (on("ECHO") && c != kControlC) print(c == '\r' ? std::string_view("\r\n") : std::string_view(&c, 1));
    if (commandMode_) {
      takeCommandByte(c);
    } else {
      takeConverseByte(c, out);
    }
  }
}

// "|a" chooses the first port and "~a" the second; only at the start of a line, so that the two
// characters inside a report (a symbol, a comment) stay text.
bool TextTnc::takePortSwitch(char c) {
  // The marker was stored as ordinary text by the byte before, so a length of 1 means it opened
  // the line. If no letter follows, it stays in the line as text.
  if (line_.size() != 1 || (line_[0] != '|' && line_[0] != '~')) return false;
  if (!std::isalpha(static_cast<unsigned char>(c))) return false;
  port_ = line_[0] == '~' ? 1 : 0;
  // Takes the marker out again so that it is neither sent nor run; returning true tells the caller
  // that the letter is used up too.
  line_.clear();
  return true;
}

void TextTnc::takeConverseByte(char c, std::vector<Ax25Frame>& out) {
  if (c == kControlC) {
    // Text not yet ended by a CR is discarded, not sent.
    line_.clear();
    commandMode_ = true;
    print("cmd:");
    return;
  }
  // LF is ignored so that a CR LF pair ends one line only.
  if (c == '\n') return;
  if (c == '\r') {
    if (!line_.empty()) transmit(line_, out);
    line_.clear();
    return;
  }
  if (c == 8 || c == 127) {
    if (!line_.empty()) line_.pop_back();
    return;
  }
  if (takePortSwitch(c)) return;
  line_ += c;
  // A full line goes out without waiting for its CR. If the CR comes next, it finds the line empty
  // and sends nothing.
  if (line_.size() >= kFrameLength) {
    transmit(line_, out);
    line_.clear();
  }
}

void TextTnc::takeCommandByte(char c) {
  if (c == kControlC) {
    line_.clear();
    print("\r\ncmd:");
    return;
  }
  if (c == '\n') return;
  if (c == '\r') {
    std::string line;
    // Empties line_ before the command runs, so a switch to converse mode starts with no leftover
    // text.
    line.swap(line_);
    runCommand(line);
    return;
  }
  if (c == 8 || c == 127) {
    if (!line_.empty()) line_.pop_back();
    return;
  }
  if (takePortSwitch(c)) return;
  if (line_.size() < kCommandLength) line_ += c;
}

void TextTnc::transmit(const std::string& text, std::vector<Ax25Frame>& out) {
  Ax25Frame frame;
  frame.source = mycall_;
  frame.destination = destination_;
  frame.digipeaters = path_;
  frame.info = text;
  out.push_back(frame);
}

// ---- Commands ----

CommandWords splitCommand(const std::string& text) {
  size_t blank = text.find_first_of(" \t");
  // Only the word is put in upper case; the value keeps its case for the commands that store it as
  // typed.
  return {upperText(text.substr(0, blank)), blank == std::string::npos ? "" : trimmedText(text.substr(blank))};
}

void TextTnc::runCommand(const std::string& line) {
  std::string text = trimmedText(line);
  if (text.empty()) {
    print("\r\ncmd:");
    return;
  }
  CommandWords command = splitCommand(text);
  std::string reply = answer(command.word, command.value);
  // The mode is read after answer has run: a command that enters converse mode gets no prompt.
  print(commandMode_ ? reply + "cmd:" : reply);
}

// The answer lines (each ended by CR LF) of one command; may leave command mode.
std::string TextTnc::answer(const std::string& word, const std::string& value) {
  const Command* command = findCommand(word);
  if (!command) return "?EH\r\n";
  // Replies and stored settings use the full name, so "MON OFF" is kept under MONITOR and answers
  // "MONITOR was ON" the first time.
  std::string name = command->name;
  switch (command->kind) {
    case Kind::Converse:
      commandMode_ = false;
      return "";
    case Kind::Connect:
      // Only unconnected frames pass this link.
      return value.empty() ? "?EH\r\n" : "*** DISCONNECTED: " + upperText(value) + "\r\n";
    case Kind::Disconnect:
      return "";
    case Kind::Mycall: {
      if (value.empty()) return "MYCALL " + addressText(mycall_) + "\r\n";
      Ax25Address call;
      // Parsed into a local, so a bad call leaves mycall_ as it was.
      if (!parseAddress(upperText(value), call)) return "?bad\r\n";
      std::string old = addressText(mycall_);
      mycall_ = call;
      return "MYCALL was " + old + "\r\n";
    }
    case Kind::Unproto:
      if (value.empty()) return "UNPROTO " + unproto() + "\r\n";
      return setUnproto(value);
    case Kind::Setting: {
      std::string old = setting(name);
      if (value.empty()) return name + " " + old + "\r\n";
      // These two are free text and keep their case; the rest are stored in upper case, without a
      // check of the value.
      settings_[name] = name == "BTEXT" || name == "MYALIAS" ? value : upperText(value);
      return name + " was " + old + "\r\n";
    }
  }
  return "?EH\r\n";
}

// "TARN VIA RELAY,WIDE", "TARN V RELAY WIDE" or "TARN". A digipeater named NONE is no digipeater
// (the station's way of asking for none).
std::string TextTnc::setUnproto(const std::string& value) {
  // The words arrive in upper case, so "via" and "v" are accepted as well.
  std::vector<std::string> w = pathWords(value);
  Ax25Address destination;
  if (w.empty() || !parseAddress(w[0], destination)) return "?bad\r\n";
  size_t first = 1;
  if (w.size() > 1 && (w[1] == "VIA" || w[1] == "V")) first = 2;
  // A second word must be VIA or V: "TARN RELAY" is refused, while "TARN VIA" alone sets an empty
  // path.
  if (first == 1 && w.size() > 1) return "?bad\r\n";
  std::vector<Ax25Address> path;
  for (size_t i = first; i < w.size(); ++i) {
    // Skipped before the parse and the limit check, so NONE takes no place in the path.
    if (w[i] == "NONE") continue;
    Ax25Address digi;
    if (!parseAddress(w[i], digi) || path.size() == kMaxDigipeaters) return "?bad\r\n";
    path.push_back(digi);
  }
  // Nothing is assigned until every word has passed, so a refused command changes neither the
  // destination nor the path. The old text must be taken before the assignments.
  std::string old = unproto();
  destination_ = destination;
  path_ = path;
  return "UNPROTO was " + old + "\r\n";
}
