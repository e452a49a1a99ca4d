// The map cursor and its read-out.

#include "map/cursor.h"

#include <cmath>

#include "core/station_state.h"
#include "core/text.h"
#include "map/features.h"
#include "map/overlays.h"
#include "map/projection.h"
#include "stations/position_text.h"

// Keeps a cursor on the map by exclusive-or, so putting the sprite twice in one place restores
// what was under it. The sprite has to be captured here before PlotCur first uses it. PlotCur
// erases at the stored cursorX and cursorY, works out new ones from the cursor's latitude and
// longitude, and draws again. Callers therefore change only the latitude and longitude and leave
// the pixel position to PlotCur.
void captureCursorSprite(Station& st) {
  Platform& p = st.platform;
  PixelBlock under = p.getBlock(0, 0, 8, 6);
  p.fillBox(0, 0, 8, 6, kBlack);
  p.circle(4, 3, 4, kYellow);
  st.map.cursorSprite = p.getBlock(0, 0, 8, 6);
  p.putPset(0, 0, under);
}

namespace {

void putSprite(Station& st, float x, float y) {
  st.platform.putXor(static_cast<int>(std::lround(x)) - 4, static_cast<int>(std::lround(y)) - 3, st.map.cursorSprite);
}

// The absolute value keeps a clock that has gone back below the mark, as after a wrap to 0, from
// looking like a very recent key.
double secondsSince(double now, double mark) { return std::fabs(now - mark); }

}  // namespace

std::string cursorPositionText(const Station& st) {
  PositionText t = formatPosition(st.map.view.cursorLat, st.map.view.cursorLon);
  return t.latitude + "/" + t.longitude;
}

std::string PlotCur(Station& st) {
  MapView& v = st.map.view;
  // Erases the old cursor, so it must run before cursorX and cursorY are overwritten.
  if (inDrawingArea(st, v.cursorX, v.cursorY)) putSprite(st, v.cursorX, v.cursorY);
  // Longitude counts positive to the west: a cursor one degree lower than the centre lands right
  // of column 320.
  v.cursorX = (v.centreLon - v.cursorLon) * v.pixelsPerDegree * v.xFactor + 320;
  v.cursorY = v.pixelsPerDegree * (v.centreLat - v.cursorLat) * st.screen.verticalScale + st.screen.halfScreenHeight;
  if (inDrawingArea(st, v.cursorX, v.cursorY)) {
    if (v.perspective) {
      ScreenPoint t = perspectiveTransform(st, v.cursorX, v.cursorY);
      // The transformed place is stored, so that the next call erases the pixels actually drawn.
      v.cursorX = t.x;
      v.cursorY = t.y;
    }
    putSprite(st, v.cursorX, v.cursorY);
  }
  std::string position = cursorPositionText(st);
  if (secondsSince(st.platform.timer(), st.keyboard.lastKeyTime) > 0.15) {
    showCursorReadout(st);
    v.cursorPending = false;
  } else {
    // The sprite moves at once, but while keys come quickly the slower text waits and the flag
    // records that it is still due.
    v.cursorPending = true;
  }
  return position;
}

std::string readoutRange(const Station& st) {
  float scale = st.map.view.scale;
  if (!st.settings.metricUnits) return numberText(scale);
  // Above 4 the metric figure is rounded down, so 8 shows 15; up to 4 it is simply doubled, so 4
  // shows 8.
  if (scale > 4) return numberText(std::floor(scale * 1.875048f));
  return numberText(scale * 2);
}

void showCursorReadout(Station& st) {
  if (st.map.legendRow != 0) {
    showHelpLegend(st);
    return;
  }
  Platform& p = st.platform;
  int fg = st.screen.textColour, bg = st.screen.backgroundColour;
  PositionText t = formatPosition(st.map.view.cursorLat, st.map.view.cursorLon);
  std::string units = st.settings.metricUnits ? " Kmetrs " : " Nmiles ";
  p.printAt(1, 1, " Rng" + right("  " + readoutRange(st), 4) + units, fg, bg);
  // Splits degrees from minutes: "3345.10N" shows as "33 45.10N". Longitude has three degree
  // digits, hence left 3 below.
  p.printAt(2, 1, " Lat  " + left(t.latitude, 2) + " " + right(t.latitude, 6), fg, bg);
  p.printAt(3, 1, " Lon " + left(t.longitude, 3) + " " + right(t.longitude, 6), fg, bg);
  p.box(0, 0, 123, 3 * st.screen.cellHeight, kLightRed);
  NGR(st, st.map.view.cursorLat, st.map.view.cursorLon);
}

void cursorToCentre(Station& st) {
  st.map.view.cursorLat = st.map.view.centreLat;
  st.map.view.cursorLon = st.map.view.centreLon;
  PlotCur(st);
}
