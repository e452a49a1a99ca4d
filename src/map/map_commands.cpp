// The MAPcmds choices.

#include "map/map_commands.h"

#include <cmath>
#include <utility>

#include "core/screen.h"
#include "core/station_state.h"
#include "map/borders.h"
#include "map/cursor.h"
#include "map/features.h"
#include "map/labels.h"
#include "map/plotting.h"
#include "map/redraw.h"
#include "map/zoom.h"

// Carries out one answer of the map menu and reports whether it was a map command. The actions
// work on the shared MapState: they change its entries, lock or mode flags first and then call the
// drawing code, which relies on them. Altmap and Overlay swap the chosen and previous entries, so
// using either again returns to the earlier map.
void alternateMap(Station& st, bool overlay) {
  MapState& m = st.map;
  std::swap(m.selectedEntry, m.alternateEntry);
  st.ui.showJustText.clear();
  if (overlay) m.overlayMode = 99;
  showMap(st);
}

void toggleMapLock(Station& st) {
  MapState& m = st.map;
  int bottom = static_cast<int>(std::lround(336 * st.screen.verticalScale));
  // A lockedSlot of -1 means that map choice is automatic. Unlocking paints the white frame out in
  // black, so both boxes must have the same corners.
  if (m.lockedSlot == -1) {
    m.lockedSlot = m.currentSlot;
    st.platform.box(1, 1, 639, bottom, kWhite);
  } else {
    m.lockedSlot = -1;
    st.platform.box(1, 1, 639, bottom, kBlack);
  }
}

void showWhichMap(Station& st) {
  st.platform.printAt(1, 54, "  Drawing  " + st.map.slots[slotInUse(st)].loadedName, st.screen.textColour,
                      st.screen.backgroundColour);
}

namespace {

void featuresChoice(Station& st) {
  int result = featuresMenu(st);
  // At most one of these runs, and none for featuresNothing.
  if (result == featuresRedrawMap) chooseMap(st);
  if (result == featuresReplotStations) plotAllStations(st);
  if (result == featuresRedrawLabels) drawMapLabels(st, slotInUse(st));
}

void bordersChoice(Station& st, bool hierarchy) {
  st.map.bordersMode = true;
  st.map.hierarchy = hierarchy;
  drawMapBorders(st);
  // The boxes are painted over the picture and its read-out corner; the read-out is written again.
  showCursorReadout(st);
}

}  // namespace

bool mapCommand(Station& st, const std::string& reply) {
  if (reply == "A") {
    alternateMap(st, false);
  } else if (reply == "O") {
    alternateMap(st, true);
  } else if (reply == "B") {
    bordersChoice(st, false);
  } else if (reply == "H") {
    bordersChoice(st, true);
  } else if (reply == "F") {
    featuresChoice(st);
  } else if (reply == "L") {
    toggleMapLock(st);
  } else if (reply == "S") {
    savePreset(st);
  } else if (reply == "W") {
    showWhichMap(st);
  } else {
    return false;
  }
  return true;
}
