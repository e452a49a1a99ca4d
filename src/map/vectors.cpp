// The map picture: labels, polylines, scale bar and the status items of the map screen.

#include "map/vectors.h"

#include <cmath>

#include "core/screen.h"
#include "core/startup.h"
#include "core/station_state.h"
#include "core/text.h"
#include "map/borders.h"
#include "map/features.h"
#include "map/labels.h"
#include "map/projection.h"

namespace {

constexpr int dashed = 255;

// Lines are clipped to a margin around the page before they are handed to the line drawing, so
// a map far off the screen at a fine scale costs nothing and never overflows a pixel coordinate.
constexpr float clipLeft = -16, clipTop = -16, clipRight = 656, clipBottom = 366;

bool clipLine(float& x1, float& y1, float& x2, float& y2) {
  if (!std::isfinite(x1) || !std::isfinite(y1) || !std::isfinite(x2) || !std::isfinite(y2)) return false;
  auto inside = [](float x, float y) { return x >= clipLeft && x <= clipRight && y >= clipTop && y <= clipBottom; };
  if (inside(x1, y1) && inside(x2, y2)) {
    // Nothing to cut: the ends come out as the general case gives them, without its divisions.
    x2 = x1 + (x2 - x1);
    y2 = y1 + (y2 - y1);
    return true;
  }
  float t0 = 0, t1 = 1;
  float dx = x2 - x1, dy = y2 - y1;
  const float p[4] = {-dx, dx, -dy, dy};
  const float q[4] = {x1 - clipLeft, clipRight - x1, y1 - clipTop, clipBottom - y1};
  for (int i = 0; i < 4; ++i) {
    if (p[i] == 0) {
      if (q[i] < 0) return false;
      continue;
    }
    float t = q[i] / p[i];
    if (p[i] < 0) {
      if (t > t1) return false;
      if (t > t0) t0 = t;
    } else {
      if (t < t0) return false;
      if (t < t1) t1 = t;
    }
  }
  float ox = x1, oy = y1;
  x1 = ox + t0 * dx;
  y1 = oy + t0 * dy;
  x2 = ox + t1 * dx;
  y2 = oy + t1 * dy;
  return true;
}

// Every coordinate drawn here is clipped or fixed, well within what pixel() holds.
int px(float v) { return pixel(v); }

void selectMapPage(Station& st) {
  int page = st.screen.hasSecondPage ? 1 : 0;
  st.platform.setPages(page, page);
  st.screen.displayPage = page;
}

struct Walk {
  float xUnit, yUnit, ox, oy;
};

ScreenPoint recordPoint(const Station& st, const Walk& w, int16_t x, int16_t y) {
  ScreenPoint p{x * w.xUnit + w.ox, y * w.yUnit + w.oy};
  if (st.map.view.perspective) p = perspectiveTransform(st, p.x, p.y);
  return p;
}

void walkPolylines(Station& st, const MapSlot& s) {
  // The labels are drawn once now rather than cell by cell as the lines cross them.
  st.platform.drawPrintedText(0, 0, st.platform.width() - 1, st.platform.height() - 1);
  const MapView& v = st.map.view;
  Walk w;
  w.yUnit = v.pixelsPerDegree / s.unitsPerDegree;
  w.xUnit = w.yUnit * v.xFactor;
  w.ox = (v.centreLon - s.originLon) * v.pixelsPerDegree * v.xFactor + 320;
  w.oy = (v.centreLat - s.originLat) * v.pixelsPerDegree * st.screen.verticalScale + st.screen.halfScreenHeight;
  int colour = -1;
  bool firstPoint = false;
  ScreenPoint previous;
  for (int i = 1; i <= s.pointCount; ++i) {
    if (s.pointX[i] == 0) {
      colour = polylineColour(st, s.pointY[i]);
      firstPoint = true;
      continue;
    }
    ScreenPoint p = recordPoint(st, w, s.pointX[i], s.pointY[i]);
    if (firstPoint) {
      firstPoint = false;
      bool onPage = p.x >= clipLeft && p.x <= clipRight && p.y >= clipTop && p.y <= clipBottom;
      if (colour >= 0 && onPage) st.platform.pset(px(p.x), px(p.y), colour);
      std::string key = st.platform.inkey();
      if (!key.empty()) {
        st.keyboard.pushedKey = key;
        return;
      }
    } else if (colour >= 0) {
      float x1 = previous.x, y1 = previous.y, x2 = p.x, y2 = p.y;
      if (clipLine(x1, y1, x2, y2))
        st.platform.line(px(x1), px(y1), px(x2), px(y2), colour, colour == kDarkGrey ? dashed : -1);
    }
    previous = p;
  }
}

}  // namespace

int polylineColour(const Station& st, int code) {
  const FeatureFlags& f = st.map.features;
  if ((code == 4 || code == 7 || code == 12) && !f.showRoads) return -1;
  if (code == 3 && !f.showWater) return -1;
  if (code == 6 && !f.showBorders) return -1;
  int colour = code;
  if (code > 8 && (f.dimMap || st.map.bordersMode)) colour = code - 8;
  return colour & 15;
}

void drawScaleBar(Station& st) {
  int last = st.screen.textRows;
  float vs = st.screen.verticalScale;
  st.platform.printAt(last, 16, "|<--" + left(numberText(st.map.view.scale), 5) + " Statute Mi -->",
                      st.screen.textColour, st.screen.backgroundColour);
  st.platform.printAt(last, 40, "|", st.screen.textColour, st.screen.backgroundColour);
  st.platform.box(120, px(348 * vs), 320, px(349 * vs), kYellow);
}

void drawTrackMemory(Station& st) {
  int last = st.screen.textRows;
  std::string percent = numberText(std::floor(st.lists.trackCount / 2.0));
  st.platform.printAt(last, 54, "Track Memory is" + percent + "% full.", st.screen.textColour,
                      st.screen.backgroundColour);
  boxRow(st, last, kRed, 416, 639);
}

void PltLines(Station& st, int slot) {
  MapState& m = st.map;
  if (m.overlayMode == 0) {
    selectMapPage(st);
    st.platform.clearScreen();
    m.view.cursorX = m.view.cursorY = 0;
  }
  if (m.lockedSlot != -1) slot = m.lockedSlot;
  if (slot < 0 || slot >= mapSlotCount) slot = 0;
  MapSlot& s = m.slots[slot];
  updateViewFactors(st);
  st.platform.printAt(1, 54, "  Drawing  " + s.loadedName, st.screen.textColour, st.screen.backgroundColour);
  drawMapLabels(st, slot);
  updateTimeStamps(st);
  if (m.features.showVectors && m.overlayMode != 1 && m.view.scale >= 320 / s.unitsPerDegree) walkPolylines(st, s);
  s.usage += 1;
  drawScaleBar(st);
  showFeaturesOff(st);
  drawMapBorders(st);
  // In the border display the last row carries its help line.
  if (!m.bordersMode) drawTrackMemory(st);
  if (m.lockedSlot != -1) st.platform.box(1, 1, 639, (st.screen.textRows - 1) * st.screen.cellHeight, kWhite);
  if (m.overlayMode == 0) st.screen.mapPageStale = false;
  m.overlayMode = 0;
}
