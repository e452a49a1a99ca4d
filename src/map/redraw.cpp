// The map redraw sequence.

#include "map/redraw.h"

#include <cmath>

#include "core/station_state.h"
#include "core/text.h"
#include "decode/dx.h"
#include "df/direction_finding.h"
#include "map/borders.h"
#include "map/cursor.h"
#include "map/map_files.h"
#include "map/map_list.h"
#include "map/overlays.h"
#include "map/plotting.h"
#include "map/projection.h"
#include "map/screen_notes.h"
#include "map/vectors.h"
#include "stations/hooked_commands.h"

namespace {

// The slot holding the selected entry's map, or -1.
int slotHolding(const Station& st, int entry) {
  // Entries count from 1; the range test keeps a bad selection from indexing mapList.
  if (entry < 1 || entry > st.map.mapListCount) return -1;
  for (int i = 0; i < mapSlotCount; ++i) {
    // An empty loadedName is skipped so that it cannot match an entry whose file name is empty
    // too.
    if (!st.map.slots[i].loadedName.empty() && st.map.slots[i].loadedName == st.map.mapList[entry].fileName) return i;
  }
  return -1;
}

[[noreturn]] void noMapsAtAll(Station& st) {
  st.platform.printAt(st.screen.textRows / 2, 1, "Can't find MAPS!  Did you use PKUNZIP -d when you installed TARN???",
                      st.screen.textColour, st.screen.backgroundColour);
  st.platform.sleep(3);
  throw EndProgram{1};
}

}  // namespace

int slotInUse(const Station& st) { return st.map.lockedSlot != -1 ? st.map.lockedSlot : st.map.currentSlot; }

void chooseMap(Station& st) {
  MapState& m = st.map;
  st.screen.screenCode = ScreenCode::MAP;
  m.view.cosCentreLat = std::cos(m.view.centreLat / kDegreesPerRadian);
  if (m.lockedSlot == -1) {
    m.selectedEntry = 1;
    for (int i = 1; i <= m.mapListCount; ++i) {
      // The loop runs on after a match, so the last covering entry wins and alternateEntry keeps
      // the one selected before it: if 2, 5 and 7 cover the view, 7 is selected with 5 as the
      // alternate. With no match, entry 1 stays selected.
      if (!entryCoversView(st, i)) continue;
      m.alternateEntry = m.selectedEntry;
      m.selectedEntry = i;
    }
  }
  showMap(st);
}

void showMap(Station& st) {
  MapState& m = st.map;
  st.screen.screenCode = ScreenCode::MAP;
  if (m.lockedSlot == -1) {
    int held = slotHolding(st, m.selectedEntry);
    if (held >= 0) {
      m.currentSlot = held;
    } else {
      loadMap(st, m.selectedEntry);
    }
  }
  // Tested after the load attempt and before a slot is read; noMapsAtAll throws, so nothing below
  // runs without a map.
  if (!m.anyMapLoaded) noMapsAtAll(st);
  int slot = slotInUse(st);
  // The lower limit depends on the units per degree of the slot about to be drawn, so the clamp
  // follows the slot choice and precedes PltLines.
  m.view.scale = clampScale(m.view.scale, m.slots[slot].unitsPerDegree);
  PltLines(st, slot);
  m.view.cursorLat = m.view.centreLat;
  m.view.cursorLon = m.view.centreLon;
  PlotCur(st);
  st.df.circlePlot = 0;
  if (st.ui.signalPlot != 0) plotSignalReports(st, st.ui.signalPlot);
  if (st.settings.dxMode) showDxPrefixes(st);
  // A waiting key skips plotting all the stations, while the steps after it still run.
  if (st.keyboard.pushedKey.empty()) plotAllStations(st);
  if (st.lists.hookedStation >= 0) showHooked(st, st.lists.hookedStation);
  if (st.settings.ownPositionUnset) showFirstRunHint(st);
  drawShowJustTitle(st);
  if (m.view.perspective) drawAltitudeScale(st);
}

void redrawMap(Station& st) { chooseMap(st); }

void redrawTheMap(Station& st) {
  st.screen.mapPageStale = true;
  redrawMap(st);
}

void redrawStation(Station& st, int row) {
  // The row indexes both positionList and specialMark below, so one outside the table draws
  // nothing.
  if (row < 0 || row >= kTableRows) return;
  DrwUnit(st, 0, st.lists.positionList[row], st.lists.specialMark[row], st.ui.showJustText, 0, 0);
}

std::string redrawGridSquares(Station& st) { return drawGridSquares(st); }
