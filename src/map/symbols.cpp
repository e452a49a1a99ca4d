// Symbol drawing, the symbol classes, the picker menus and the symbol chart.

#include "map/symbols.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <span>
#include <unordered_map>
#include <vector>

#include "core/screen.h"
#include "core/station_state.h"
#include "core/text.h"
#include "map/draw_strings.h"

namespace {

constexpr double fullCircle = 6.283185307179586;

// The reach of an icon's fills from its centre, in pixels.
constexpr int fillReach = 48;

// The farthest from its centre a symbol kept as a stamp may reach, in pixels; larger ones (the
// largest scaled symbols) are drawn each time.
constexpr int stampReach = 64;

// Fills from (fx, fy) up to pixels of colour `c`, within fillReach of (cx, cy); nothing when the
// region reaches that limit or the page's edge, which means the outline is open.
void boundedFill(Platform& p, int cx, int cy, int fx, int fy, int c) {
  p.fillEnclosed(fx, fy, c, cx - fillReach, cy - fillReach, cx + fillReach, cy + fillReach);
}

// What drawing an icon on the scratch page shows besides its pixels: the fills and what they
// need of the page under them, the filled boxes, where circles read waiting text, and whether the
// icon can be put down elsewhere at all.
struct Recording {
  bool stampable = true;
  // Drawn as over a drawing of itself: a fill from a pixel the icon has not drawn finds its
  // colour there and does nothing.
  bool overItself = false;
  PixelStamp::Rect reads;  // in page pixels
  std::vector<PixelStamp::Rect> blanked;
  std::vector<PixelStamp::Guard> guards, required;  // dx, dy in page pixels here
  // The fills made, in order (seed and colour, dx, dy in page pixels here), what the icon had
  // drawn before the first, and whether it drew anything after it. An icon whose fills come last
  // can be put down as its strokes with the fills then made on the page itself.
  std::vector<PixelStamp::Guard> fills;
  PixelBlock beforeFills;
  bool filled = false;
  bool drawnAfterFills = false;
  bool fillsUnsure = false;  // which fills are made depends on the page
  void drawn() { drawnAfterFills = drawnAfterFills || filled; }
};

void include(PixelStamp::Rect& r, int left, int top, int right, int bottom) {
  if (r.left > r.right) {
    r = {left, top, right, bottom};
    return;
  }
  r.left = std::min(r.left, left), r.top = std::min(r.top, top);
  r.right = std::max(r.right, right), r.bottom = std::max(r.bottom, bottom);
}

// A coordinate of a symbol sized by the map scale whose pixel is the same wherever it stands.
bool steadyOffset(double v) { return std::fabs(v - std::floor(v) - 0.5) > 1e-6; }

// The pixels of the drawing page within `reach` of (cx, y), clamped to the page, read straight
// from it (the scratch page has no text waiting to be drawn first).
PixelBlock pageWindow(const Platform& p, int cx, int cy, int reach) {
  const std::vector<uint8_t>& page = p.pagePixels(p.drawPage());
  const int w = p.width();
  int left = std::max(cx - reach, 0), right = std::min(cx + reach, w - 1);
  int top = std::max(cy - reach, 0), bottom = std::min(cy + reach, p.height() - 1);
  PixelBlock block;
  block.width = std::max(right - left + 1, 0);
  block.height = std::max(bottom - top + 1, 0);
  block.pixels.resize(static_cast<size_t>(block.width) * block.height);
  for (int y = top; y <= bottom; ++y) {
    std::memcpy(block.pixels.data() + static_cast<size_t>(y - top) * block.width,
                page.data() + static_cast<size_t>(y) * w + left, static_cast<size_t>(block.width));
  }
  return block;
}

// One icon being drawn: its centre, its colour, and the primitives with the pen following each as
// the draw strings expect (a circle leaves the pen at its centre, a line or box at its second
// corner, a fill at its start point).
struct Icon {
  Station& st;
  double x;
  double y;
  int colour;
  Recording* recording = nullptr;  // set while the icon is drawn to be kept as a stamp

