// The NMEA log file.
#include "nav/nmea_log.h"

#include <algorithm>

#include "core/station_state.h"
#include "core/text.h"

namespace {

// The notice at row 1, column 17, boxed in yellow, with a beep.
void notice(Station& st, const std::string& text) {
  Platform& p = st.platform;
  p.printAt(1, 17, text, st.screen.textColour, st.screen.backgroundColour);
  int x1 = 16 * 8;
  p.box(x1, 0, std::min(639, x1 + static_cast<int>(text.size()) * 8 - 1), st.screen.cellHeight, kYellow);
  if (!st.settings.quietMode) p.sound(800, 4);
}

}  // namespace

void toggleNmeaLog(Station& st) {
  NavState& n = st.nav;
  if (n.nmeaLogOn) {
    notice(st, " CLOSING FILE " + n.nmeaLogName);
    closeNmeaLog(st);
    return;
  }
  const std::string& stamp = st.time.receivedStamp;
  n.nmeaLogName = "logs\\NMEA" + mid(stamp, 3, 4) + "." + left(stamp, 2);
  st.platform.makeDirectory("logs");
  if (!st.platform.writeLines(n.nmeaLogName, {})) {
    notice(st, " CANNOT OPEN " + n.nmeaLogName + ": " + st.platform.lastWriteError());
    n.nmeaLogName.clear();
    return;
  }
  n.nmeaLogOn = true;
  notice(st, "OPENING NMEA FILE: " + n.nmeaLogName);
}

void closeNmeaLog(Station& st) {
  st.nav.nmeaLogOn = false;
  st.nav.nmeaLogName.clear();
}

void logNmeaSentence(Station& st, const std::string& callsign10, const std::string& line) {
  NavState& n = st.nav;
  if (!n.nmeaLogOn) return;
  // A log that can no longer be written is closed rather than failing on every sentence.
  if (!st.platform.appendLines(n.nmeaLogName, {padTo(callsign10, 10) + line})) closeNmeaLog(st);
}
