// Symbol drawing, the symbol classes, the picker menus and the symbol chart.

#include "map/symbols.h"

#include <cmath>
#include <utility>
#include <vector>

#include "core/screen.h"
#include "core/station_state.h"
#include "core/text.h"
#include "map/draw_strings.h"

namespace {

constexpr double fullCircle = 6.283185307179586;

int pixel(double v) {
  if (!(v == v)) return 0;
  if (v > 30000) return 30000;
  if (v < -30000) return -30000;
  return static_cast<int>(std::lround(v));
}

// The reach of an icon's fills from its centre, in pixels.
constexpr int fillReach = 48;

// Fills from (fx, fy) up to pixels of colour `c`, within fillReach of (cx, cy); nothing when the
// region reaches that limit or the page's edge, which means the outline is open.
void boundedFill(Platform& p, int cx, int cy, int fx, int fy, int c) {
  constexpr int side = 2 * fillReach + 1;
  int left = cx - fillReach, top = cy - fillReach;
  auto inside = [&](int px, int py) { return px > left && px < left + side - 1 && py > top && py < top + side - 1; };
  if (!inside(fx, fy) || p.point(fx, fy) == c || p.point(fx, fy) < 0) return;
  std::vector<uint8_t> seen(side * side, 0);
  std::vector<std::pair<int, int>> region, todo{{fx, fy}};
  seen[(fy - top) * side + (fx - left)] = 1;
  while (!todo.empty()) {
    auto [px, py] = todo.back();
    todo.pop_back();
    if (!inside(px, py) || p.point(px, py) < 0) return;
    region.emplace_back(px, py);
    const int step[4][2] = {{1, 0}, {-1, 0}, {0, 1}, {0, -1}};
    for (const auto& s : step) {
      int nx = px + s[0], ny = py + s[1];
      if (nx < left || ny < top || nx >= left + side || ny >= top + side) return;
      uint8_t& mark = seen[(ny - top) * side + (nx - left)];
      if (mark || p.point(nx, ny) == c) continue;
      mark = 1;
      todo.emplace_back(nx, ny);
    }
  }
  for (auto [px, py] : region) p.pset(px, py, c);
}

// One icon being drawn: its centre, its colour, and the primitives with the pen following each as
// the draw strings expect (a circle leaves the pen at its centre, a line or box at its second
// corner, a fill at its start point).
struct Icon {
  Station& st;
  double x;
  double y;
  int colour;