  Platform& p() { return st.platform; }
  // While recording: an icon cannot be stamped with an offset whose pixel differs from one place
  // to another, or one beyond the window it is kept from (where a stroke could lie wholly outside).
  void steady(double a, double b) {
    if (recording && !(steadyOffset(a) && steadyOffset(b))) recording->stampable = false;
    within(a, b);
  }
  void within(double a, double b) {
    if (recording && !(std::fabs(a) < stampReach - 1 && std::fabs(b) < stampReach - 1)) recording->stampable = false;
  }
  void str(std::string_view s) {
    int lines = penWatch().lines;
    drawString(st, s);
    if (recording && penWatch().lines != lines) recording->drawn();
  }
  void at(double dx, double dy) {
    steady(dx, dy);
    penMoveTo(st, pixel(x + dx), pixel(y + dy));
  }
  void dot(double dx, double dy, int c) {
    steady(dx, dy);
    if (recording) recording->drawn();
    penPoint(st, pixel(x + dx), pixel(y + dy), c);
  }
  void line(double x1, double y1, double x2, double y2, int c, int style = -1) {
    steady(x1, y1);
    if (recording) recording->drawn();
    p().line(pixel(x + x1), pixel(y + y1), pixel(x + x2), pixel(y + y2), c, style);
    at(x2, y2);
  }
  void box(double x1, double y1, double x2, double y2, int c) {
    steady(x1, y1);
    if (recording) recording->drawn();
    p().box(pixel(x + x1), pixel(y + y1), pixel(x + x2), pixel(y + y2), c);
    at(x2, y2);
  }
  void filledBox(double x1, double y1, double x2, double y2, int c) {
    steady(x1, y1);
    int left = pixel(x + x1), top = pixel(y + y1), right = pixel(x + x2), bottom = pixel(y + y2);
    p().fillBox(left, top, right, bottom, c);
    if (recording) {
      recording->drawn();
      recording->blanked.push_back(
          {std::min(left, right), std::min(top, bottom), std::max(left, right), std::max(top, bottom)});
    }
    at(x2, y2);
  }
  void circle(double dx, double dy, double r, int c, double from = 0, double to = fullCircle, double aspect = -1) {
    steady(dx, dy);
    steady(r, 0);
    within(std::fabs(dx) + std::fabs(r) + 1, std::fabs(dy) + std::fabs(r) + 1);
    int cx = pixel(x + dx), cy = pixel(y + dy), radius = pixel(r);
    if (recording) recording->drawn();
    p().circle(cx, cy, radius, c, from, to, aspect);
    // Both radii are at most `radius`; the circle draws the waiting text a pixel round its box.
    if (recording) include(recording->reads, cx - radius - 1, cy - radius - 1, cx + radius + 1, cy + radius + 1);
    at(dx, dy);
  }
  // A fill from (fx, fy) up to pixels of colour c. Kept as a stamp, it must fill the same pixels
  // wherever it is put: the fill must close on the icon's own pixels (on the scratch page it
  // meets nothing else), and no pixel it fills that the icon has not drawn over may have the
  // colour there already, or the fill would stop at it.
  void enclosedFill(int fx, int fy, int c) {
    if (!recording) {
      boundedFill(p(), pixel(x), pixel(y), fx, fy, c);
      return;
    }
    int cx = pixel(x), cy = pixel(y);
    if (recording->overItself && p().point(fx, fy) == kUnsetPixel) {
      recording->required.push_back({fx, fy, 1, c});
      return;
    }
    if (!recording->filled) recording->beforeFills = pageWindow(p(), cx, cy, stampReach);
    recording->filled = true;
    recording->fills.push_back({fx, fy, 1, c});
    int left = std::max(cx - fillReach, 0), top = std::max(cy - fillReach, 0);
    PixelBlock before = pageWindow(p(), cx, cy, fillReach);
    boundedFill(p(), cx, cy, fx, fy, c);
    PixelBlock after = pageWindow(p(), cx, cy, fillReach);
    bool changed = false;
    for (int by = 0; by < before.height; ++by) {
      size_t rowAt = static_cast<size_t>(by) * before.width;
      if (std::memcmp(before.pixels.data() + rowAt, after.pixels.data() + rowAt, before.width) == 0) continue;
      for (int bx = 0; bx < before.width; ++bx) {
        size_t k = rowAt + bx;
        if (before.pixels[k] == after.pixels[k]) continue;
        changed = true;
        if (before.pixels[k] != kUnsetPixel) continue;
        std::vector<PixelStamp::Guard>& g = recording->guards;
        int gx = left + bx, gy = top + by;
        if (!g.empty() && g.back().dy == gy && g.back().colour == c && g.back().dx + g.back().length == gx) {
          ++g.back().length;
        } else {
          g.push_back({gx, gy, 1, c});
        }
      }
    }
    // Nothing filled from a pixel not of the colour: the outline leaks here, and elsewhere the
    // page under it might close it.
    int mapped = p().colours() == 2 ? (c ? 1 : 0) : c;
    if (!changed && mapped == c && p().point(fx, fy) != c) recording->stampable = false;
  }
  // A flood fill bounded by its own colour. It stays inside the icon: an outline that does not
  // close (a clipped or broken one) is left unfilled rather than flooding the map.
  void fill(double dx, double dy, int c) {
    steady(dx, dy);
    enclosedFill(pixel(x + dx), pixel(y + dy), c & 15);
    at(dx, dy);
  }
  // The fill of an area object, which may be as large as the map: bounded by the page.
  void areaFill(double dx, double dy, int c) {
    if (recording) recording->stampable = false;  // bounded by whatever the page holds
    p().paint(pixel(x + dx), pixel(y + dy), c, c);
    at(dx, dy);
  }
  // A circle filled with its colour; the fill starts beside the centre when the centre already
  // has the colour (the centre pixel every icon begins with).
  void disc(double dx, double dy, double r, int c) {
    circle(dx, dy, r, c);
    int cx = pixel(x + dx), cy = pixel(y + dy);
    c &= 15;
    if (recording && p().point(cx, cy) == kUnsetPixel) recording->fillsUnsure = true;
    if (p().point(cx, cy) != c) {
      enclosedFill(cx, cy, c);
    } else {
      enclosedFill(cx, cy - 1, c);
      enclosedFill(cx, cy + 1, c);
      enclosedFill(cx - 1, cy, c);
      enclosedFill(cx + 1, cy, c);
    }
    at(dx, dy);
  }
};

int tinted(const Station& st, int colour) { return st.map.features.tint ? kRed : colour; }

// The turn of the aircraft: clockwise by the course, none for a course outside 0-360.
std::string rotationPrefix(float course) {
  double a = std::trunc(-static_cast<double>(course));
  if (!(a <= 0 && a >= -360)) a = 0;
  return "TA" + std::to_string(static_cast<int>(a));
}

// Area objects: the units digit of the colour is the shape, the tens the drawing colour; the
// second corner is (x2, y2).
void areaObject(Icon& i, double x2, double y2, double width) {
  int code = i.colour < 0 ? -i.colour : i.colour;
  int shape = code % 10;
  int c = ((code - shape) / 10) & 15;
  double rx2 = x2 - i.x, ry2 = y2 - i.y;  // the second corner relative to the centre
  switch (shape) {
    case 0:
    case 5:
      i.circle(0, 0, std::fabs(rx2) > 30000 ? 30000 : std::fabs(rx2), c);
      if (shape == 5) i.areaFill(0, 0, c);
      break;
    case 1:
    case 6:
      i.line(rx2, ry2, 0, 0, c);
      break;
    case 4:
      i.box(rx2, ry2, 0, 0, c);
      break;
    case 9:
      i.filledBox(rx2, ry2, 0, 0, c);
      break;
    case 3:
    case 8:
      i.line(rx2, ry2, 0, 0, c);
      i.line(rx2, ry2, 2 * rx2, 0, c);
      i.line(2 * rx2, 0, 0, 0, c);
      if (shape == 8) i.areaFill(rx2, ry2 / 2, c);
      break;
    default:
      break;
  }
  if (width == 0 || !(width == width)) return;
  double run = i.x - x2;
  double a = run == 0 ? 1.5707963 : std::atan(1.219048 * (y2 - i.y) / run);
  double dx = std::sin(a) * width * 1.219048;
  double dy = std::cos(a) * width / 1.219048;
  i.line(rx2 + dx, ry2 + dy, dx, dy, c, 255);
  i.line(rx2 - dx, ry2 - dy, -dx, -dy, c, 255);
}

// The glyphs of the digits and letters drawn in black on the numbered and lettered symbols, and the
// two small stars.
constexpr std::array<std::string_view, 22> smallGlyphTexts = {
    "c0bm-3,-2er3fd3gl3hu2",
    "c0u3ged5rl2",
    "c0bm-3,-2er3fgm-4,2dr5",
    "c0bm-3,-2er3fglrfdgl3h",
    "c0bm+1,-3g5r6bm-1,-2d3",
    "c0bm+2,-3l5d2r4fdgl3h",
    "c0bm+2,-2hl3gd3fr3eu1hl3",
    "c0bm-2,-2ur5g4d",
    "c0bul2her3fgl3gdfr3euh",
    "c0bm-3,1fr3eu3hl3gfr4",
    "nl4nr4nu4nd4",
    "c0bm-3,+2u3e2f2d3bm-4,-2c0r3",
    "c0bm-3,+2u5r3fgl3r3fdgl3",
    "c0bm+1,-2hl2gd3fr2e",
    "c0bm-3,+1u4r3fd3gl3",
    "c0bm+1,-3l4d5r4bm-1,-3l2",
    "c0bm+1,-3l4d5u2r3",
    "c0bm+1,-2hl2gd3fr2eul",
    "c0bm+1,-3d5u3l4u2d5",
    "c0bm-1,0u3rl2rd5rl2r",
    "c0bm+1,-3l2r2ld5l3hu",
    "ne4nf4ng4nh4",
};
constexpr std::string_view plusStar = smallGlyphTexts[10];
constexpr std::string_view crossStar = smallGlyphTexts[21];

void numberedBox(Icon& i, int glyph) {
  i.filledBox(-4, -4, 5, 3, i.colour);
  i.at(1, 0);
  i.str(smallGlyphTexts[glyph]);
  i.at(0, 0);
  i.str(smallGlyphTexts[glyph]);
}

void letteredDisc(Icon& i, int glyph) {
  i.circle(0, 0, 5, i.colour, 0, fullCircle, 0.75 / i.st.screen.verticalScale);
  i.fill(0, -1, i.colour);
  i.at(1, 0);
  i.str(smallGlyphTexts[glyph]);
  i.at(0, 0);
  i.str(smallGlyphTexts[glyph]);
}

// The other symbols are glyphs: lists of strokes, each one primitive of the icon with its
// coordinates relative to the icon's centre, drawn in order by drawStrokes.
enum class StrokeKind {
  glyph,        // the start of the strokes of symbol `symbol` in the glyph table
  draw,         // the draw string `text`
  turn,         // turns the pen by the symbol's course (the aircraft)
  moveTo,       // the pen to (x1, y1)
  snapToCell,   // the pen to the text cell nearest the centre (the milepost's label box)
  line,         // (x1, y1) to (x2, y2)
  box,          // outline with corners (x1, y1) and (x2, y2)
  bar,          // filled box with corners (x1, y1) and (x2, y2)
  circle,       // centre (x1, y1), radius x2, from `from` to `to` radians, `aspect`
  fill,         // flood fill from (x1, y1), bounded by its own colour and the icon
  disc,         // filled circle at (x1, y1), radius x2
  dotGrid,      // a dot every gridStep pixels from (x1, y1) to (x2, y2)
  part,         // the strokes of `part`
  onlyAbove,    // the rest only when the map scale is above x1
  onlyBelow,    // the rest only when the map scale is below x1
  unlessColour  // the rest only when the symbol's colour is not `colour`
};

// Colours a stroke takes besides the palette's 0..15.
constexpr int ownColour = -1;      // the symbol's colour
constexpr int tintColour = -2;     // the symbol's colour, dark red while the map is tinted
constexpr int redUnlessGrey = -3;  // light red, or dark grey on a dark-grey symbol
constexpr int gridStep = 5;

struct Stroke {
  StrokeKind kind = StrokeKind::draw;
  double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
  int colour = ownColour;
  std::string_view text = {};
  double from = 0, to = fullCircle, aspect = -1;
  // Non-zero: the coordinates are in units of perScale / the map scale (symbols sized in miles).
  double perScale = 0;
  std::span<const Stroke> strokes = {};
  char symbol = 0;
};

constexpr Stroke glyph(char symbol) { return {.kind = StrokeKind::glyph, .symbol = symbol}; }
constexpr Stroke draw(std::string_view text) { return {.kind = StrokeKind::draw, .text = text}; }
constexpr Stroke turn() { return {.kind = StrokeKind::turn}; }
constexpr Stroke moveTo(double x, double y) { return {.kind = StrokeKind::moveTo, .x1 = x, .y1 = y}; }
constexpr Stroke snapToCell() { return {.kind = StrokeKind::snapToCell}; }
constexpr Stroke line(double x1, double y1, double x2, double y2, int colour = ownColour) {
  return {.kind = StrokeKind::line, .x1 = x1, .y1 = y1, .x2 = x2, .y2 = y2, .colour = colour};
}
constexpr Stroke bar(double x1, double y1, double x2, double y2, int colour = ownColour) {
  return {.kind = StrokeKind::bar, .x1 = x1, .y1 = y1, .x2 = x2, .y2 = y2, .colour = colour};
}
constexpr Stroke circle(double x, double y, double r, int colour = ownColour) {
  return {.kind = StrokeKind::circle, .x1 = x, .y1 = y, .x2 = r, .colour = colour};
}
constexpr Stroke arc(double x, double y, double r, double from, double to, int colour = ownColour) {
  return {.kind = StrokeKind::circle, .x1 = x, .y1 = y, .x2 = r, .colour = colour, .from = from, .to = to};
}
constexpr Stroke oval(double x, double y, double r, double aspect, int colour = ownColour) {
  return {.kind = StrokeKind::circle, .x1 = x, .y1 = y, .x2 = r, .colour = colour, .aspect = aspect};
}
constexpr Stroke fill(double x, double y, int colour = ownColour) {
  return {.kind = StrokeKind::fill, .x1 = x, .y1 = y, .colour = colour};
}
constexpr Stroke disc(double x, double y, double r, int colour = ownColour) {
  return {.kind = StrokeKind::disc, .x1 = x, .y1 = y, .x2 = r, .colour = colour};
}
constexpr Stroke dotGrid(double x1, double y1, double x2, double y2) {
  return {.kind = StrokeKind::dotGrid, .x1 = x1, .y1 = y1, .x2 = x2, .y2 = y2};
}
constexpr Stroke part(std::span<const Stroke> strokes) { return {.kind = StrokeKind::part, .strokes = strokes}; }
constexpr Stroke onlyAbove(double scale) { return {.kind = StrokeKind::onlyAbove, .x1 = scale}; }
constexpr Stroke onlyBelow(double scale) { return {.kind = StrokeKind::onlyBelow, .x1 = scale}; }
constexpr Stroke unlessColour(int colour) { return {.kind = StrokeKind::unlessColour, .colour = colour}; }
// A box or circle `perScale` / scale pixels to the unit, in the tint colour.
constexpr Stroke scaledBox(double x1, double y1, double x2, double y2, double perScale) {
  return {.kind = StrokeKind::box, .x1 = x1, .y1 = y1, .x2 = x2, .y2 = y2, .colour = tintColour, .perScale = perScale};
}
constexpr Stroke scaledCircle(double x, double y, double r, double perScale) {
  return {.kind = StrokeKind::circle, .x1 = x, .y1 = y, .x2 = r, .colour = tintColour, .perScale = perScale};
}

constexpr std::string_view diamond = "bd5h5e5f5g5bu5";
constexpr std::string_view building = "lu6l4d6l3u7m+9,-4m+9,4d7l3u6l4d6l";
constexpr std::string_view boxOutline = "bd4l5u8r10d8l5bu4";
constexpr std::string_view carBody = "m-12,-3e2r3d3u3r3f3";
constexpr std::string_view vanBody = "m-14,-2u3rd3u3r4d3u3r4d3u3r2f3";
constexpr std::string_view truckCab = "ru4r2f2d2l4u2";

// Parts several glyphs share.
constexpr Stroke vehicleWheels[] = {circle(-4, 3, 1), circle(4, 3, 1)};
constexpr Stroke vehicleBase[] = {part(vehicleWheels), bar(-7, 0, 7, 2)};
constexpr Stroke cloud[] = {arc(2, -2, 10, 0, 3.1),  arc(20, 0, 11, 0, 2.5),   arc(-15, 0, 9, 0, 3.3),
                            arc(5, -10, 12, 0, 2.7), arc(-8, -8, 7, 0.4, 3.4), line(-26, 2, 11, 2),
                            line(-8, 0, 30, 0)};
constexpr Stroke rain[] = {line(-24, 6, -20, 10), line(-16, 6, -12, 10), line(-8, 6, -4, 10), line(0, 6, 4, 10),
                           line(8, 6, 12, 10),    line(16, 6, 20, 10),   line(24, 6, 28, 10)};
constexpr Stroke stars[] = {moveTo(-20, 0),  draw(plusStar),  draw(crossStar), moveTo(-8, 0),
                            draw(plusStar),  draw(crossStar), moveTo(4, 0),    draw(plusStar),
                            draw(crossStar), moveTo(16, 0),   draw(plusStar),  draw(crossStar)};
constexpr Stroke lowerSun[] = {arc(0, 0, 11, 3.1, 0, kYellow), line(-22, 0, -14, 0, kYellow),
                               line(14, 0, 22, 0, kYellow),    line(-16, 12, -11, 7, kYellow),
                               line(16, 12, 11, 7, kYellow),   line(0, 16, 0, 10, kYellow)};
constexpr Stroke pennant[] = {draw("c12bm+5,+10m-10,-22r12g7"), fill(0, -9, kLightRed)};
constexpr Stroke bus[] = {circle(-8, 3, 1), circle(8, 3, 1), bar(-11, -1, 11, 2),
                          draw("l22u6r4d3u3r4d3u3r4d3u3r4d3u3r3f3")};
constexpr Stroke hull[] = {draw("l6d2r13e2l8"), fill(0, 1)};
constexpr Stroke fire[] = {bar(-12, -2, 12, 0, kLightRed),
                           bar(-1, -16, 3, 0, kBrown),
                           disc(-6, -5, 5, kBrown),
                           disc(6, -4, 4, kBrown),
                           disc(0, -5, 6, kRed),
                           arc(-12, -13, 19, 5.5, 1, kYellow),
                           arc(12, -13, 17, 2.2, 4, kYellow),
                           arc(-16, -10, 15, 5.5, 1, kYellow),
                           arc(5, -12, 16, 2.2, 4, kYellow),
                           arc(16, -10, 11, 2.2, 4, kYellow),
                           arc(-1, -12, 12, 5.5, 1, kYellow)};
constexpr Stroke milepost[] = {onlyBelow(64), snapToCell(), draw("l2u16r28d16l27")};
constexpr Stroke flagStripes[] = {moveTo(-4, -3), draw("c10r8f1l9"), moveTo(-5, -1), draw("c14r10dl10"),
                                  moveTo(-4, 3),  draw("c11r8gl6"),  moveTo(-1, -3), draw("c0ul2br6l2d")};

// Every glyph, in the order of the symbol chart, one symbol to a line.
// clang-format off
constexpr Stroke glyphTable[] = {
    glyph('!'), bar(-5, -3, -3, 3), bar(-1, -3, 1, 3), bar(3, -3, 5, 3),
    glyph('"'), part(rain),
    glyph('#'), draw("dg3lu3h3r3e3rf3r3g3d3lh4"), fill(0, -1),
    glyph('$'), circle(0, 0, 11, kYellow), line(-16, -12, -11, -7, kYellow), line(16, -12, 11, -7, kYellow),
    line(0, -16, 0, -10, kYellow), part(lowerSun),
    glyph('%'), circle(0, -2, 3), circle(-3, 2, 3), circle(3, 2, 3),
    glyph('&'), draw(diamond), fill(0, -1),
    glyph('\''), turn(), draw("bgd5l2dr6ul2u5r6uh2l4u3hgd3l4g2dr6"), fill(0, -1), draw("TA0"),
    glyph('('), part(cloud),
    glyph(')'), arc(0, 0, 4, 0, 3.2),
    glyph('*'), part(stars),
    glyph('+'), bar(-2, -3, 2, 3), bar(-5, -1, 5, 1),
    glyph(','), bar(-5, 1, 3, 3), bar(0, -3, 3, 3),
    glyph('-'), draw("br3d4l8u5g2e6f6h2u9d2ng1f1"), fill(0, -1),
    glyph('.'), draw(crossStar),
    glyph('/'), disc(0, 0, 3),
    glyph(':'), part(fire),
    glyph(';'), draw("l5m+5,-10m+5,10lm-4,-9m-4,+9"),
    glyph('<'), part(pennant),
    glyph('='), part(vehicleBase), draw("m-14,-3u3l2r6d3r6u3r2d3"),
    glyph('>'), part(vehicleBase), draw(carBody),
    glyph('?'), onlyAbove(4), scaledBox(-1, -0.6, 1, 0.55, 512),
    glyph('@'), arc(-5, 0, 14, 0, 2.1), arc(4, -3, 14, 4.2, 6.2), arc(4, 3, 14, 2.1, 4.2), disc(0, 0, 3),
    glyph('K'), draw(building), draw("l16u7r30d7l16r10u16f3dh3"),
    glyph('L'), draw("bl3m+2,-12u3r2d3l2r2m+2,12c10l9r12lbu14c14m+7,+3bu8m-7,3bl10m-7,-3bd8m+7,-3"),
    glyph('M'), disc(0, 0, 5, redUnlessGrey), draw("u5h2l"), unlessColour(kDarkGrey), part(flagStripes),
    glyph('N'), draw("l3m+2,-7m+4,+1m-2,7br11c11g2h2g2h4g2h2g2h2g2h2bd6br4e2f2e2f2"),
    glyph('O'), circle(0, -8, 8), bar(-3, 0, 3, 3), fill(0, -10), oval(0, -8, 7, 2, kBlack),
    glyph('P'), part(vehicleBase), draw(carBody), draw("c9l12dr12dl12"),
    // Rings each 1.7 times the last, out to 42 pixels.
    glyph('Q'), circle(0, 0, 1), circle(0, 0, 2), circle(0, 0, 3), circle(0, 0, 5), circle(0, 0, 8),
    circle(0, 0, 14), circle(0, 0, 24), circle(0, 0, 41),
    glyph('R'), part(bus), bar(-3, -4, 7, -1), bar(1, -3, 2, 1, kBlack),
    glyph('S'), oval(0, 0, 9, 0.3), oval(0, 0, 5, 0.3), line(10, -6, -12, 5), line(-10, -6, 12, 5),
    glyph('T'), part(cloud), draw("c15l25u4g12m+10,-21f6m+12,-21m+8,4m-21,25"), fill(6, -5, kWhite), part(rain),
    glyph('U'), part(bus),
    glyph('V'), draw("bd3l4d3r8u3l8h5e4f2ng4r6e2f4g2nh4g3"),
    glyph('W'), disc(0, 0, 5), circle(0, 0, 8),
    glyph('X'), circle(5, -3, 5), bar(0, 0, 10, 1), draw("l10u2m-9,-2l2ng2ne2nh2nf2r2m+9,-2u4l10r22"),
    glyph('Y'), part(hull), draw("r3u11m-8,8r13m-4,-4"),
    glyph('Z'), draw("bdl2u4r4d4l2"), fill(0, -1), draw("TA0"),
    glyph('['), draw(boxOutline), fill(0, -1),
    glyph('\\'), draw("bd4l7e7f7l7"), fill(0, -1),
    glyph(']'), draw(boxOutline), draw(crossStar),
    glyph('^'), turn(), draw("bg2d5g2m+4,-2m+4,2h2u5f4u3h5u2h1g1d2g5d3e4"), fill(0, -1), draw("TA0"),
    glyph('_'), disc(0, 0, 6),
    glyph('`'), part(cloud),
    glyph('a'), part(vehicleBase), draw(vanBody), draw("c12bll11dr11"),
    glyph('b'), part(vehicleWheels), draw("u6l2r2d2l9h1r2fg3r5e3"),
    glyph('c'), onlyAbove(256), scaledCircle(0.6, -0.2, 1, 32768),
    glyph('d'), draw(building),
    glyph('e'), part(stars), part(rain),
    glyph('f'), part(vehicleBase), draw(truckCab), circle(10, 3, 1), draw("c12bm-4,-4l13dr13dl13"),
    glyph('g'), part(pennant), draw("c12d5r11g7"), fill(3, -1, kLightRed),
    glyph('h'), draw("l15u6r6u9r2d9r6u4r16d4l16r16d6l7u4l4d4l5"),
    glyph('i'), onlyAbove(8), oval(0, 0, 15, 0.3),
    draw("r4m+3,-4u10f5m-2,-4m+5,+3m-6,-2m+5,-2m-5,+2e3m-5,+3g7m+3,-6m-4,1m+5,-2h4m+6,+2d11m-2,+2lh6g7r7u7"),
    fill(-5, -2),
    glyph('j'), part(vehicleBase), draw("m-14,-3u3r5f3"),
    glyph('k'), part(vehicleBase), draw(truckCab), circle(10, 3, 1),
    glyph('m'), part(milepost),
    glyph('n'), draw("bdl3e4f4l4"),
    glyph('o'), circle(0, 0, 4),
    glyph('p'), part(cloud), part(lowerSun),
    glyph('q'), onlyAbove(64), scaledBox(-2, -0.6, 1, 0.55, 8192),
    glyph('r'), draw("m-3,-12m+3,-12rm+3,+12l5r5m-3,+12u24d24r3d3l6u3r3"),
    glyph('s'), part(hull), draw("l4u4r8f3h6"),
    glyph('t'), circle(2, -2, 2), circle(5, -4, 3), circle(8, -7, 5), circle(10, -11, 8), circle(13, -16, 11),
    circle(15, -22, 14),
    glyph('u'), arc(0, 0, 4, 3.2, 0),
    glyph('v'), part(vehicleBase), draw(vanBody),
    glyph('w'), arc(-10, 0, 5, 3.1, 0), arc(0, 0, 5, 3.1, 0), arc(10, 0, 5, 3.1, 0), arc(-15, 5, 5, 3.1, 0),
    arc(-5, 5, 5, 3.1, 0), arc(5, 5, 5, 3.1, 0), arc(15, 5, 5, 3.1, 0),
    glyph('x'), draw(diamond),
    glyph('y'), draw("be3d4l8u5g2e6f6h2u7r4l7g1e2bd2bre2bd2bre2"), fill(0, -1),
    glyph('z'), bar(-4, -5, 4, -4), bar(-4, -2, 4, -1), bar(-4, 1, 4, 2),
    glyph('{'), dotGrid(-20, -15, 40, 5),
    glyph('}'), draw(diamond), draw(plusStar),
};
// clang-format on

int strokeColour(const Icon& i, int colour) {
  if (colour == ownColour) return i.colour;
  if (colour == tintColour) return tinted(i.st, i.colour);
  if (colour == redUnlessGrey) return i.colour == kDarkGrey ? kDarkGrey : kLightRed;
  return colour;
}

// Draws strokes until the end of the list, the next glyph, or a condition that does not hold.
void drawStrokes(Icon& i, std::span<const Stroke> strokes, float course) {
  double scale = i.st.map.view.scale;
  for (const Stroke& s : strokes) {
    double k = s.perScale != 0 ? s.perScale / scale : 1;
    double x1 = s.x1 * k, y1 = s.y1 * k, x2 = s.x2 * k, y2 = s.y2 * k;
    int c = strokeColour(i, s.colour);
    switch (s.kind) {
      case StrokeKind::glyph:
        return;
      case StrokeKind::draw:
        i.str(s.text);
        break;
      case StrokeKind::turn:
        i.str(rotationPrefix(course));
        break;
      case StrokeKind::moveTo:
        i.at(x1, y1);
        break;
      case StrokeKind::snapToCell:
        if (i.recording) i.recording->stampable = false;  // where it lands depends on the place
        penMoveTo(i.st, pixel(std::floor(i.x / 8 + 0.501) * 8), pixel(std::floor(i.y / 14 + 0.501) * 14));
        break;
      case StrokeKind::line:
        i.line(x1, y1, x2, y2, c);
        break;
      case StrokeKind::box:
        i.box(x1, y1, x2, y2, c);
        break;
      case StrokeKind::bar:
        i.filledBox(x1, y1, x2, y2, c);
        break;
      case StrokeKind::circle:
        i.circle(x1, y1, x2, c, s.from, s.to, s.aspect);
        break;
      case StrokeKind::fill:
        i.fill(x1, y1, c);
        break;
      case StrokeKind::disc:
        i.disc(x1, y1, x2, c);
        break;
      case StrokeKind::dotGrid:
        for (double x = x1; x <= x2; x += gridStep)
          for (double y = y1; y <= y2; y += gridStep) i.dot(x, y, c);
        break;
      case StrokeKind::part:
        drawStrokes(i, s.strokes, course);
        break;
      case StrokeKind::onlyAbove:
        if (!(scale > s.x1)) return;
        break;
      case StrokeKind::onlyBelow:
        if (!(scale < s.x1)) return;
        break;
      case StrokeKind::unlessColour:
        if (i.colour == s.colour) return;
        break;
    }
  }
}

// Where each symbol's glyph starts in the glyph table (-1: the symbol has none and shows only its
// centre pixel).
const std::array<int, 128>& glyphStarts() {
  static const std::array<int, 128> starts = [] {
    std::array<int, 128> at;
    at.fill(-1);
    for (size_t k = 0; k < std::size(glyphTable); ++k) {
      const Stroke& s = glyphTable[k];
      if (s.kind == StrokeKind::glyph) at[static_cast<unsigned char>(s.symbol) & 127] = static_cast<int>(k);
    }
    return at;
  }();
  return starts;
}

void drawGlyph(Icon& i, char symbol, float course) {
  unsigned char code = static_cast<unsigned char>(symbol);
  if (code > 127) return;
  int start = glyphStarts()[code];
  if (start < 0) return;
  drawStrokes(i, std::span<const Stroke>(glyphTable).subspan(static_cast<size_t>(start) + 1), course);
}

std::string traceNumber(float v) { return numberText(v == v ? v : 0); }

}  // namespace

