// Leaves the station for the command shell and comes back.

#include "files/shell.h"

#include "core/startup.h"
#include "core/station_state.h"
#include "core/status_lines.h"

std::string runShell(Station& st) {
  Platform& p = st.platform;
  ScreenState& s = st.screen;
  const char* message = "To return to TARN, be sure you are in TARN directory and type EXIT...";
  s.textRows = 25;
  p.setPages(0, 0);
  s.displayPage = 0;
  p.setTextRows(25);
  p.printAt(25, 1, message, 7, 0);
  std::string why = p.runCommandShell(message);
  // The mode start-up chose, which the shell's text screen replaced.
  p.setMode(p.width(), p.height(), p.colours());
  if (s.displayType == "VGA") p.setPalette(6, 6);
  s.cellHeight = static_cast<int>(14 * s.verticalScale);
  setTextRows(st);
  drawCountdownLine(st);
  s.mapPageStale = true;
  if (!why.empty()) p.logEvent("no command shell: " + why);
  return why;
}
