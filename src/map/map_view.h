#pragma once
// The map view: centre, scale, cursor and the factors of the one projection that places every map
// vector, label, station and overlay on the screen. Positions are decimal degrees, latitude north
// positive, longitude WEST positive.
//
// Invariants: `scale` is a power of two within 0.03125..8192 after every redraw; `pixelsPerDegree`,
// `xFactor` and `yPixelsPerDegree` are those of the last redraw request.

#include <array>
#include <string>

#include "platform/platform.h"

struct MapView {
  float centreLat = 0;
  float centreLon = 0;
  float scale = 256;
  float cursorLat = 0;
  float cursorLon = 0;
  float cosCentreLat = 1;
  float pixelsPerDegree = 10000.0f / 256;
  float xFactor = 1.371429f;
  float yPixelsPerDegree = 10000.0f / 256;
  bool perspective = false;
  float cursorX = 0;
  float cursorY = 0;
  bool cursorPending = false;
};

struct PresetView {
  float lat = 0;
  float lon = 0;
  float scale = 0;
};

// Everything the map subsystem keeps besides the view itself.
struct MapState {
  MapView view;
  PresetView homeView;
  std::array<PresetView, 11> presetViews{};
  PixelBlock cursorSprite;
  // Perspective constants, set at start-up from the display mode.
  float pFar = 700;
  float pK = 61250;
  float pBase = 175;
  float pSlope = 1.828571f;
};

struct Station;

// Screen position of a point: x, y in pixels (perspective applied when it is on).
struct ScreenPoint {
  float x = 0;
  float y = 0;
};
ScreenPoint project(const Station& st, float lat, float lon);
ScreenPoint perspectiveTransform(const Station& st, float x, float y);
