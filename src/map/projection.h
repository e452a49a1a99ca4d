#pragma once
// The projection of the map: decimal degrees to screen pixels, the perspective view, the drawing
// area and the per-redraw factors. project() and perspectiveTransform() are declared in map_view.h.

struct Station;

// Perspective constants and the cursor sprite, from the display mode; start-up runs it once the
// mode is set (and the cursor sprite is captured from the drawing page, which it leaves clear).
void setMapGeometry(Station& st);
// cosCentreLat, pixelsPerDegree, xFactor and yPixelsPerDegree for the current centre and scale.
void updateViewFactors(Station& st);
// The drawing area of the cursor and the border check: 4 < x < 635 and 3 < y < 343 x verticalScale.
bool inDrawingArea(const Station& st, float x, float y);
// A scale read from a map list or the configuration, rounded down to a power of two.
float powerOfTwoBelow(float scale);
// The scale limits of a redraw: at most 8192; at least 0.125 unless the map has 2400 units per
// degree or more, and never below 0.03125.
float clampScale(float scale, float unitsPerDegree);
