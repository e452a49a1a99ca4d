// Writing map labels.

#include "map/labels.h"

#include <cmath>

#include "core/station_state.h"
#include "core/text.h"
#include "map/symbols.h"

namespace {

// Text cells are found by rounding half to even, as the row and column of a label always were.
int cellRound(double v) { return static_cast<int>(std::nearbyint(v)); }

}  // namespace

int labelColour(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  return (static_cast<unsigned char>(c) - 55) & 15;
}

void drawLabel(Station& st, float x, float y, const std::string& text, int rowOffset) {
  std::string shown = text;
  if (!shown.empty() && shown[0] == '$') {
    char colourCode = shown.size() > 2 ? shown[2] : '0';
    DrawSymbol(st, mid(shown, 2, 1), 0, 0, x, y, labelColour(colourCode), 0);
    shown = mid(shown, 4);
  }
  float cell = static_cast<float>(st.screen.cellHeight);
  float length = static_cast<float>(shown.size());
  bool rowsFit = y > 2 * cell && y < (st.screen.textRows - 1) * cell;
  bool columnsFit = x < 632 && x > 8 * length + 8;
  if (!rowsFit || !columnsFit) return;
  int row = cellRound(y / cell - rowOffset);
  int col = cellRound(x / 8 - length);
  st.platform.printAt(row, col, shown, st.screen.textColour, st.screen.backgroundColour);
}

void drawMapLabels(Station& st, int slot) {
  if (!st.map.features.showLabels || slot < 0 || slot >= mapSlotCount) return;
  const MapSlot& s = st.map.slots[slot];
  float limit = 238 * st.screen.verticalScale;
  for (int i = 1; i <= s.labelCount; ++i) {
    ScreenPoint p = project(st, s.labelLat[i], s.labelLon[i]);
    if (st.map.view.perspective && p.y < limit) continue;
    if (!(s.labelMaxScale[i] >= st.map.view.scale)) continue;
    drawLabel(st, p.x, p.y, rtrim(s.labelText[i]), 0);
  }
}
