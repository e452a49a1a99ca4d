// Zoom, presets, home view and fitting the view to the stations.

#include "map/zoom.h"

#include <algorithm>
#include <cmath>

#include "core/screen.h"
#include "core/station_state.h"
#include "core/text.h"
#include "map/redraw.h"

// Moves and scales the map view held in st.map.view. Paging keys become a factor that multiplies
// the scale, and the zoom then passes through the re-centring here, so the cursor's position is in
// the view before redrawMap runs. Presets and the home view hold only a centre and a scale, so
// recalling one leaves the cursor and perspective as they were.
void centreOnCursor(Station& st) {
  MapView& v = st.map.view;
  v.centreLon = v.cursorLon;
  v.centreLat = v.cursorLat;
  redrawMap(st);
}

// The 0 for other keys must be caught before zoom(): it would make the scale 0, and no later
// factor could bring it back.
float pagingZoomFactor(int scan) {
  constexpr int scanPgUp = 73, scanPgDn = 81, scanHome = 71, scanCtrlPgUp = 132, scanCtrlPgDn = 118;
  switch (scan) {
    case scanPgUp:
      return 2;
    case scanPgDn:
      return 0.5f;
    case scanCtrlPgUp:
      return 8;
    case scanCtrlPgDn:
      return 0.125f;
    case scanHome:
      return 1;
    default:
      return 0;
  }
}

void zoom(Station& st, float factor) {
  st.map.view.scale *= factor;
  centreOnCursor(st);
}

void recallPreset(Station& st, int n) {
  if (n < 0 || n > 10) return;
  const PresetView& p = st.map.presetViews[n];
  if (p.lat == 0) return;
  st.map.view.centreLat = p.lat;
  st.map.view.centreLon = p.lon;
  st.map.view.scale = p.scale;
  redrawMap(st);
}

bool storePreset(Station& st, int n) {
  // Recall accepts 0 to 10, but only these four may be overwritten.
  if (n != 3 && n != 5 && n != 7 && n != 9) return false;
  PresetView& p = st.map.presetViews[n];
  p.lat = st.map.view.centreLat;
  p.lon = st.map.view.centreLon;
  p.scale = st.map.view.scale;
  return true;
}

void savePreset(Station& st) {
  clearPromptLine(st);
  std::string answer = lineInput(st, "(USA is in 1).  SAVE CURRENT MAP IN  3, 5, 7, or 9", 2);
  storePreset(st, static_cast<int>(val(answer)));
}

void goHome(Station& st) {
  MapView& v = st.map.view;
  v.centreLat = st.map.homeView.lat;
  v.centreLon = st.map.homeView.lon;
  v.scale = st.map.homeView.scale;
  redrawMap(st);
}

void setHomeView(Station& st) {
  st.map.homeView.lat = st.map.view.centreLat;
  st.map.homeView.lon = st.map.view.centreLon;
  st.map.homeView.scale = st.map.view.scale;
}

void fitToStations(Station& st) {
  // The extremes start inside out, so the first usable station sets all four.
  float maxLat = -90, maxLon = -180, minLat = 90, minLon = 180;
  bool any = false;
  for (int i = 1; i <= st.lists.positionCount && i < kTableRows; ++i) {
    const std::string& r = st.lists.positionList[i];
    using namespace positionField;
    float lat = static_cast<float>(val(field(r, latitudeDegrees)) + val(field(r, latitudeMinutes)) / 60);
    float lon = static_cast<float>(val(field(r, longitudeDegrees)) + val(field(r, longitudeMinutes)) / 60);
    // A zero coordinate counts as no position; an infinite one would spoil the span.
    if (lat == 0 || lon == 0 || !std::isfinite(lat) || !std::isfinite(lon)) continue;
    any = true;
    maxLat = std::max(maxLat, lat);
    minLat = std::min(minLat, lat);
    maxLon = std::max(maxLon, lon);
    minLon = std::min(minLon, lon);
  }
  if (!any) return;
  float halfLat = std::fabs(maxLat - minLat) / 2;
  float halfLon = std::fabs(maxLon - minLon) / 2;
  // The scale becomes the next power of two above b: half spans of 1 degree latitude and 2
  // longitude give 73, hence 128. The added 1 keeps the logarithm defined for a single station,
  // whose scale is 2.
  float b = halfLon > 1.3f * halfLat ? 36 * halfLon + 1 : 60 * halfLat + 1;
  MapView& v = st.map.view;
  v.scale = std::exp2(std::floor(std::log2(b)) + 1);
  v.centreLat = minLat + halfLat;
  v.centreLon = minLon + halfLon;
}

void togglePerspective(Station& st) {
  st.map.view.perspective = !st.map.view.perspective;
  redrawMap(st);
}
