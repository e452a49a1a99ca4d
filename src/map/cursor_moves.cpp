// Moving the map cursor, the list-screen cursor bar and typed positions.

#include <cmath>

#include "core/screen.h"
#include "core/station_state.h"
#include "core/text.h"
#include "map/cursor.h"
#include "map/features.h"
#include "stations/list_screens.h"

namespace {

// Turns cursor movement into one of three actions, by what the screen shows: a step of the list
// bar, a scroll of the help legend, or a new latitude and longitude that PlotCur draws. Typed
// positions take a separate path: enterPosition prompts, merges the answers into the old text and
// repeats until the form is accepted. It only returns the text; moving anything there is left to
// the caller.
const std::string homeKey = std::string("\0G", 2);
// The length is given because both key codes begin with a zero byte, which would otherwise end the
// string at once.
const std::string pageDownKey = std::string("\0Q", 2);

bool onListScreenWithBar(const Station& st) {
  ScreenCode code = st.screen.screenCode;
  return onLatestList(code) || code == ScreenCode::POSITS;
}

void moveListBar(Station& st, float dyUnits) {
  MapState& m = st.map;
  float cell = static_cast<float>(st.screen.cellHeight);
  if (st.keyboard.currentKey == homeKey) {
    // Home leaves the bar where it is and puts the page-down code in currentKey in its place.
    st.keyboard.currentKey = pageDownKey;
  } else {
    // Only the sign of dyUnits counts: the bar moves exactly one text row, or stays for 0.
    float step = dyUnits > 0 ? cell : (dyUnits < 0 ? -cell : 0);
    st.platform.circle(m.barX, static_cast<int>(std::lround(m.barY)), 4, kBlack);
    m.barY += step;
    st.platform.circle(m.barX, static_cast<int>(std::lround(m.barY)), 4, kYellow);
  }
  // Leaving the page pages the list; the redrawn page puts the bar back on its first row.
  bool paged = false;
  if (m.barY > 22 * cell) paged = pageList(st, 1);
  if (m.barY < 4.5f * cell) paged = pageList(st, -1);
  // When no page was turned, the bar goes to the first row from either end. With 14-pixel cells
  // the page runs from 63 to 308.
  if (!paged && (m.barY > 22 * cell || m.barY < 4.5f * cell)) m.barY = 4.5f * cell;
}

}  // namespace

void moveCursor(Station& st, float dxUnits, float dyUnits) {
  if (onListScreenWithBar(st)) {
    moveListBar(st, dyUnits);
    return;
  }
  MapState& m = st.map;
  if (m.legendRow != 0) {
    if (dyUnits > 0) m.legendRow += 3;
    if (dyUnits < 0) m.legendRow -= 3;
    showHelpLegend(st);
    return;
  }
  // Both axes use the vertical scale. Subtracting suits screen y growing southward and longitude
  // growing westward: at 50 pixels per degree, dy 10 moves 0.2 degrees south.
  m.view.cursorLat -= dyUnits / m.view.yPixelsPerDegree;
  m.view.cursorLon -= dxUnits / m.view.yPixelsPerDegree;
  PlotCur(st);
}

// The length is tested first, so index 9, the first longitude digit, exists when it is read.
bool positionFormatAccepted(const std::string& position) { return position.size() == 18 && position[9] < '2'; }

std::string applyPositionAnswers(std::string position, const std::string& latitude, const std::string& longitude) {
  if (!latitude.empty()) {
    // The zeros fill what a short answer leaves out, and the old hemisphere letter stays: "3345"
    // over "3012.50N" gives "3345.00N".
    setMid(position, 1, "0000.00");
    setMid(position, 1, upper(latitude));
  }
  if (!longitude.empty()) {
    setMid(position, 10, "00000.00");
    setMid(position, 10, upper(longitude));
  }
  return position;
}

std::string enterPosition(Station& st, std::string position) {
  while (true) {
    clearPromptLine(st);
    std::string latitude = lineInput(st, "Latitude (" + left(position, 8) + ")", 20);
    clearPromptLine(st);
    std::string longitude = lineInput(st, "Longitude (" + mid(position, 10) + ")", 20);
    // Merged into a copy: after a refused answer the next round starts again from the original
    // position.
    std::string result = applyPositionAnswers(position, latitude, longitude);
    if (positionFormatAccepted(result)) return result;
    showAlertLine(st, "BAD FORMAT! Pse include leading zeros...", kLightRed);
    if (!st.settings.quietMode) st.platform.sound(800, 3);
    waitPlain(st, 2);
  }
}
