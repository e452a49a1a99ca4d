// AX.25 address, control and information fields, and their monitor-line text.

#include "platform/ax25.h"

#include <cstdio>

namespace {

// Converts AX.25 frames between raw bytes, the Ax25Frame structure and the text line a TNC monitor
// shows. Decoding walks the seven-byte addresses up to the one with the end bit, then takes
// control, protocol identifier and information in that order; encoding writes them back in the
// same order. The text side uses the same address rules, but a line read back yields only
// addresses, repeat marks and information. Each decoder or parser resets its output first and may
// leave it partly filled when it returns false.
constexpr size_t kAddressBytes = 7;

bool isCallCharacter(char c) { return (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'); }

std::string encodeAddress(const Ax25Address& a, bool last) {
  std::string out;
  for (size_t i = 0; i < 6; ++i) {
    char c = i < a.call.size() ? a.call[i] : ' ';
    // Address characters travel shifted left one bit, which leaves bit 0 clear; only the seventh
    // byte may carry the end mark.
    out += static_cast<char>(static_cast<unsigned char>(c) << 1);
  }
  // Bits 1 to 4 hold the SSID, bit 7 the flag and bit 0 the end mark: SSID 7, flagged and last,
  // gives 0x60 + 0x0E + 0x80 + 1 = 0xEF.
  int ssid = 0x60 | ((a.ssid & 15) << 1) | (a.flag ? 0x80 : 0) | (last ? 1 : 0);
  out += static_cast<char>(ssid);
  return out;
}

// Needs at least seven bytes in `bytes`; decodeAx25 checks that before it calls.
bool decodeAddress(std::string_view bytes, Ax25Address& out) {
  out = Ax25Address{};
  bool blanks = false;
  for (size_t i = 0; i < 6; ++i) {
    char c = static_cast<char>(static_cast<unsigned char>(bytes[i]) >> 1);
    if (c == ' ') {
      blanks = true;
      continue;
    }
    if (blanks || !isCallCharacter(c)) return false;  // a character after the padding, or not a call's
    out.call += c;
  }
  auto ssid = static_cast<unsigned char>(bytes[6]);
  out.ssid = (ssid >> 1) & 15;
  out.flag = (ssid & 0x80) != 0;
  return !out.call.empty();
}

// The kind of a frame that is not UI, as a TNC shows it: "<I R3 S5>", "<RR R2>", "<SABM>".
std::string kindText(int control) {
  char text[24];
  int received = (control >> 5) & 7;
  if ((control & 1) == 0) {
    std::snprintf(text, sizeof text, "<I R%d S%d>", received, (control >> 1) & 7);
    return text;
  }
  // Bit 0 is known to be set here, so the low two bits separate supervisory frames (01) from
  // unnumbered ones (11).
  if ((control & 3) == 1) {
    static const char* const names[] = {"RR", "RNR", "REJ", "SREJ"};
    std::snprintf(text, sizeof text, "<%s R%d>", names[(control >> 2) & 3], received);
    return text;
  }
  struct Kind {
    int code;
    const char* name;
  };
  static const Kind kinds[] = {{0x2F, "SABM"}, {0x6F, "SABME"}, {0x43, "DISC"}, {0x0F, "DM"},  {0x63, "UA"},
                               {0x87, "FRMR"}, {0x03, "UI"},    {0xAF, "XID"},  {0xE3, "TEST"}};
  for (const Kind& k : kinds) {
    // The poll/final bit is masked out, so SABM is named the same with or without it; the fallback
    // below prints the control byte unmasked.
    if ((control & ~kPollFinal) == k.code) return std::string("<") + k.name + ">";
  }
  std::snprintf(text, sizeof text, "<U %02X>", control);
  return text;
}

bool carriesInfo(int control) { return (control & 1) == 0 || (control & ~kPollFinal) == kUiControl; }

}  // namespace

std::string addressText(const Ax25Address& a) { return a.ssid == 0 ? a.call : a.call + "-" + std::to_string(a.ssid); }

// Reverses addressText, but also accepts an explicit "-0" and a leading zero as in "-07". Lower
// case, an empty call and a dash with nothing after it are refused.
bool parseAddress(std::string_view text, Ax25Address& out) {
  out = Ax25Address{};
  size_t dash = text.find('-');
  std::string_view call = text.substr(0, dash);
  if (call.empty() || call.size() > 6) return false;
  for (char c : call) {
    if (!isCallCharacter(c)) return false;
  }
  out.call = std::string(call);
  if (dash == std::string_view::npos) return true;
  std::string_view ssid = text.substr(dash + 1);
  if (ssid.empty() || ssid.size() > 2) return false;
  int value = 0;
  for (char c : ssid) {
    if (c < '0' || c > '9') return false;
    value = value * 10 + (c - '0');
  }
  if (value > 15) return false;
  out.ssid = value;
  return true;
}

bool decodeAx25(std::string_view bytes, Ax25Frame& out, std::string& why) {
  out = Ax25Frame{};
  std::vector<Ax25Address> addresses;
  size_t at = 0;
  for (;;) {
    // The count is checked before another address is read, so a run of addresses with no end bit
    // stops after destination, source and kMaxDigipeaters.
    if (at + kAddressBytes > bytes.size() || addresses.size() == kMaxDigipeaters + 2) {
      why = "address without end bit";
      return false;
    }
    Ax25Address a;
    if (!decodeAddress(bytes.substr(at, kAddressBytes), a)) {
      why = "bad call in address";
      return false;
    }
    addresses.push_back(a);
    bool last = (static_cast<unsigned char>(bytes[at + 6]) & 1) != 0;
    at += kAddressBytes;
    if (last) break;
  }
  if (addresses.size() < 2) {
    why = "address without source";
    return false;
  }
  if (at >= bytes.size()) {
    why = "no control field";
    return false;
  }
  out.destination = addresses[0];
  out.source = addresses[1];
  out.digipeaters.assign(addresses.begin() + 2, addresses.end());
  out.control = static_cast<unsigned char>(bytes[at++]);
  out.pid = -1;
  if (carriesInfo(out.control)) {
    if (at >= bytes.size()) {
      why = "no protocol identifier";
      return false;
    }
    out.pid = static_cast<unsigned char>(bytes[at++]);
  }
  out.info = std::string(bytes.substr(at));
  return true;
}

std::string encodeAx25(const Ax25Frame& frame) {
  Ax25Address destination = frame.destination;
  Ax25Address source = frame.source;
  // Set on local copies, so the flags the caller put in destination and source have no effect;
  // this opposite pair marks a command frame in AX.25 version 2. Digipeater flags go out as given.
  destination.flag = true;
  source.flag = false;
  bool noDigis = frame.digipeaters.empty();
  std::string out = encodeAddress(destination, false) + encodeAddress(source, noDigis);
  for (size_t i = 0; i < frame.digipeaters.size(); ++i) {
    out += encodeAddress(frame.digipeaters[i], i + 1 == frame.digipeaters.size());
  }
  out += static_cast<char>(frame.control);
  // A negative pid means no such byte; the control field is not consulted, so the caller must keep
  // the two consistent.
  if (frame.pid >= 0) out += static_cast<char>(frame.pid);
  out += frame.info;
  return out;
}

bool isUiFrame(const Ax25Frame& frame) { return (frame.control & ~kPollFinal) == kUiControl; }

std::string monitorLine(const Ax25Frame& frame, bool showPath) {
  std::string line = addressText(frame.source) + ">" + addressText(frame.destination);
  if (showPath) {
    // Only the last digipeater that has repeated the frame gets the star; it implies the ones
    // before it.
    int starred = -1;
    for (size_t i = 0; i < frame.digipeaters.size(); ++i) {
      if (frame.digipeaters[i].flag) starred = static_cast<int>(i);
    }
    for (size_t i = 0; i < frame.digipeaters.size(); ++i) {
      line += "," + addressText(frame.digipeaters[i]) + (static_cast<int>(i) == starred ? "*" : "");
    }
  }
  if (!isUiFrame(frame)) line += " " + kindText(frame.control);
  if (!carriesInfo(frame.control)) return line;
  std::string_view info(frame.info);
  // Information is cut at the first CR or LF to keep the result on one line; without either, the
  // count is npos and all of it stays.
  info = info.substr(0, info.find_first_of("\r\n"));
  return line + ":" + std::string(info);
}

bool parseMonitorLine(std::string_view line, Ax25Frame& out) {
  out = Ax25Frame{};
  // Calls cannot hold a colon, so the first one ends the header and later ones belong to the
  // information. Lines with a kind text such as "<RR R2>" are refused, for lack of a colon or
  // because the text spoils the last address.
  size_t colon = line.find(':');
  if (colon == std::string_view::npos) return false;
  std::string_view header = line.substr(0, colon);
  size_t arrow = header.find('>');
  if (arrow == std::string_view::npos || !parseAddress(header.substr(0, arrow), out.source)) return false;
  std::string_view rest = header.substr(arrow + 1);
  std::vector<std::string_view> words;
  for (size_t start = 0;;) {
    size_t comma = rest.find(',', start);
    words.push_back(rest.substr(start, comma == std::string_view::npos ? std::string_view::npos : comma - start));
    if (comma == std::string_view::npos) break;
    start = comma + 1;
  }
  // The split yields at least one word, even from an empty rest, so words[0] exists and the
  // subtraction cannot wrap.
  if (!parseAddress(words[0], out.destination) || words.size() - 1 > kMaxDigipeaters) return false;
  int starred = -1;
  for (size_t i = 1; i < words.size(); ++i) {
    std::string_view word = words[i];
    bool star = !word.empty() && word.back() == '*';
    if (star) word.remove_suffix(1);
    Ax25Address digi;
    if (!parseAddress(word, digi)) return false;
    if (star) starred = static_cast<int>(i - 1);
    out.digipeaters.push_back(digi);
  }
  // Spreads the star backwards: in "A>B,C,D*,E:" starred is 1, so C and D are flagged and E is
  // not. With no star it is -1 and the loop does not run.
  for (int i = 0; i <= starred; ++i) out.digipeaters[static_cast<size_t>(i)].flag = true;
  out.info = std::string(line.substr(colon + 1));
  return true;
}
