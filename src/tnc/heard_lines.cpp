// Keeping the lines heard during a command dialogue with the TNC.

#include "tnc/heard_lines.h"

#include <cmath>

#include "core/station_state.h"
#include "tnc/ports.h"

namespace {

std::string_view withoutPrompts(std::string_view line) {
  for (;;) {
    if (line.substr(0, 4) == "cmd:" || line.substr(0, 4) == "pms:") {
      line.remove_prefix(4);
    } else if (!line.empty() && static_cast<unsigned char>(line[0]) < ' ') {
      line.remove_prefix(1);
    } else {
      return line;
    }
  }
}

bool isCallCharacter(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-';
}

// Splits the whole lines off `buffer` (CR ends a line; the LF after it is dropped with the
// control characters in front of the next).
template <typename Each>
void wholeLines(std::string& buffer, Each each) {
  size_t start = 0;
  for (size_t cr = buffer.find('\r'); cr != std::string::npos; cr = buffer.find('\r', start)) {
    each(buffer.substr(start, cr - start));
    start = cr + 1;
  }
  buffer.erase(0, start);
}

}  // namespace

bool isHeardLine(std::string_view line) {
  line = withoutPrompts(line);
  if (line.substr(0, 7) == "*** CON") return true;
  size_t arrow = line.find('>');
  if (arrow == 0 || arrow == std::string_view::npos || arrow > 9) return false;
  for (char c : line.substr(0, arrow)) {
    if (!isCallCharacter(c)) return false;
  }
  return line.find(':', arrow) != std::string_view::npos;
}

void holdHeardLine(Station& st, std::string_view line) {
  LoopState& l = st.loop;
  if (l.heldLines.size() >= kHeldLimit) {
    l.heldLines.pop_front();
    ++l.heldLost;
  }
  // Kept without the prompts glued to its front (there may be several) and the LF before it.
  l.heldLines.push_back(std::string(withoutPrompts(line)));
}

std::string readTncAnswer(Station& st, double timeout) {
  double start = st.platform.timer();
  for (;;) {
    double left = timeout - std::fabs(st.platform.timer() - start);
    if (left <= 0) return "";
    std::string line = readTncLine(st, left);
    if (!isHeardLine(line)) return line;
    holdHeardLine(st, line);
    if (line.substr(0, 4) == "cmd:") return "cmd:";
  }
}

void holdWaitingLines(Station& st) {
  LoopState& l = st.loop;
  while (tncWaiting(st) > 0) l.rxPartial += tncRead(st, tncWaiting(st));
  wholeLines(l.rxPartial, [&](const std::string& line) {
    if (isHeardLine(line)) holdHeardLine(st, line);
  });
}

void holdHeardOutput(Station& st, std::string& partial, std::string_view chunk) {
  partial.append(chunk);
  wholeLines(partial, [&](const std::string& line) {
    if (isHeardLine(line)) holdHeardLine(st, line);
  });
  // An endless line is not a monitor line: it is not kept.
  if (partial.size() > 4096) partial.clear();
}

void takeReceivedLine(Station& st, std::string& line) {
  LoopState& l = st.loop;
  if (l.heldLines.empty()) {
    readTncLineInto(st, 1, line);
    return;
  }
  line = std::move(l.heldLines.front());
  l.heldLines.pop_front();
}
