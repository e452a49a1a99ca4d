// The first-run hint and the altitude scale.

#include "map/screen_notes.h"

#include <algorithm>
#include <cmath>

#include "core/screen.h"
#include "core/station_state.h"
#include "core/text.h"

namespace {

// Prints notes over the map screen in the current text colours. Text is placed by row and column,
// boxes by pixel, so cellHeight converts between the two. The first-run hint frames its lines with
// boxes, while the altitude scale fills a grey strip first and prints labels made by thousandsText
// over it.
void print(Station& st, int row, int col, const std::string& text) {
  st.platform.printAt(row, col, text, st.screen.textColour, st.screen.backgroundColour);
}

}  // namespace

std::string thousandsText(double value) {
  long whole = std::lround(value);
  bool negative = whole < 0;
  std::string digits = std::to_string(negative ? -whole : whole);
  std::string grouped;
  for (size_t i = 0; i < digits.size(); ++i) {
    // 12345 gets its comma at i = 2, with three digits left; were the sign still in front, -123456
    // would start with "-,".
    if (i > 0 && (digits.size() - i) % 3 == 0) grouped += ',';
    grouped += digits[i];
  }
  if (negative) grouped = "-" + grouped;
  return padLeft(grouped, 7);
}

void showFirstRunHint(Station& st) {
  int rows = st.screen.textRows, cell = st.screen.cellHeight;
  print(st, 3, 52, "Move cursor to your QTH with");
  print(st, 4, 52, "(shft)arrows, NumLok off and");
  print(st, 5, 52, "(ctrl) PgDn.  Then press I M");
  st.platform.box(404, 2 * cell, 639, 5 * cell, kLightGreen);
  print(st, rows - 6, 65, "Use F1 for HELP");
  boxRow(st, rows - 6, kWhite, 508, 639);
  if (!st.map.defaultListFlag) return;
  std::string using_ = "Using " + st.settings.mapListName;
  print(st, rows - 5, 3, using_);
  print(st, rows - 4, 3, "use F C to change");
  // 17 is the length of the second line, so the box fits the longer of the two.
  int width = static_cast<int>(std::max<size_t>(using_.size(), 17));
  st.platform.box(8, (rows - 6) * cell, 16 + 8 * width + 8, (rows - 4) * cell, kYellow);
}

void drawAltitudeScale(Station& st) {
  int cell = st.screen.cellHeight;
  st.platform.fillBox(584, 14, 640, 340, kDarkGrey);
  print(st, 21, 74, "   000");
  print(st, 3, 74, "ALT(ft)");
  for (int i = 0; i <= 4; ++i) {
    double feet = i * st.map.view.scale * 1000.0;
    // At scale 256 the label for i = 4 would be 1,024,000, too wide for seven characters, so it is
    // left out.
    if (feet >= 999999) continue;
    // Labels climb 56 pixels at a time from 294: with 14-pixel cells, rows 21, 17, 13, 9 and 5.
    int row = static_cast<int>(std::nearbyint(294.0 / cell - i * 56.0 / cell));
    print(st, row, 74, thousandsText(feet));
  }
}
