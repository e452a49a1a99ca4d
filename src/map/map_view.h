#pragma once
// The map subsystem: the view (centre, scale, cursor), the one projection that places every map
// vector, label, station and overlay on the screen, the map list, the four map slots, the feature
// switches, the mouse and the turtle pen of the draw strings. Positions are decimal degrees,
// latitude north positive, longitude WEST positive.
//
// Invariants:
// - `scale` is a power of two within 0.03125..8192 after every redraw; `pixelsPerDegree`,
//   `xFactor` and `yPixelsPerDegree` are those of the last redraw request.
// - a map slot never holds more than mapMaxRecords vector records nor mapMaxLabels labels, and its
//   counts never exceed what was stored;
// - map-list entries are numbered 1..mapListCount (index 0 unused), mapListCount <= mapListCapacity;
// - `lockedSlot` is -1 (automatic choice) or a slot 0..3; `currentSlot` is always a slot 0..3.
//
// Procedures live in the headers of this folder: projection.h (projection, scale limits), cursor.h
// (cursor, read-out, cursor moves, typed positions), zoom.h (zoom, presets, home, fit), mouse.h,
// map_list.h, map_files.h, redraw.h (map choice and the redraw sequence), vectors.h (the picture),
// labels.h, borders.h, features.h (FEATURES and the help legend), screen_notes.h (first-run hint,
// altitude scale), map_commands.h (MAPcmds) and draw_strings.h.
//
// Calls stations/ (positions of records, the list screens its keys open), weather/ (the colour of
// a station in alarm) and decode/ (grid squares). Called by core/, ui/, config/, stations/, files/
// (the symbol chart and the help legend) and tnc/, whose transmit schedules draw through redraw.h.

#include <array>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/platform.h"

// Degrees in a radian. The map display divides by 57.296, not by 180/pi to full precision; the
// course vector, the great-circle read-out, the draw strings and the national grid each use a
// precision of their own, which their pixels and digits depend on.
constexpr float kDegreesPerRadian = 57.296f;                  // the projection, motion offsets
constexpr float kCourseDegreesPerRadian = 57.3f;              // course vectors
constexpr double kBearingDegreesPerRadian = 57.29583;         // great-circle bearing and distance
constexpr double kExactDegreesPerRadian = 57.29577951308232;  // draw-string turns, the national grid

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

// Capacities of the map list and of one map slot.
constexpr int mapListCapacity = 170;  // entries 1..170
constexpr int mapListWarnAt = 168;    // this many entries or more: the "Too many MAPS" note
constexpr int mapSlotCount = 4;
constexpr int mapMaxRecords = 3000;  // vector records 1..3000 of a slot
constexpr int mapMaxLabels = 199;    // labels 1..199 of a slot
constexpr int mapNameWidth = 12;

// One line of the map list: a map file and the square it covers.
struct MapListEntry {
  std::string fileName;  // 12 characters, blank padded
  float lat = 0;
  float lon = 0;
  float range = 0;  // half-size in nautical miles
};

// A loaded map. Record and label indexes count from 1; index 0 is unused.
struct MapSlot {
  std::string loadedName;  // the 12-character list name, empty when never used
  float originLat = 0;
  float originLon = 0;
  float unitsPerDegree = 1;
  float usage = 0;
  int pointCount = 0;
  int labelCount = 0;
  std::vector<int16_t> pointX = std::vector<int16_t>(mapMaxRecords + 1, 0);
  std::vector<int16_t> pointY = std::vector<int16_t>(mapMaxRecords + 1, 0);
  std::vector<std::string> labelText = std::vector<std::string>(mapMaxLabels + 1);
  std::vector<float> labelLat = std::vector<float>(mapMaxLabels + 1, 0);
  std::vector<float> labelLon = std::vector<float>(mapMaxLabels + 1, 0);
  std::vector<float> labelMaxScale = std::vector<float>(mapMaxLabels + 1, 0);
};

// The FEATURES switches (true = on).
struct FeatureFlags {
  bool showVectors = true;
  bool showBorders = true;
  bool showCalls = true;
  bool dimMap = false;
  bool showHeadings = true;
  bool showLabels = true;
  bool showRoads = true;
  bool showWater = true;
  bool tint = false;
};

// The turtle pen of the draw strings: where the last graphics operation left off, its colour and
// the turn angle that stays in force from one string to the next.
struct Pen {
  double x = 0;
  double y = 0;
  int colour = kWhite;
  double turnAngle = 0;  // degrees, counter-clockwise on the screen
};

