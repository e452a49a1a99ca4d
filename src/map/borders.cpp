// Map borders and centre crosses.

#include "map/borders.h"

#include <algorithm>
#include <cmath>

#include "core/screen.h"
#include "core/station_state.h"
#include "core/text.h"
#include "map/labels.h"
#include "map/redraw.h"

namespace {

// Like pixel(), but a border corner that is not a number goes far off the page rather than to 0,
// so a map-list entry with absurd figures draws nothing instead of a stray box at the corner.
int px(float v) {
  // NaN fails every comparison, so the negated test catches it together with very low values; v <=
  // -30000 would let it through to pixel().
  if (!(v > -30000)) return -30000;
  return pixel(v);
}

// Tested from the largest limit down, so the first match wins. The limits are exclusive: 128 gives
// light cyan, while 127 falls to light red.
int rangeColour(float range) {
  if (range > 255) return kLightMagenta;
  if (range > 127) return kLightCyan;
  if (range > 63) return kLightRed;
  if (range > 31) return kYellow;
  if (range > 15) return kLightGreen;
  if (range > 7) return kLightBlue;
  return kWhite;
}

void centreCross(Station& st, const MapListEntry& e) {
  float scale = st.map.view.scale;
  // Only maps between half and twice the view's scale get a cross. At scale 64 that is above 32
  // and below 128, yellow from 64 up and white below.
  if (!(e.range * 2 > scale && scale > e.range / 2)) return;
  ScreenPoint p = project(st, e.lat, e.lon);
  int colour = e.range >= scale ? kYellow : kWhite;
  st.platform.line(px(p.x - 3), px(p.y), px(p.x + 3), px(p.y), colour);
  st.platform.line(px(p.x), px(p.y - 3), px(p.x), px(p.y + 3), colour);
}

void borderBox(Station& st, const MapListEntry& e, bool hierarchyStyle) {
  const MapState& m = st.map;
  if (e.range <= m.minShownRange) return;
  float vs = st.screen.verticalScale;
  // Half the box height: range / 60 is taken as degrees of latitude, then scaled to pixels as
  // PlotCur does for the cursor.
  float hh = e.range * m.view.pixelsPerDegree * vs / 60;
  // Dividing by vs takes the vertical stretch out again, 640/400 widens, and the cosine narrows
  // the box away from the equator. With vs and cosine 1, hh = 50 gives hw = 80.
  float hw = hh / (vs * 400) * 640 * m.view.cosCentreLat;
  ScreenPoint p = project(st, e.lat, e.lon);
  int colour = rangeColour(e.range);
  // Ranges of 4096 and more are not filled but fall through to an outline, even in the hierarchy
  // pass.
  if (hierarchyStyle && e.range < 4096) {
    st.platform.fillBox(px(p.x - hw), px(p.y - hh), px(p.x + hw), px(p.y + hh), colour);
    return;
  }
  // Only the smallest maps shown keep their colour: with minShownRange 8, ranges above 8 and up to
  // 16. Larger ones are outlined in black.
  int outline = e.range <= 2 * m.minShownRange ? colour : kBlack;
  st.platform.box(px(p.x - hw), px(p.y - hh), px(p.x + hw), px(p.y + hh), outline);
  if (e.range > m.view.scale / 4) drawLabel(st, p.x + hw, p.y + hh, rtrim(e.fileName), 1);
}

void borderStatusLines(Station& st) {
  int rows = st.screen.textRows;
  std::string range = numberText(std::floor(st.map.minShownRange));
  st.platform.printAt(rows - 1, 1,
                      " Showing BORDERS of all MAPS in  MAPLIST." + mid(st.settings.mapListName, 9) +
                          "  file with ranges of about" + range + "mi.",
                      st.screen.textColour, st.screen.backgroundColour);
  st.platform.printAt(rows, 1, " Use SPACE BAR to cancel.  Use F3 to see smaller maps and F4 to see larger maps.",
                      st.screen.textColour, st.screen.backgroundColour);
  boxRow(st, rows, kYellow);
}

}  // namespace

void drawMapBorders(Station& st) {
  MapState& m = st.map;
  if (m.bordersMode) {
    // The limit is stored back, so it also undoes F4 presses that went too far: at scale 32 a
    // value of 100 becomes 16. The floor of 1 is applied last and wins at scales below 2.
    m.minShownRange = std::max(1.0f, std::min(m.minShownRange, m.view.scale / 2));
    // All fills come before the outlines and labels of the second pass, which they would otherwise
    // paint over.
    if (m.hierarchy) {
      for (int i = 1; i <= m.mapListCount; ++i) borderBox(st, m.mapList[i], true);
    }
    for (int i = 1; i <= m.mapListCount; ++i) borderBox(st, m.mapList[i], false);
  }
  for (int i = 1; i <= m.mapListCount; ++i) centreCross(st, m.mapList[i]);
  if (m.bordersMode) borderStatusLines(st);
}

void showSmallerBorders(Station& st) {
  st.map.minShownRange = std::max(1.0f, st.map.minShownRange / 2);
  if (st.map.bordersMode) redrawMap(st);
}

void showLargerBorders(Station& st) {
  // No upper limit here; drawMapBorders applies it when the borders are next drawn.
  st.map.minShownRange *= 2;
  if (st.map.bordersMode) redrawMap(st);
}

void endBorderDisplay(Station& st) {
  st.map.bordersMode = false;
  st.map.hierarchy = false;
}