const std::array<std::string_view, 22>& smallGlyphs() { return smallGlyphTexts; }

namespace {

void drawIcon(Station& st, char s, double course, double speed, double x, double y, int colour, float width,
              Recording* recording = nullptr) {
  Icon icon{st, x, y, s == 'l' ? colour : (colour & 15), recording};
  if (s >= '0' && s <= '9') {
    numberedBox(icon, s - '0');
  } else if (s >= 'A' && s <= 'J') {
    letteredDisc(icon, s - 54);
  } else {
    icon.dot(0, 0, s == 'l' ? ((colour < 0 ? -colour : colour) / 10) & 15 : icon.colour);
    if (s == 'l') {
      areaObject(icon, speed, course, width);
    } else {
      drawGlyph(icon, s, static_cast<float>(course));
    }
  }
}

// What a symbol's pixels depend on besides its colour, the screen mode and the pen it starts
// with: found once from its strokes.
struct Dependence {
  bool scale = false;   // drawn or sized by the map scale
  bool course = false;  // turned by the course
  bool tint = false;    // coloured by the tint
};

void strokeDependence(std::span<const Stroke> strokes, Dependence& d) {
  for (const Stroke& s : strokes) {
    if (s.kind == StrokeKind::glyph) return;
    if (s.kind == StrokeKind::part) strokeDependence(s.strokes, d);
    if (s.kind == StrokeKind::onlyAbove || s.kind == StrokeKind::onlyBelow || s.perScale != 0) d.scale = true;
    if (s.kind == StrokeKind::turn) d.course = true;
    if (s.colour == tintColour) d.tint = true;
  }
}

const std::array<Dependence, 128>& dependences() {
  static const std::array<Dependence, 128> table = [] {
    std::array<Dependence, 128> t{};
    for (int code = 0; code < 128; ++code) {
      int start = glyphStarts()[code];
      if (start >= 0)
        strokeDependence(std::span<const Stroke>(glyphTable).subspan(static_cast<size_t>(start) + 1), t[code]);
    }
    return t;
  }();
  return table;
}

// Everything a symbol's drawing depends on, the place aside.
struct StampKey {
  char symbol = 0;
  uint8_t colour = 0;
  uint8_t penColour = 0;
  bool tint = false;
  int turn = 0;
  float scale = 0;
  float verticalScale = 0;
  double penTurn = 0;
  int width = 0, height = 0, colours = 0;
  // The area symbol: its colour and shape, second corner from the centre and corridor.
  int areaColour = 0;
  double areaDx = 0, areaDy = 0;
  float areaWidth = 0;
  bool operator==(const StampKey&) const = default;
};

struct StampKeyHash {
  size_t operator()(const StampKey& k) const {
    uint64_t h = static_cast<unsigned char>(k.symbol) | (uint64_t{k.colour} << 8) | (uint64_t{k.penColour} << 16) |
                 (uint64_t{k.tint} << 24) | (static_cast<uint64_t>(static_cast<uint32_t>(k.turn)) << 32);
    auto mix = [&h](uint64_t v) { h = (h ^ v) * 0x9E3779B97F4A7C15ULL; };
    uint32_t scaleBits, verticalBits;
    std::memcpy(&scaleBits, &k.scale, sizeof scaleBits);
    std::memcpy(&verticalBits, &k.verticalScale, sizeof verticalBits);
    uint64_t turnBits;
    std::memcpy(&turnBits, &k.penTurn, sizeof turnBits);
    mix(scaleBits | (uint64_t{verticalBits} << 32));
    mix(turnBits);
    mix(static_cast<uint64_t>(k.width) | (static_cast<uint64_t>(k.height) << 20) |
        (static_cast<uint64_t>(k.colours) << 40));
    uint64_t dxBits, dyBits;
    std::memcpy(&dxBits, &k.areaDx, sizeof dxBits);
    std::memcpy(&dyBits, &k.areaDy, sizeof dyBits);
    mix(dxBits);
    mix(dyBits ^ static_cast<uint32_t>(k.areaColour));
    return static_cast<size_t>(h ^ (h >> 29));
  }
};

// A symbol drawn once and kept, in the ways it can be put down again: its pixels as drawn on a
// page it has not been drawn on (the fills as they came out), as drawn again over itself (where
// the fills find their colour already there and do nothing), and its strokes alone, the fills
// being made afterwards on the page itself; and the pen it leaves relative to its centre.
struct KeptSymbol {
  bool stampable = false;
  std::array<PixelStamp, 3> stamps;
  std::array<bool, 3> usable{};
  std::vector<PixelStamp::Guard> fills;  // the fills of the third way, relative to the centre
  int penDx = 0, penDy = 0;
  int penColour = 0;
  double penTurn = 0;
};

// The rows of pixels the icon wrote in `block` (the window round (cx, cy) clamped to the page),
// relative to (cx, cy); false when one reaches the window's edge and so may go on beyond it.
bool addRows(const PixelBlock& block, int cx, int cy, PixelStamp& stamp) {
  const int left = std::max(cx - stampReach, 0), top = std::max(cy - stampReach, 0);
  static const std::array<uint8_t, 2 * stampReach + 1> unsetRow = [] {
    std::array<uint8_t, 2 * stampReach + 1> row;
    row.fill(kUnsetPixel);
    return row;
  }();
  for (int by = 0; by < block.height; ++by) {
    const uint8_t* row = block.pixels.data() + static_cast<size_t>(by) * block.width;
    if (std::memcmp(row, unsetRow.data(), block.width) == 0) continue;
    int from = 0, to = block.width - 1;
    while (from < block.width && row[from] == kUnsetPixel) ++from;
    if (from == block.width) continue;
    while (row[to] == kUnsetPixel) --to;
    if (from == 0 || to == block.width - 1 || by == 0 || by == block.height - 1) return false;
    int dx = left + from - cx, dy = top + by - cy;
    int words = (to - from) / 8 + 1;
    stamp.rows.push_back({dx, dy, words, stamp.colours.size()});
    for (int k = 0; k < words; ++k) {
      uint8_t colours[8] = {}, masks[8] = {};
      for (int b = 0; b < 8; ++b) {
        int at = from + 8 * k + b;
        if (at > to || row[at] == kUnsetPixel) continue;
        colours[b] = row[at];
        masks[b] = 0xFF;
      }
      uint64_t c, m;
      std::memcpy(&c, colours, sizeof c);
      std::memcpy(&m, masks, sizeof m);
      stamp.colours.push_back(c);
      stamp.masks.push_back(m);
    }
    include(stamp.reach, dx, dy, dx + (to - from), dy);
  }
  return true;
}

std::vector<PixelStamp::Guard> relativeTo(std::vector<PixelStamp::Guard> pixels, int cx, int cy) {
  for (PixelStamp::Guard& g : pixels) g.dx -= cx, g.dy -= cy;
  return pixels;
}

// Draws the symbol on the scratch page at (cx, cy) as it comes out on a fresh page (or, with
// `overItself`, over itself), and keeps the ways to put it down found from that in `kept`, with
// the pen it left in `after`.
void recordSymbol(Station& st, char s, double course, double speed, int colour, float width, bool overItself, int cx,
                  int cy, KeptSymbol& kept, Pen& after) {
  Platform& p = st.platform;
  const Pen pen = st.map.pen;
  Recording recording;
  recording.overItself = overItself;
  PenWatch& watch = penWatch();
  PixelBlock block;
  struct Restore {
    Station& st;
    const Pen& pen;
    Pen& after;
    const Recording& recording;
    int cx, cy;
    ~Restore() {
      // A drawing that can be kept was drawn within its window.
      PixelStamp::Rect window;
      if (recording.stampable && penWatch().steady)
        window = {cx - stampReach, cy - stampReach, cx + stampReach, cy + stampReach};
      penWatch().on = false;
      st.platform.endScratchDrawing(window);
      after = st.map.pen;
      st.map.pen = pen;
    }
  };
  {
    p.beginScratchDrawing();
    Restore restore{st, pen, after, recording, cx, cy};
    watch = PenWatch{true};
    watch.cx = cx, watch.cy = cy, watch.reach = stampReach - 1;
    drawIcon(st, s, course, speed, cx, cy, colour, width, &recording);
    block = pageWindow(p, cx, cy, stampReach);
  }
  if (!recording.stampable || !watch.steady || watch.turnedLast) return;
  PixelStamp& stamp = kept.stamps[overItself ? 1 : 0];
  if (!addRows(block, cx, cy, stamp)) return;
  PixelStamp::Rect reads = recording.reads;
  if (stamp.reach.left <= stamp.reach.right)
    include(reads, stamp.reach.left + cx - 1, stamp.reach.top + cy - 1, stamp.reach.right + cx + 1,
            stamp.reach.bottom + cy + 1);
  if (reads.left <= reads.right) stamp.reads = {reads.left - cx, reads.top - cy, reads.right - cx, reads.bottom - cy};
  stamp.guards = relativeTo(recording.guards, cx, cy);
  stamp.required = relativeTo(recording.required, cx, cy);
  for (PixelStamp::Rect b : recording.blanked)
    stamp.blanked.push_back({b.left - cx, b.top - cy, b.right - cx, b.bottom - cy});
  kept.usable[overItself ? 1 : 0] = true;
  if (overItself || !recording.filled || recording.drawnAfterFills || recording.fillsUnsure) return;
  // The strokes alone: the fills, made afterwards on the page, stay within the outlines they
  // closed here, and the page is read and drawn where the whole icon was.
  PixelStamp& strokes = kept.stamps[2];
  if (!addRows(recording.beforeFills, cx, cy, strokes)) return;
  strokes.reach = stamp.reach;
  strokes.reads = stamp.reads;
  strokes.blanked = stamp.blanked;
  kept.fills = relativeTo(recording.fills, cx, cy);
  kept.usable[2] = true;
}

// The area symbol's second corner is kept as its offset from the centre, (areaDx, areaDy).
KeptSymbol keepSymbol(Station& st, char s, float course, int colour, double areaDx, double areaDy, float width) {
  const int cx = st.platform.width() / 2, cy = st.platform.height() / 2;
  KeptSymbol kept;
  Pen after;
  double keptCourse = s == 'l' ? cy + areaDy : course, keptSpeed = s == 'l' ? cx + areaDx : 0;
  for (bool overItself : {false, true})
    recordSymbol(st, s, keptCourse, keptSpeed, colour, width, overItself, cx, cy, kept, after);
  // The fills aside, every way leaves the pen alike.
  kept.stampable = (kept.usable[0] || kept.usable[1]) && after.x == std::floor(after.x) &&
                   after.y == std::floor(after.y) && std::fabs(after.x - cx) < 30000 && std::fabs(after.y - cy) < 30000;
  if (!kept.stampable) return kept;
  kept.penDx = static_cast<int>(after.x) - cx;
  kept.penDy = static_cast<int>(after.y) - cy;
  kept.penColour = after.colour;
  kept.penTurn = after.turnAngle;
  return kept;
}

// The key of a symbol other than the area symbol packed in five words: two keys with the same
// words are equal. A key holding a number that is no number is never packed, as it equals no key.
struct PackedKey {
  std::array<uint64_t, 5> words{};
  bool operator==(const PackedKey&) const = default;
};

// The packed key of the fields of a StampKey other than the area symbol's; false for the area
// symbol or a number that is no number.
bool packFields(char symbol, uint8_t colour, uint8_t penColour, bool tint, int turn, float scale, float verticalScale,
                double penTurn, int width, int height, int colours, PackedKey& packed) {
  if (symbol == 'l' || !(scale == scale) || !(verticalScale == verticalScale) || !(penTurn == penTurn)) return false;
  auto bits = [](auto v) {
    uint64_t b = 0;
    std::memcpy(&b, &v, sizeof v);
    return b;
  };
  packed.words[0] = static_cast<unsigned char>(symbol) | uint64_t{colour} << 8 | uint64_t{penColour} << 16 |
                    uint64_t{tint} << 24 | uint64_t{static_cast<uint32_t>(turn)} << 32;
  packed.words[1] = bits(scale) | bits(verticalScale) << 32;
  packed.words[2] = bits(penTurn);
  packed.words[3] = static_cast<uint32_t>(width) | uint64_t{static_cast<uint32_t>(height)} << 32;
  packed.words[4] = static_cast<uint32_t>(colours);
  return true;
}

// The drawing last put down for each symbol and colour, found again without hashing: a map
// redraws the same few symbols over and over.
struct Recent {
  PackedKey key;
  const KeptSymbol* symbol = nullptr;
};
std::array<Recent, 128 * 16>& recentSymbols() {
  static std::array<Recent, 128 * 16> recent;
  return recent;
}
Recent& recentSymbol(char symbol, uint8_t colour) {
  return recentSymbols()[static_cast<unsigned char>(symbol) % 128 * 16u + (colour & 15u)];
}

// The kept drawing of the symbol `key` names, drawn and kept first when it is new.
const KeptSymbol& keptSymbol(Station& st, const StampKey& key, float course, int colour, double areaDx, double areaDy,
                             float width) {
  static std::unordered_map<StampKey, KeptSymbol, StampKeyHash> kept;
  auto at = kept.find(key);
  if (at == kept.end()) {
    if (kept.size() >= 4096) {
      kept.clear();
      recentSymbols().fill(Recent{});
    }
    at = kept.emplace(key, keepSymbol(st, key.symbol, course, colour, areaDx, areaDy, width)).first;
  }
  // The map's entries stay where they are as it grows, until it is cleared.
  return at->second;
}

// Puts the symbol down from the kept drawing of it, keeping it first when it is new; false when
// it must be drawn stroke by stroke here (a symbol whose pixels depend on the page under it or on
// where it stands, or one put where the kept drawing would not come out the same).
bool stampSymbol(Station& st, char s, float course, float speed, double x, double y, int colour, float width) {
  unsigned char code = static_cast<unsigned char>(s);
  if (code > 127 || !(std::fabs(x) < 30000 && std::fabs(y) < 30000)) return false;
  const double areaDx = s == 'l' ? speed - x : 0, areaDy = s == 'l' ? course - y : 0;
  if (s == 'l' && !(std::fabs(areaDx) < 30000 && std::fabs(areaDy) < 30000 && width == width)) return false;
  const Dependence& d = dependences()[code];
  Platform& p = st.platform;
  const Pen& pen = st.map.pen;
  const int pageWidth = p.width(), pageHeight = p.height(), colours = p.colours();
  bool glyphDrawn = !(s >= '0' && s <= '9') && !(s >= 'A' && s <= 'J');
  // The other symbols begin with the centre pixel, which sets the pen's colour.
  const uint8_t penColour = glyphDrawn ? 0 : static_cast<uint8_t>(pen.colour & 255);
  const float verticalScale = s >= 'A' && s <= 'J' ? st.screen.verticalScale : 0;
  const bool tint = d.tint && st.map.features.tint;
  int turn = 0;
  if (d.course) {
    double a = std::trunc(-static_cast<double>(course));
    turn = a <= 0 && a >= -360 ? static_cast<int>(a) : 0;
  }
  const float scale = d.scale ? st.map.view.scale : 0;
  // The drawing put down last for the symbol and colour is most often the one.
  PackedKey packed;
  const bool packable = packFields(s, static_cast<uint8_t>(colour), penColour, tint, turn, scale, verticalScale,
                                   pen.turnAngle, pageWidth, pageHeight, colours, packed);
  Recent& last = recentSymbol(s, static_cast<uint8_t>(colour));
  const KeptSymbol* found = packable && last.symbol != nullptr && last.key == packed ? last.symbol : nullptr;
  if (found == nullptr) {
    StampKey key;
    key.symbol = s;
    key.colour = static_cast<uint8_t>(colour);
    key.penColour = penColour;
    key.verticalScale = verticalScale;
    key.tint = tint;
    key.turn = turn;
    key.scale = scale;
    key.penTurn = pen.turnAngle;
    key.width = pageWidth, key.height = pageHeight, key.colours = colours;
    if (s == 'l') key.areaColour = colour, key.areaDx = areaDx, key.areaDy = areaDy, key.areaWidth = width;
    found = &keptSymbol(st, key, course, colour, areaDx, areaDy, width);
    if (packable) last = Recent{packed, found};
  }
  const KeptSymbol& k = *found;
  int ix = static_cast<int>(x), iy = static_cast<int>(y);
  if (!k.stampable) return false;
  // Every stroke of a kept symbol lies within stampReach of its centre: one farther off the page
  // than that draws nothing on it, and only leaves the pen.
  bool offPage = ix < -stampReach || iy < -stampReach || ix >= pageWidth + stampReach || iy >= pageHeight + stampReach;
  if (!offPage && !(k.usable[0] && p.putStamp(ix, iy, k.stamps[0])) &&
      !(k.usable[1] && p.putStamp(ix, iy, k.stamps[1]))) {
    if (!(k.usable[2] && p.putStamp(ix, iy, k.stamps[2]))) return false;
    for (const PixelStamp::Guard& f : k.fills) boundedFill(p, ix, iy, ix + f.dx, iy + f.dy, f.colour);
  }
  Pen& out = st.map.pen;
  out.x = ix + k.penDx;
  out.y = iy + k.penDy;
  out.colour = k.penColour;
  out.turnAngle = k.penTurn;
  return true;
}

// std::round of a float (halves away from zero) worked out here, not in the library.
float roundedWhole(float v) {
  if (!(std::fabs(v) < 8388608.0f)) return v;  // whole already, or not a number
  float whole = static_cast<float>(static_cast<int>(v));
  float fraction = v - whole;  // exact
  if (fraction >= 0.5f) {
    whole += 1;
  } else if (fraction <= -0.5f) {
    whole -= 1;
  }
  return std::copysign(whole, v);  // -0.3 rounds to -0
}

void drawSymbolAt(Station& st, char s, float course, float speed, float x, float y, int colour, float width) {
  double cx = roundedWhole(x), cy = roundedWhole(y);
  int c = s == 'l' ? colour : (colour & 15);
  if (!stampSymbol(st, s, course, speed, cx, cy, c, width)) drawIcon(st, s, course, speed, cx, cy, c, width);
}

}  // namespace