// The texts of the on-screen help legend (rows 1..36; the others blank).
std::array<std::string, 40> defaultHelpLegend();

// Everything the map subsystem keeps besides the view itself.
struct MapState {
  MapView view;
  PresetView homeView;
  std::array<PresetView, 11> presetViews{};
  PixelBlock cursorSprite;
  // Perspective constants, set at start-up from the display mode (setMapGeometry).
  float pFar = 700;
  float pK = 61250;
  float pBase = 175;
  float pSlope = 1.828571f;

  // The map list in memory and its header.
  std::array<MapListEntry, mapListCapacity + 1> mapList{};
  int mapListCount = 0;
  float listLat = 0;
  float listLon = 0;
  float listScale = 256;
  bool defaultListFlag = false;
  bool viewConfigured = true;  // false when start-up found no configured map centre

  // The four map slots and the choice between them.
  std::array<MapSlot, mapSlotCount> slots{};
  int nextSlot = 0;
  int currentSlot = 0;
  int selectedEntry = 1;
  int alternateEntry = 1;
  int lockedSlot = -1;
  bool anyMapLoaded = false;
  int overlayMode = 0;  // 0 normal, 1 over the picture without vectors, 99 the other map over it

  // The border display.
  bool bordersMode = false;
  bool hierarchy = false;
  float minShownRange = 256;

  FeatureFlags features;

  // The on-screen help legend beside the map: rows 1..36 hold texts; 0 means hidden.
  std::array<std::string, 40> helpLegend = defaultHelpLegend();
  int legendRow = 0;
  // Row 4 under the read-out holds the national-grid line, or the grid-square or range-ring line
  // an overlay wrote; the read-out refresh blanks only a national-grid line of its own.
  bool ngrShown = false;

  // The serial mouse and its zoom bar.
  bool mouseFlushPending = false;
  bool zoomBarShown = false;
  float zoomBarLat = 0;
  float zoomBarLon = 0;

  // The cursor bar of the list screens that show one station per row: its pixel row and the x of
  // its mark (131 on the position and latest lists, 76 on the heard and digipeater lists).
  float barY = 63;
  int barX = 131;

  Pen pen;

  // Station plotting: where the last symbol and the end of its vector were drawn, the CAP areas
  // (24-character records, 0..36 used) and the last find's result kind and list row.
  float lastX = 0;
  float lastY = 0;
  float lastVectorX = 0;
  float lastVectorY = 0;
  std::array<std::string, 38> capAreas{};
  int findResult = 0;
  int findRow = 4;
};

struct Station;

// Screen position of a point: x, y in pixels (perspective applied when it is on).
struct ScreenPoint {
  float x = 0;
  float y = 0;
};
ScreenPoint project(const Station& st, float lat, float lon);
// The projection without the perspective transform, from the view and the screen's vertical
// scale and half height.
inline ScreenPoint flatProjection(const MapView& v, float verticalScale, int halfScreenHeight, float lat, float lon) {
  ScreenPoint p;
  p.x = (v.centreLon - lon) * v.pixelsPerDegree * v.xFactor + 320;
  p.y = (v.centreLat - lat) * v.pixelsPerDegree * verticalScale + halfScreenHeight;
  return p;
}
ScreenPoint perspectiveTransform(const Station& st, float x, float y);
// A pixel coordinate for the drawing calls: rounded to the nearest pixel, held to +-30000 (far off
// the page, where every primitive drops it cheaply), and 0 for a value that is not a number.
inline int pixel(double v) {
  if (std::fabs(v) <= 30000) {
    // Halves away from zero; the truncation and the fraction it leaves are exact.
    int whole = static_cast<int>(v);
    double fraction = v - whole;
    return whole + (fraction >= 0.5) - (fraction <= -0.5);
  }
  if (!(v == v)) return 0;
  return v > 0 ? 30000 : -30000;
}
// The same for a single-precision value: widened to double precision, it and a half add
// exactly (or, below 2^-30, come out a hair off the half), so truncating the sum rounds halves
// away from zero as above.
inline int pixel(float v) {
  if (std::fabs(v) <= 30000.0f) {
    double wide = v;
    return static_cast<int>(wide + std::copysign(0.5, wide));
  }
  if (!(v == v)) return 0;
  return v > 0 ? 30000 : -30000;
}
