// The simulated TNC's command mode: the commands it knows and how it answers them.
//
// Commands are taken as a TAPR-style TNC takes them: the first word, in any letter case, may be cut
// down to the command's shortest form ("MY" for MYCALL, "UN" for UNPROTO, "K" for CONVERSE); the
// rest of the line is the new value. A command without a value answers its setting ("UNPROTO TARN
// VIA RELAY"); with a value the answer is the old setting ("ECHO was OFF"). Every answer ends in
// the prompt "cmd:".

#include <cctype>

#include "platform/text_tnc.h"
#include "tncsim/tnc_simulator.h"

namespace {

enum class Kind { Setting, Mycall, Unproto, Converse, Connect, Disconnect, Echo };

struct Command {
  const char* name;
  size_t shortest;
  Kind kind;
  const char* initial;  // the value before it was ever set
};

// In the order they are tried: an earlier command wins a shared abbreviation.
const Command kCommands[] = {
    {"MYCALL", 2, Kind::Mycall, ""},       {"MYALIAS", 3, Kind::Setting, ""},
    {"UNPROTO", 1, Kind::Unproto, ""},     {"CONVERSE", 4, Kind::Converse, ""},
    {"K", 1, Kind::Converse, ""},          {"CONNECT", 1, Kind::Connect, ""},
    {"CONOK", 4, Kind::Setting, "ON"},     {"DISCONNE", 1, Kind::Disconnect, ""},
    {"DAYTIME", 2, Kind::Setting, ""},     {"DIGIPEAT", 3, Kind::Setting, "ON"},
    {"DWAIT", 2, Kind::Setting, "16"},     {"BEACON", 1, Kind::Setting, "EVERY 0"},
    {"BTEXT", 2, Kind::Setting, ""},       {"BKONDEL", 2, Kind::Setting, "ON"},
    {"ECHO", 1, Kind::Echo, "OFF"},        {"FLOW", 2, Kind::Setting, "ON"},
    {"FRACK", 2, Kind::Setting, "3"},      {"MCON", 3, Kind::Setting, "OFF"},
    {"MCOM", 4, Kind::Setting, "OFF"},     {"MONITOR", 2, Kind::Setting, "ON"},
    {"MRPT", 2, Kind::Setting, "ON"},      {"MALL", 2, Kind::Setting, "ON"},
    {"MSTAMP", 2, Kind::Setting, "OFF"},   {"MAXFRAME", 3, Kind::Setting, "4"},
    {"ALFDISP", 3, Kind::Setting, "OFF"},  {"AUTOLF", 2, Kind::Setting, "ON"},
    {"AX25L2V2", 2, Kind::Setting, "ON"},  {"HBAUD", 2, Kind::Setting, "1200"},
    {"HEADERLN", 4, Kind::Setting, "OFF"}, {"VHF", 3, Kind::Setting, "ON"},
    {"TXDELAY", 2, Kind::Setting, "30"},   {"LFADD", 2, Kind::Setting, "OFF"},
    {"SCREENLN", 3, Kind::Setting, "80"},  {"PACLEN", 1, Kind::Setting, "128"},
    {"PERSIST", 2, Kind::Setting, "63"},   {"SLOTTIME", 2, Kind::Setting, "10"},
    {"RETRY", 2, Kind::Setting, "10"},
};

const Command* findCommand(const std::string& word) {
  for (const Command& command : kCommands) {
    if (abbreviates(word, command.name, command.shortest)) return &command;
  }
  return nullptr;
}

bool isCallsign(const std::string& word) {
  if (word.empty() || word.size() > 9) return false;
  for (char c : word) {
    if (!std::isalnum(static_cast<unsigned char>(c)) && c != '-') return false;
  }
  return true;
}

bool isOnWord(const std::string& value) { return value == "ON" || value == "YES" || value == "Y"; }

}  // namespace

void TncSimulator::runCommand(const std::string& line) {
  std::string text = trimmedText(line);
  if (text.empty()) {
    output("\r\ncmd:");
    return;
  }
  commandsTaken_.push_back(text);
  CommandWords command = splitCommand(text);
  std::string answer = answerCommand(command.word, command.value);
  if (!commandMode_) {  // back in converse mode: no prompt
    output(answer);
    return;
  }
  output(answer + "cmd:");
}

// The answer lines (each ended by CR LF) of one command; may leave command mode.
std::string TncSimulator::answerCommand(const std::string& word, const std::string& value) {
  const Command* command = findCommand(word);
  if (!command) return "?EH\r\n";
  std::string name = command->name;
  switch (command->kind) {
    case Kind::Converse:
      commandMode_ = false;
      return "";
    case Kind::Connect:
      if (value.empty()) return "?EH\r\n";
      return "*** retry count exceeded\r\n*** DISCONNECTED: " + upperText(value) + "\r\n";
    case Kind::Disconnect:
      return "";
    case Kind::Mycall: {
      if (value.empty()) return "MYCALL " + mycall_ + "\r\n";
      std::string call = upperText(value);
      if (!isCallsign(call)) return "?bad\r\n";
      std::string old = mycall_;
      mycall_ = call;
      return "MYCALL was " + old + "\r\n";
    }
    case Kind::Unproto:
      if (value.empty()) return "UNPROTO " + unproto() + "\r\n";
      return setUnproto(value);
    case Kind::Echo:
    case Kind::Setting: {
      auto it = settings_.find(name);
      std::string old = it == settings_.end() ? command->initial : it->second;
      if (value.empty()) return name + " " + old + "\r\n";
      std::string stored = upperText(value);
      if (name == "BTEXT" || name == "MYALIAS") stored = value;
      settings_[name] = stored;
      if (command->kind == Kind::Echo) echo_ = isOnWord(stored);
      return name + " was " + old + "\r\n";
    }
  }
  return "?EH\r\n";
}

// "TARN VIA RELAY,WIDE", "TARN V RELAY WIDE" or "TARN". A digipeater named NONE is no digipeater
// (the station's way of saying it wants none).
std::string TncSimulator::setUnproto(const std::string& value) {
  std::vector<std::string> words = pathWords(value);
  if (words.empty() || !isCallsign(words[0])) return "?bad\r\n";
  std::vector<std::string> digis;
  size_t first = 1;
  if (words.size() > 1 && (words[1] == "VIA" || words[1] == "V")) first = 2;
  if (first == 1 && words.size() > 1) return "?bad\r\n";
  for (size_t i = first; i < words.size(); ++i) {
    if (!isCallsign(words[i]) || digis.size() == 8) return "?bad\r\n";
    if (words[i] != "NONE") digis.push_back(words[i]);
  }
  std::string old = unproto();
  unprotoDest_ = words[0];
  unprotoDigis_ = digis;
  return "UNPROTO was " + old + "\r\n";
}