void drawSmallCircle(Station& st, int x, int y, int radius, int colour) {
  Platform& p = st.platform;
  struct CircleKey {
    int radius, colour, width, height, colours;
    bool operator==(const CircleKey&) const = default;
  };
  struct KeptCircle {
    CircleKey key;
    PixelStamp stamp;
    bool usable;
  };
  static std::vector<KeptCircle> kept;
  const CircleKey key{radius, colour, p.width(), p.height(), p.colours()};
  auto found = std::find_if(kept.begin(), kept.end(), [&key](const KeptCircle& k) { return k.key == key; });
  if (found == kept.end() && radius >= 0 && radius < stampReach - 1) {
    if (kept.size() >= 64) kept.clear();
    KeptCircle circle{key, {}, false};
    const int cx = p.width() / 2, cy = p.height() / 2;
    PixelBlock block;
    p.beginScratchDrawing();
    p.circle(cx, cy, radius, colour);
    block = pageWindow(p, cx, cy, stampReach);
    p.endScratchDrawing({cx - stampReach, cy - stampReach, cx + stampReach, cy + stampReach});
    circle.usable = addRows(block, cx, cy, circle.stamp);
    // It draws the waiting text a pixel round its box.
    circle.stamp.reads = {-radius - 1, -radius - 1, radius + 1, radius + 1};
    found = kept.insert(kept.end(), std::move(circle));
  }
  if (found != kept.end() && found->usable && p.putStamp(x, y, found->stamp)) return;
  p.circle(x, y, radius, colour);
}

