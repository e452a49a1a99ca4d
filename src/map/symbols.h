#pragma once
// The symbol set: what each one-character symbol means, how it is drawn as a small vector icon at
// a pixel, the classes the SHOW JUST selection uses, the picker menus, the symbol chart and the
// default symbol of a call-sign SSID.
//
// Invariants: DrawSymbol draws something sensible or only the centre pixel for any symbol text,
// course, speed and colour; every flood fill it makes is bounded by the page; it leaves the turn
// angle of the draw strings as it found it (the aircraft reset it with "TA0").

#include <array>
#include <cstring>
#include <string>
#include <string_view>

struct Station;

// Writes the trace text in place: the trace is rewritten on every drawing step, and once it has
// held its longest text no step needs more than a copy.
[[gnu::always_inline]] inline void writeTrace(std::string& trace, std::string_view text) {
  if (text.size() > trace.capacity()) {
    trace.assign(text);
    return;
  }
  trace.resize(text.size());
  std::memcpy(trace.data(), text.data(), text.size());
}

// Positions 1-27 are the mobile symbols, 28-43 the weather symbols.
inline constexpr std::string_view mobileSymbols = "'=>abvfjksABCDEFGHIJOPSUXY^$(*:<@QT_egptw{W";
constexpr int lastMobileSymbol = 27;

// The draw strings of the digits 0-9 (indexes 0-9), the upright cross (10), the letters A-J
// (11-20) and the diagonal cross (21) written inside symbols.
const std::array<std::string_view, 22>& smallGlyphs();

// Draws `symbol` centred on pixel (x, y) in `colour`. `course` turns the aircraft; for the area
// symbol "l", `speed` and `course` are the second corner (x2, y2) in pixels, `colour` carries the
// shape (units digit) and the colour (tens), and `width` is a corridor half-width in pixels.
void DrawSymbol(Station& st, std::string_view symbol, float course, float speed, float x, float y, int colour,
                float width);
// DrawSymbol of the one-character `symbol` leaving the trace alone, for a caller that keeps the
// trace itself: false, drawing nothing, where DrawSymbol would leave symbolTrace as the trace (x
// or y not a number). A failure while drawing leaves symbolTrace for DrawSymbol.
bool drawSymbolUntraced(Station& st, char symbol, float course, float speed, float x, float y, int colour, float width);
// The trace naming a symbol being drawn, its course and its speed.
std::string symbolTrace(char symbol, float course, float speed);

// The whole circle Platform::circle draws round (x, y) with `radius` and the default aspect, put
// down from a kept drawing of it where that comes out the same (the station marks plotted again
// and again); drawn where it does not.
void drawSmallCircle(Station& st, int x, int y, int radius, int colour);

// Whether `symbol` belongs to the SHOW JUST selection `filter` ("DoW", "DoM" or one symbol).
bool matchesShowJust(std::string_view symbol, std::string_view filter);

// The symbol menus; `symbol` becomes the symbol chosen, or keeps its value when none was.
void pickSymbol(Station& st, std::string& symbol);

// The symbol chart screen: every drawable symbol in ASCII order.
void drawSymbolChart(Station& st);

// The default symbol of a station with call-sign SSID `ssid` (1-15); "/" without an SSID.
std::string symbolBySsid(const Station& st, int ssid);
