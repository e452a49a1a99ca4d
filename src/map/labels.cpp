// Writing map labels.

#include "map/labels.h"

#include <array>
#include <cmath>

#include "core/station_state.h"
#include "core/text.h"
#include "map/symbols.h"

namespace {

// Text cells are found by rounding half to even, as the row and column of a label always were.
int cellRound(double v) { return static_cast<int>(std::nearbyint(v)); }

// The text cells of the cursor read-out in the top-left corner: three rows in their box and the
// fourth, which the national-grid read-out writes or clears at every refresh.
constexpr int readoutRows = 4, readoutColumns = 16;

struct LabelPlace {
  std::string text;  // what is written, without a symbol prefix
  int row = 0, col = 0;
  bool written = false;
};

LabelPlace placeLabel(const Station& st, float x, float y, const std::string& text, int rowOffset) {
  LabelPlace place;
  place.text = !text.empty() && text[0] == '$' ? mid(text, 4) : text;
  float cell = static_cast<float>(st.screen.cellHeight);
  float length = static_cast<float>(place.text.size());
  bool rowsFit = y > 2 * cell && y < (st.screen.textRows - 1) * cell;
  bool columnsFit = x < 632 && x > 8 * length + 8;
  if (!rowsFit || !columnsFit) return place;
  place.row = cellRound(y / cell - rowOffset);
  place.col = cellRound(x / 8 - length);
  // The cursor read-out is rewritten over the map after every redraw and would leave a stray tail
  // of a label that began inside its box.
  place.written = !(place.row <= readoutRows && place.col <= readoutColumns);
  return place;
}

// The text cells taken by the map labels of one drawing, so that a label never overprints one
// written before it (the map lists its labels most important first). Labels of a flat view are
// chosen not to collide; a tilted view crowds the far ones together.
struct LabelCells {
  static constexpr int rows = 64, cols = 82;
  std::array<std::array<bool, cols>, rows> taken{};

  bool free(const LabelPlace& p) const {
    for (int c = p.col - 1; c <= p.col + static_cast<int>(p.text.size()); ++c) {
      if (p.row >= 0 && p.row < rows && c >= 0 && c < cols && taken[p.row][c]) return false;
    }
    return true;
  }
  void take(const LabelPlace& p) {
    for (int c = p.col; c < p.col + static_cast<int>(p.text.size()); ++c) {
      if (p.row >= 0 && p.row < rows && c >= 0 && c < cols) taken[p.row][c] = true;
    }
  }
};

}  // namespace

int labelColour(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  return (static_cast<unsigned char>(c) - 55) & 15;
}

void drawLabel(Station& st, float x, float y, const std::string& text, int rowOffset) {
  if (!text.empty() && text[0] == '$') {
    char colourCode = text.size() > 2 ? text[2] : '0';
    DrawSymbol(st, mid(text, 2, 1), 0, 0, x, y, labelColour(colourCode), 0);
  }
  LabelPlace place = placeLabel(st, x, y, text, rowOffset);
  if (!place.written) return;
  st.platform.printAt(place.row, place.col, place.text, st.screen.textColour, st.screen.backgroundColour);
}

void drawMapLabels(Station& st, int slot) {
  if (!st.map.features.showLabels || slot < 0 || slot >= mapSlotCount) return;
  const MapSlot& s = st.map.slots[slot];
  float limit = 238 * st.screen.verticalScale;
  LabelCells cells;
  for (int i = 1; i <= s.labelCount; ++i) {
    ScreenPoint p = project(st, s.labelLat[i], s.labelLon[i]);
    if (st.map.view.perspective && p.y < limit) continue;
    if (!(s.labelMaxScale[i] >= st.map.view.scale)) continue;
    std::string text = rtrim(s.labelText[i]);
    LabelPlace place = placeLabel(st, p.x, p.y, text, 0);
    if (place.written) {
      if (!cells.free(place)) continue;
      cells.take(place);
    }
    drawLabel(st, p.x, p.y, text, 0);
  }
}