std::string symbolTrace(char symbol, float course, float speed) {
  return "DrawSymbol=" + std::string(1, symbol) + "  CSE,SPD=" + traceNumber(course) + traceNumber(speed);
}

bool drawSymbolUntraced(Station& st, char symbol, float course, float speed, float x, float y, int colour,
                        float width) {
  if (!(x == x) || !(y == y)) return false;
  drawSymbolAt(st, symbol, course, speed, x, y, colour, width);
  return true;
}

void DrawSymbol(Station& st, std::string_view symbol, float course, float speed, float x, float y, int colour,
                float width) {
  char s = symbol.empty() ? ' ' : symbol[0];
  // The trace names the symbol and its course and speed; the numbers are written out only when
  // the trace can be read: after a symbol that cannot be placed, or an error trapped while drawing.
  static constexpr std::string_view traceLabel = "DrawSymbol=";
  if (!(x == x) || !(y == y)) {
    st.errors.traceText = symbolTrace(s, course, speed);
    return;
  }
  writeTrace(st.errors.traceText, traceLabel);
  try {
    drawSymbolAt(st, s, course, speed, x, y, colour, width);
  } catch (...) {
    if (st.errors.traceText == traceLabel) st.errors.traceText = symbolTrace(s, course, speed);
    throw;
  }
  writeTrace(st.errors.traceText, "Finished Draw Symbol");
}

