// Reading the lines the TNC prints.

#include <cmath>

#include "core/station_state.h"
#include "tnc/ports.h"

namespace {

// How long a wait for more bytes lets pass between looks at the port on the virtual clock.
constexpr double kIdleSleep = 0.01;

double now(Station& st) { return st.platform.timer(); }

// The first `end` characters of `text` without the control characters in front (the LF after the
// previous CR among them); an STX there is part of the line. Copied once, straight from the buffer.
std::string lineWithoutLeadingControls(const std::string& text, size_t end) {
  size_t drop = 0;
  while (drop < end && static_cast<unsigned char>(text[drop]) < ' ' && text[drop] != 2) ++drop;
  return text.substr(drop, end - drop);
}

}  // namespace

std::string readTncLine(Station& st, double timeout) {
  LoopState& l = st.loop;
  double start = now(st);
  for (;;) {
    if (std::fabs(now(st) - start) >= timeout) {
      std::string line = lineWithoutLeadingControls(l.rxPartial, l.rxPartial.size());
      l.rxPartial.clear();
      return line;
    }
    size_t cr = l.rxPartial.find('\r');
    if (cr != std::string::npos) {
      std::string line = lineWithoutLeadingControls(l.rxPartial, cr);
      l.rxPartial.erase(0, cr + 1);
      return line;
    }
    int waiting = tncWaiting(st);
    if (waiting > 0) {
      l.rxPartial += tncRead(st, waiting);
    } else {
      st.platform.waitForInput(kIdleSleep, timeout - std::fabs(now(st) - start), {st.ports.tnc.get()}, false);
    }
  }
}
