// Reading the lines the TNC prints.

#include <cmath>

#include "core/station_state.h"
#include "tnc/ports.h"

namespace {

// How long a wait for more bytes lets pass between looks at the port on the virtual clock.
constexpr double kIdleSleep = 0.01;

double now(Station& st) { return st.platform.timer(); }

}  // namespace

std::string readTncLine(Station& st, double timeout) {
  LoopState& l = st.loop;
  double start = now(st);
  std::string line;
  for (;;) {
    if (std::fabs(now(st) - start) >= timeout) {
      line = l.rxPartial;
      l.rxPartial.clear();
      break;
    }
    size_t cr = l.rxPartial.find('\r');
    if (cr != std::string::npos) {
      line = l.rxPartial.substr(0, cr);
      l.rxPartial.erase(0, cr + 1);
      break;
    }
    int waiting = tncWaiting(st);
    if (waiting > 0) {
      l.rxPartial += tncRead(st, waiting);
    } else {
      st.platform.waitForInput(kIdleSleep, timeout - std::fabs(now(st) - start), {st.ports.tnc.get()}, false);
    }
  }
  size_t drop = 0;
  while (drop < line.size() && static_cast<unsigned char>(line[drop]) < ' ' && line[drop] != 2) ++drop;
  return line.substr(drop);
}