bool matchesShowJust(std::string_view symbol, std::string_view filter) {
  if (symbol.empty()) return false;
  char s = symbol[0];
  size_t at = mobileSymbols.find(s);
  int position = at == std::string_view::npos ? 0 : static_cast<int>(at) + 1;
  if (filter == "DoW") return position > lastMobileSymbol || s == 23;
  if (filter == "DoM") return position >= 1 && position <= lastMobileSymbol;
  return symbol.substr(0, 1) == filter;
}

namespace {

// One menu level: the reply letter picks the symbol at the same place, or leaves `result`.
std::string askLevel(Station& st, const char* prompt, std::string_view letters, std::string_view symbols,
                     std::string& result) {
  std::string reply = askOnBottomLine(st, prompt);
  if (reply.size() != 1) return reply;
  size_t at = letters.find(reply[0]);
  if (at != std::string_view::npos && at < symbols.size()) result = std::string(1, symbols[at]);
  return reply;
}

void vehiclesMenu(Station& st, std::string& result) {
  std::string reply = askLevel(st, "VEHICLES:  Amblnce, Bus, Car, Firetrk, Jeep, LETTERS, Police, RV, Truck, Van",
                               "ABCFJLPRTV", "aU>fj.PRkv", result);
  if (reply == "L") askLevel(st, "SELECT VEHICLE LETTER between A - J", "ABCDEFGHIJ", "ABCDEFGHIJ", result);
}

void mobilesMenu(Station& st, std::string& result) {
  std::string reply = askLevel(st, "MOBILES:  Air Balloon Helo Jet biKe Orbiting Pwrboat Rail Sail Vehicls...",
                               "ABHJKOPRSV", "'OX^bSs=Y.", result);
  if (reply == "V") vehiclesMenu(st, result);
}

void weatherMenu(Station& st, std::string& result) {
  std::string reply = askLevel(st, "WEATHER: Cloudy slEEt Fog NWS snOw Prtlycdy Rain Storms... $unny Wx-rept",
                               "CEFNOPRS$W", "(e{W*p\".$_", result);
  if (reply == "S") {
    askLevel(st, "STORMS:  Advisry, Emrgncy, Floods, Gale, Hurricane, torNado, Quake, Tstorm", "AEFGHNQT", "<!wg@tQT",
             result);
  }
}

}  // namespace