  Platform& p() { return st.platform; }
  void str(std::string_view s) { drawString(st, s); }
  void at(double dx, double dy) { penMoveTo(st, pixel(x + dx), pixel(y + dy)); }
  void dot(double dx, double dy, int c) { penPoint(st, pixel(x + dx), pixel(y + dy), c); }
  void line(double x1, double y1, double x2, double y2, int c, int style = -1) {
    p().line(pixel(x + x1), pixel(y + y1), pixel(x + x2), pixel(y + y2), c, style);
    at(x2, y2);
  }
  void box(double x1, double y1, double x2, double y2, int c) {
    p().box(pixel(x + x1), pixel(y + y1), pixel(x + x2), pixel(y + y2), c);
    at(x2, y2);
  }
  void filledBox(double x1, double y1, double x2, double y2, int c) {
    p().fillBox(pixel(x + x1), pixel(y + y1), pixel(x + x2), pixel(y + y2), c);
    at(x2, y2);
  }
  void circle(double dx, double dy, double r, int c, double from = 0, double to = fullCircle, double aspect = -1) {
    p().circle(pixel(x + dx), pixel(y + dy), pixel(r), c, from, to, aspect);
    at(dx, dy);
  }
  // A flood fill bounded by its own colour. It stays inside the icon: an outline that does not
  // close (a clipped or broken one) is left unfilled rather than flooding the map.
  void fill(double dx, double dy, int c) {
    boundedFill(st.platform, pixel(x), pixel(y), pixel(x + dx), pixel(y + dy), c & 15);
    at(dx, dy);
  }
  // The fill of an area object, which may be as large as the map: bounded by the page.
  void areaFill(double dx, double dy, int c) {
    p().paint(pixel(x + dx), pixel(y + dy), c, c);
    at(dx, dy);
  }
  // A circle filled with its colour; the fill starts beside the centre when the centre already
  // has the colour (the centre pixel every icon begins with).
  void disc(double dx, double dy, double r, int c) {
    circle(dx, dy, r, c);
    int cx = pixel(x + dx), cy = pixel(y + dy), ic = pixel(x), iy = pixel(y);
    c &= 15;
    if (p().point(cx, cy) != c) {
      boundedFill(p(), ic, iy, cx, cy, c);
    } else {
      boundedFill(p(), ic, iy, cx, cy - 1, c);
      boundedFill(p(), ic, iy, cx, cy + 1, c);
      boundedFill(p(), ic, iy, cx - 1, cy, c);
      boundedFill(p(), ic, iy, cx + 1, cy, c);
    }
    at(dx, dy);
  }
};

void vehicleWheels(Icon& i) {
  i.circle(-4, 3, 1, i.colour);
  i.circle(4, 3, 1, i.colour);
}

void vehicleBase(Icon& i) {
  vehicleWheels(i);
  i.filledBox(-7, 0, 7, 2, i.colour);
}

void cloud(Icon& i) {
  int c = i.colour;
  i.circle(2, -2, 10, c, 0, 3.1);
  i.circle(20, 0, 11, c, 0, 2.5);
  i.circle(-15, 0, 9, c, 0, 3.3);
  i.circle(5, -10, 12, c, 0, 2.7);
  i.circle(-8, -8, 7, c, 0.4, 3.4);
  i.line(-26, 2, 11, 2, c);
  i.line(-8, 0, 30, 0, c);
}

void rain(Icon& i) {
  for (int d = -24; d <= 24; d += 8) i.line(d, 6, d + 4, 10, i.colour);
}

void stars(Icon& i) {
  for (int d : {-20, -8, 4, 16}) {
    i.at(d, 0);
    i.str("nl4nr4nu4nd4");
    i.str("ne4nf4ng4nh4");
  }
}

void lowerSun(Icon& i) {
  i.circle(0, 0, 11, 14, 3.1, 0);
  i.line(-22, 0, -14, 0, 14);
  i.line(14, 0, 22, 0, 14);
  i.line(-16, 12, -11, 7, 14);
  i.line(16, 12, 11, 7, 14);
  i.line(0, 16, 0, 10, 14);
}

void pennant(Icon& i) {
  i.str("c12bm+5,+10m-10,-22r12g7");
  i.fill(0, -9, 12);
}

void bus(Icon& i) {
  i.circle(-8, 3, 1, i.colour);
  i.circle(8, 3, 1, i.colour);
  i.filledBox(-11, -1, 11, 2, i.colour);
  i.str("l22u6r4d3u3r4d3u3r4d3u3r4d3u3r3f3");
}

void hull(Icon& i) {
  i.str("l6d2r13e2l8");
  i.fill(0, 1, i.colour);
}

constexpr std::string_view diamond = "bd5h5e5f5g5bu5";
constexpr std::string_view building = "lu6l4d6l3u7m+9,-4m+9,4d7l3u6l4d6l";
constexpr std::string_view boxOutline = "bd4l5u8r10d8l5bu4";
constexpr std::string_view carBody = "m-12,-3e2r3d3u3r3f3";
constexpr std::string_view vanBody = "m-14,-2u3rd3u3r4d3u3r4d3u3r2f3";
constexpr std::string_view truckCab = "ru4r2f2d2l4u2";

int tinted(const Station& st, int colour) { return st.map.features.tint ? 4 : colour; }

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

void numberedBox(Icon& i, int glyph) {
  i.filledBox(-4, -4, 5, 3, i.colour);
  i.at(1, 0);
  i.str(smallGlyphs()[glyph]);
  i.at(0, 0);
  i.str(smallGlyphs()[glyph]);
}

void letteredDisc(Icon& i, int glyph) {
  i.circle(0, 0, 5, i.colour, 0, fullCircle, 0.75 / i.st.screen.verticalScale);
  i.fill(0, -1, i.colour);
  i.at(1, 0);
  i.str(smallGlyphs()[glyph]);
  i.at(0, 0);
  i.str(smallGlyphs()[glyph]);
}

void fire(Icon& i) {
  i.filledBox(-12, -2, 12, 0, 12);
  i.filledBox(-1, -16, 3, 0, 6);
  i.disc(-6, -5, 5, 6);
  i.disc(6, -4, 4, 6);
  i.disc(0, -5, 6, 4);
  i.circle(-12, -13, 19, 14, 5.5, 1);
  i.circle(12, -13, 17, 14, 2.2, 4);
  i.circle(-16, -10, 15, 14, 5.5, 1);
  i.circle(5, -12, 16, 14, 2.2, 4);
  i.circle(16, -10, 11, 14, 2.2, 4);
  i.circle(-1, -12, 12, 14, 5.5, 1);
}

void milepost(Icon& i) {
  if (!(i.st.map.view.scale < 64)) return;
  double cx = std::floor(i.x / 8 + 0.501) * 8;
  double cy = std::floor(i.y / 14 + 0.501) * 14;
  penMoveTo(i.st, pixel(cx), pixel(cy));
  i.str("l2u16r28d16l27");
}

void flagStripes(Icon& i) {
  i.at(-4, -3);
  i.str("c10r8f1l9");
  i.at(-5, -1);
  i.str("c14r10dl10");
  i.at(-4, 3);
  i.str("c11r8gl6");
  i.at(-1, -3);
  i.str("c0ul2br6l2d");
}

// The symbols from "!" to "@".
bool drawPunctuation(Icon& i, char s, float course) {
  int c = i.colour;
  switch (s) {
    case '!':
      for (int d : {-5, -1, 3}) i.filledBox(d, -3, d + 2, 3, c);
      return true;
    case '"':
      rain(i);
      return true;
    case '#':
      i.str("dg3lu3h3r3e3rf3r3g3d3lh4");
      i.fill(0, -1, c);
      return true;
    case '$':
      i.circle(0, 0, 11, 14);
      i.line(-16, -12, -11, -7, 14);
      i.line(16, -12, 11, -7, 14);
      i.line(0, -16, 0, -10, 14);
      lowerSun(i);
      return true;
    case '%':
      i.circle(0, -2, 3, c);
      i.circle(-3, 2, 3, c);
      i.circle(3, 2, 3, c);
      return true;
    case '&':
      i.str(diamond);
      i.fill(0, -1, c);
      return true;
    case '\'':
      i.str(rotationPrefix(course) + "bgd5l2dr6ul2u5r6uh2l4u3hgd3l4g2dr6");
      i.fill(0, -1, c);
      i.str("TA0");
      return true;
    case '(':
      cloud(i);
      return true;
    case ')':
      i.circle(0, 0, 4, c, 0, 3.2);
      return true;
    case '*':
      stars(i);
      return true;
    case '+':
      i.filledBox(-2, -3, 2, 3, c);
      i.filledBox(-5, -1, 5, 1, c);
      return true;
    case ',':
      i.filledBox(-5, 1, 3, 3, c);
      i.filledBox(0, -3, 3, 3, c);
      return true;
    case '-':
      i.str("br3d4l8u5g2e6f6h2u9d2ng1f1");
      i.fill(0, -1, c);
      return true;
    case '.':
      i.str(smallGlyphs()[21]);
      return true;
    case '/':
      i.disc(0, 0, 3, c);
      return true;
    case ':':
      fire(i);
      return true;
    case ';':
      i.str("l5m+5,-10m+5,10lm-4,-9m-4,+9");
      return true;
    case '<':
      pennant(i);
      return true;
    case '=':
      vehicleBase(i);
      i.str("m-14,-3u3l2r6d3r6u3r2d3");
      return true;
    case '>':
      vehicleBase(i);
      i.str(carBody);
      return true;
    case '?':
      if (i.st.map.view.scale > 4) {
        double r = 512 / i.st.map.view.scale;
        i.box(-r, -0.6 * r, r, 0.55 * r, tinted(i.st, c));
      }
      return true;
    case '@':
      i.circle(-5, 0, 14, c, 0, 2.1);
      i.circle(4, -3, 14, c, 4.2, 6.2);
      i.circle(4, 3, 14, c, 2.1, 4.2);
      i.disc(0, 0, 3, c);
      return true;
    default:
      return false;
  }
}

// The capital letters from "K" to "Z".
bool drawCapital(Icon& i, char s) {
  int c = i.colour;
  switch (s) {
    case 'K':
      i.str(std::string(building) + "l16u7r30d7l16r10u16f3dh3");
      return true;
    case 'L':
      i.str("bl3m+2,-12u3r2d3l2r2m+2,12c10l9r12lbu14c14m+7,+3bu8m-7,3bl10m-7,-3bd8m+7,-3");
      return true;
    case 'M':
      i.disc(0, 0, 5, c == 8 ? c : 12);
      i.str("u5h2l");
      if (c != 8) flagStripes(i);
      return true;
    case 'N':
      i.str("l3m+2,-7m+4,+1m-2,7br11c11g2h2g2h4g2h2g2h2g2h2bd6br4e2f2e2f2");
      return true;
    case 'O':
      i.circle(0, -8, 8, c);
      i.filledBox(-3, 0, 3, 3, c);
      i.fill(0, -10, c);
      i.circle(0, -8, 7, 0, 0, fullCircle, 2);
      return true;
    case 'P':
      vehicleBase(i);
      i.str(carBody);
      i.str("c9l12dr12dl12");
      return true;
    case 'Q':
      for (double r = 1; r <= 42; r *= 1.7) i.circle(0, 0, r, c);
      return true;
    case 'R':
      bus(i);
      i.filledBox(-3, -4, 7, -1, c);
      i.filledBox(1, -3, 2, 1, 0);
      return true;
    case 'S':
      i.circle(0, 0, 9, c, 0, fullCircle, 0.3);
      i.circle(0, 0, 5, c, 0, fullCircle, 0.3);
      i.line(10, -6, -12, 5, c);
      i.line(-10, -6, 12, 5, c);
      return true;
    case 'T':
      cloud(i);
      i.str("c15l25u4g12m+10,-21f6m+12,-21m+8,4m-21,25");
      i.fill(6, -5, 15);
      rain(i);
      return true;
    case 'U':
      bus(i);
      return true;
    case 'V':
      i.str("bd3l4d3r8u3l8h5e4f2ng4r6e2f4g2nh4g3");
      return true;
    case 'W':
      i.disc(0, 0, 5, c);
      i.circle(0, 0, 8, c);
      return true;
    case 'X':
      i.circle(5, -3, 5, c);
      i.filledBox(0, 0, 10, 1, c);
      i.str("l10u2m-9,-2l2ng2ne2nh2nf2r2m+9,-2u4l10r22");
      return true;
    case 'Y':
      hull(i);
      i.str("r3u11m-8,8r13m-4,-4");
      return true;
    case 'Z':
      i.str("bdl2u4r4d4l2");
      i.fill(0, -1, c);
      i.str("TA0");
      return true;
    default:
      return false;
  }
}

// "[" to "`".
bool drawBracketed(Icon& i, char s, float course) {
  int c = i.colour;
  switch (s) {
    case '[':
      i.str(boxOutline);
      i.fill(0, -1, c);
      return true;
    case '\\':
      i.str("bd4l7e7f7l7");
      i.fill(0, -1, c);
      return true;
    case ']':
      i.str(boxOutline);
      i.str(smallGlyphs()[21]);
      return true;
    case '^':
      i.str(rotationPrefix(course) + "bg2d5g2m+4,-2m+4,2h2u5f4u3h5u2h1g1d2g5d3e4");
      i.fill(0, -1, c);
      i.str("TA0");
      return true;
    case '_':
      i.disc(0, 0, 6, c);
      return true;
    case '`':
      cloud(i);
      return true;
    default:
      return false;
  }
}

// The small letters and "{" "}".
bool drawSmall(Icon& i, char s) {
  int c = i.colour;
  double scale = i.st.map.view.scale;
  switch (s) {
    case 'a':
      vehicleBase(i);
      i.str(vanBody);
      i.str("c12bll11dr11");
      return true;
    case 'b':
      vehicleWheels(i);
      i.str("u6l2r2d2l9h1r2fg3r5e3");
      return true;
    case 'c':
      if (scale > 256) {
        double r = 32768 / scale;
        i.circle(0.6 * r, -0.2 * r, r, tinted(i.st, c));
      }
      return true;
    case 'd':
      i.str(building);
      return true;
    case 'e':
      stars(i);
      rain(i);
      return true;
    case 'f':
      vehicleBase(i);
      i.str(truckCab);
      i.circle(10, 3, 1, c);
      i.str("c12bm-4,-4l13dr13dl13");
      return true;
    case 'g':
      pennant(i);
      i.str("c12d5r11g7");
      i.fill(3, -1, 12);
      return true;
    case 'h':
      i.str("l15u6r6u9r2d9r6u4r16d4l16r16d6l7u4l4d4l5");
      return true;
    case 'i':
      if (scale > 8) {
        i.circle(0, 0, 15, c, 0, fullCircle, 0.3);
        i.str("r4m+3,-4u10f5m-2,-4m+5,+3m-6,-2m+5,-2m-5,+2e3m-5,+3g7m+3,-6m-4,1m+5,-2h4m+6,+2d11m-2,+2lh6g7r7u7");
        i.fill(-5, -2, c);
      }
      return true;
    case 'j':
      vehicleBase(i);
      i.str("m-14,-3u3r5f3");
      return true;
    case 'k':
      vehicleBase(i);
      i.str(truckCab);
      i.circle(10, 3, 1, c);
      return true;
    case 'm':
      milepost(i);
      return true;
    case 'n':
      i.str("bdl3e4f4l4");
      return true;
    case 'o':
      i.circle(0, 0, 4, c);
      return true;
    case 'p':
      cloud(i);
      lowerSun(i);
      return true;
    case 'q':
      if (scale > 64) {
        double r = 8192 / scale;
        i.box(-2 * r, -0.6 * r, r, 0.55 * r, tinted(i.st, c));
      }
      return true;
    case 'r':
      i.str("m-3,-12m+3,-12rm+3,+12l5r5m-3,+12u24d24r3d3l6u3r3");
      return true;
    case 's':
      hull(i);
      i.str("l4u4r8f3h6");
      return true;
    case 't': {
      const int radius[] = {2, 3, 5, 8, 11, 14};
      const int dx[] = {2, 5, 8, 10, 13, 15};
      const int dy[] = {-2, -4, -7, -11, -16, -22};
      for (int k = 0; k < 6; ++k) i.circle(dx[k], dy[k], radius[k], c);
      return true;
    }
    case 'u':
      i.circle(0, 0, 4, c, 3.2, 0);
      return true;
    case 'v':
      vehicleBase(i);
      i.str(vanBody);
      return true;
    case 'w':
      for (int d : {-10, 0, 10}) i.circle(d, 0, 5, c, 3.1, 0);
      for (int d : {-15, -5, 5, 15}) i.circle(d, 5, 5, c, 3.1, 0);
      return true;
    case 'x':
      i.str(diamond);
      return true;
    case 'y':
      i.str("be3d4l8u5g2e6f6h2u7r4l7g1e2bd2bre2bd2bre2");
      i.fill(0, -1, c);
      return true;
    case 'z':
      for (int d : {-5, -2, 1}) i.filledBox(-4, d, 4, d + 1, c);
      return true;
    case '{':
      for (int dx = -20; dx <= 40; dx += 5)
        for (int dy = -15; dy <= 5; dy += 5) i.dot(dx, dy, c);
      return true;
    case '}':
      i.str(diamond);
      i.str(smallGlyphs()[10]);
      return true;
    default:
      return false;
  }
}

std::string traceNumber(float v) { return numberText(v == v ? v : 0); }

}  // namespace

const std::array<std::string_view, 22>& smallGlyphs() {
  static const std::array<std::string_view, 22> glyphs = {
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
  return glyphs;
}

void DrawSymbol(Station& st, std::string_view symbol, float course, float speed, float x, float y, int colour,
                float width) {
  char s = symbol.empty() ? ' ' : symbol[0];
  st.errors.traceText = "DrawSymbol=" + std::string(1, s) + "  CSE,SPD=" + traceNumber(course) + traceNumber(speed);
  if (!(x == x) || !(y == y)) return;
  Icon icon{st, std::round(x), std::round(y), s == 'l' ? colour : (colour & 15)};
  if (s >= '0' && s <= '9') {
    numberedBox(icon, s - '0');
  } else if (s >= 'A' && s <= 'J') {
    letteredDisc(icon, s - 54);
  } else {
    icon.dot(0, 0, s == 'l' ? ((colour < 0 ? -colour : colour) / 10) & 15 : icon.colour);
    if (s == 'l') {
      areaObject(icon, speed, course, width);
    } else if (!drawPunctuation(icon, s, course) && !drawCapital(icon, s) && !drawBracketed(icon, s, course)) {
      drawSmall(icon, s);
    }
  }
  st.errors.traceText = "Finished Draw Symbol";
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
