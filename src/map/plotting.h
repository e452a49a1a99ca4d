#pragma once
// Station plotting: one position record turned into pixels (its colour by kind and age, its symbol,
// course vector or DF bearing line, label, altitude stick and range circle), every station of the
// position list, the SHOW JUST title, and the two hit tests the hooked-station commands use.
//
// Invariants: any record text (of any length and content) is drawn sensibly or not at all; nothing
// beyond +-8000 pixels reaches the symbol drawing; MapState's lastX/lastY and lastVectorX/Y always
// hold the last symbol drawn and the end of its vector.

#include <algorithm>
#include <cstring>
#include <ostream>
#include <string>
#include <string_view>

struct Station;

// What a record says about its motion and its range circle.
// A few characters of a record held in place (cut at N), read as a view.
template <size_t N>
struct ShortText {
  char chars[N] = {};
  unsigned char length = 0;
  ShortText() = default;
  ShortText(std::string_view s) { assign(s); }  // NOLINT(google-explicit-constructor): written like a string
  ShortText& operator=(std::string_view s) { return assign(s); }
  ShortText& assign(std::string_view s) {
    length = static_cast<unsigned char>(std::min(s.size(), N));
    if (length) std::memcpy(chars, s.data(), length);
    return *this;
  }
  ShortText& append(std::string_view s) {
    size_t n = std::min(s.size(), N - length);
    if (n) std::memcpy(chars + length, s.data(), n);
    length = static_cast<unsigned char>(length + n);
    return *this;
  }
  std::string_view view() const { return std::string_view(chars, length); }
  operator std::string_view() const { return view(); }
  friend bool operator==(const ShortText& a, std::string_view b) { return a.view() == b; }
  friend std::ostream& operator<<(std::ostream& out, const ShortText& t) { return out << t.view(); }
};

struct Motion {
  float course = 0;
  float speed = 0;
  ShortText<7> circleText;   // seven characters: "PHG", "DFS" (or what the record holds) and four digits
  ShortText<3> bearingText;  // DF records only
  ShortText<3> qualityText;
};

// An offset in degrees: dLat north positive, dLon EAST positive (subtract it from a longitude).
struct Offset {
  float dLat = 0;
  float dLon = 0;
};

// The power-height-gain figures of a seven-character circle text.
struct CircleFigures {
  float power = 0;
  float height = 0;
  float gain = 0;
  float directivity = 0;
  float range = 0;  // miles
};

// Draws position record `record`. `eraseOrRange` non-zero draws the station highlighted and
// erases the vector drawn last; the result is the range of its power-height-gain circle when one
// was drawn, else `eraseOrRange` unchanged. `mark` is its special mark (non-zero marked),
// `showJustFilter` the SHOW JUST selection, `strengthIndex` 0-9 the DF-strength colour, `mode` 0 a
// plain redraw, 1 the new state of a changed record, 2 its old state (the trail).
float DrwUnit(Station& st, float eraseOrRange, std::string_view record, float mark, std::string_view showJustFilter,
              float strengthIndex, int mode);

// Every record of the position list, the own station first.
void plotAllStations(Station& st);
// A station that changed while another screen shows is drawn on the map's own page behind that
// screen, so the map is whole when the operator comes back to it and the screen is left as it
// was. Without a map page to draw on (no second page, or one that is out of date) the map is
// marked for a full redraw instead and the answer is false: draw nothing. After drawing,
// endChangedStationDrawing makes the page that shows the drawing page again.
bool beginChangedStationDrawing(Station& st);
void endChangedStationDrawing(Station& st);
// The title of the SHOW JUST selection at the top of the map, while one is set.
void drawShowJustTitle(Station& st);

// The age in hours (0-48) of a stamp: a kind character, DDHHMM and a zone character.
float reportAgeHours(const Station& st, std::string_view stamp);
Motion readMotion(std::string_view record, std::string_view symbol);
// The offset of `distance` nautical miles in `direction` degrees from the view's latitude.
Offset motionOffset(const Station& st, float direction, float distance);
// `circlePlot` is the plot the circles belong to (2 the DF-strength plot, else any other).
CircleFigures circleFigures(std::string_view circleText, int circlePlot);
// Writes a station's label right of its symbol at (x, y) when the rules let it.
void drawCallLabel(Station& st, float x, float y, std::string_view symbol, float age, float mark,
                   std::string_view text);

// The last record (from positionCount down to 0) within scale x 0.0008 degrees of the cursor, or
// -1 after saying "Nothing found..." above the bottom rows.
int findStationAtCursor(Station& st);
bool isOnScreen(const Station& st, float lat, float lon);
// The note on the last row when the hooked station was stepped off the screen.
void showOffScreenNote(Station& st);