void pickSymbol(Station& st, std::string& symbol) {
  std::string result;
  std::string reply = askLevel(st, "SYMBOLS:  Bldings, DF, Fire, Mobiles, Objects, Packet, Special, WX", "DFLMOPSW",
                               "\\:L....W", result);
  if (reply == "B") {
    askLevel(st, "BUILDINGS:  FireDept, Hospital, Lighthouse, QTH, School, Yagi-qth", "FHLQSY", "dhL-Ky", result);
  } else if (reply == "S") {
    askLevel(st, "SPECIAL:  Ant, Buoy, IOTA, Milepost, School, VorTac", "ABIMSV", "rNimKV", result);
  } else if (reply == "O") {
    askLevel(st, "OBJECTs: 0-9, Area, Bars, Circle, Dot, Hump, J, Kross, Quake, U, X, Z", "0123456789ABCDHJKQUXZ",
             "0123456789l!o/),+Qu.z", result);
  } else if (reply == "M") {
    mobilesMenu(st, result);
  } else if (reply == "P") {
    askLevel(st, "PACKET TYPES:  BBS, Digi, Gate, Mbox, Node, Portable, QTH, TcpIp, dXcluster", "BDGMNPQTX",
             "[#&]x;-}%", result);
  } else if (reply == "W") {
    weatherMenu(st, result);
  }
  if (!result.empty()) symbol = result;
}

void drawSymbolChart(Station& st) {
  Platform& p = st.platform;
  p.clearScreen();
  p.printAt(1, 1, "ASCII ORDER OF ", st.screen.textColour, st.screen.backgroundColour);
  p.printAt(2, 1, "TARN  SYMBOLS: ", st.screen.textColour, st.screen.backgroundColour);
  float vs = st.screen.verticalScale;
  for (int i = 33; i <= 125; ++i) {
    float x = static_cast<float>(((50 * i - 1500) % 600) + 35);
    float y = static_cast<float>(14 + 3 * i - 90) * vs;
    DrawSymbol(st, std::string(1, static_cast<char>(i)), 0, 0, x, y, 14, 0);
  }
  p.box(0, 0, 639, static_cast<int>(334 * vs), 15);
}

std::string symbolBySsid(const Station& st, int ssid) {
  if (ssid < 1 || ssid > 15) return "/";
  std::string s = mid(st.decode.symbolBySsid, ssid, 1);
  return s.empty() || s == " " ? "/" : s;
}
