// The map projection and the factors every drawing routine of the map shares.

#include "map/projection.h"

#include <cmath>

#include "core/station_state.h"
#include "map/cursor.h"

// Turns latitude and longitude into screen pixels: the flat projection runs first, and a
// perspective view then passes that flat pixel through constants held in MapState. setMapGeometry
// must have set those constants for the current display mode before a perspective point is drawn.
// The other functions derive the factors of the view, test the drawing area and bound the scale.
ScreenPoint project(const Station& st, float lat, float lon) {
  const MapView& v = st.map.view;
  ScreenPoint p = flatProjection(v, st.screen.verticalScale, st.screen.halfScreenHeight, lat, lon);
  if (v.perspective) p = perspectiveTransform(st, p.x, p.y);
  return p;
}

ScreenPoint perspectiveTransform(const Station& st, float x, float y) {
  const MapState& m = st.map;
  float half = static_cast<float>(st.screen.halfScreenHeight);
  if (y > 360) y = 360;
  ScreenPoint p;
  p.y = m.pK / (m.pFar - y) + m.pBase;
  // A flat x of 320 stays at 320 on every row because pSlope is 320 / halfScreenHeight, so both
  // must come from the same display mode.
  p.x = 640 - p.y * m.pSlope + (p.y - half) * x / half;
  return p;
}

void setMapGeometry(Station& st) {
  MapState& m = st.map;
  float vs = st.screen.verticalScale;
  m.pFar = 700 * vs;
  m.pK = vs * (m.pFar * 350) / 4;
  m.pBase = 175;
  m.pSlope = 320.0f / static_cast<float>(st.screen.halfScreenHeight);
  captureCursorSprite(st);
}

void updateViewFactors(Station& st) {
  MapView& v = st.map.view;
  v.cosCentreLat = std::cos(v.centreLat / kDegreesPerRadian);
  v.pixelsPerDegree = 10000 / v.scale;
  v.xFactor = 1.371429f * v.cosCentreLat;
  v.yPixelsPerDegree = v.pixelsPerDegree * st.screen.verticalScale;
}

bool inDrawingArea(const Station& st, float x, float y) {
  return x > 4 && x < 635 && y > 3 && y < 343 * st.screen.verticalScale;
}

float powerOfTwoBelow(float scale) {
  if (!(scale > 0) || !std::isfinite(scale)) return 256;
  // The small addition keeps a logarithm that lands just under a whole number from dropping a
  // power; 300 gives 256.
  float rounded = std::exp2(std::floor(std::log2(scale) + 0.000001f));
  // Beyond the scale limits the number would only overflow the projection.
  if (rounded < 0.03125f) return 0.03125f;
  if (rounded > 8192) return 8192;
  return rounded;
}

float clampScale(float scale, float unitsPerDegree) {
  if (!(scale == scale)) scale = 256;
  if (scale > 8192) scale = 8192;
  // A scale of 0.05 becomes 0.125 at 1200 units per degree but stays 0.05 at 3000.
  if (scale < 0.125f && unitsPerDegree < 2400) scale = 0.125f;
  if (scale < 0.03125f) scale = 0.03125f;
  return scale;
}
