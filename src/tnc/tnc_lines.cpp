// Reading the lines the TNC prints.

#include <cmath>

#include "core/station_state.h"
#include "tnc/ports.h"

namespace {

// How long a wait for more bytes lets pass between looks at the port on the virtual clock.
constexpr double kIdleSleep = 0.01;

double now(Station& st) { return st.platform.timer(); }

// The first `end` characters of `text` without the control characters in front (the LF after the
// previous CR among them) into `line`; an STX there is part of the line. Copied once, straight
// from the buffer.
void takeWithoutLeadingControls(const std::string& text, size_t end, std::string& line) {
  size_t drop = 0;
  while (drop < end && static_cast<unsigned char>(text[drop]) < ' ' && text[drop] != 2) ++drop;
  line.assign(text, drop, end - drop);
}

}  // namespace

std::string readTncLine(Station& st, double timeout) {
  std::string line;
  readTncLineInto(st, timeout, line);
  return line;
}

void readTncLineInto(Station& st, double timeout, std::string& line) {
  LoopState& l = st.loop;
  double start = now(st);
  for (;;) {
    if (std::fabs(now(st) - start) >= timeout) {
      takeWithoutLeadingControls(l.rxPartial, l.rxPartial.size(), line);
      l.rxPartial.clear();
      return;
    }
    size_t cr = l.rxPartial.find('\r');
    if (cr != std::string::npos) {
      takeWithoutLeadingControls(l.rxPartial, cr, line);
      l.rxPartial.erase(0, cr + 1);
      return;
    }
    int waiting = tncWaiting(st);
    if (waiting > 0) {
      tncReadInto(st, l.rxPartial, waiting);
    } else {
      st.platform.waitForInput(kIdleSleep, timeout - std::fabs(now(st) - start), {st.ports.tnc.get()}, false);
    }
  }
}
