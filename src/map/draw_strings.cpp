// The draw-string interpreter.

#include "map/draw_strings.h"

#include <cctype>
#include <cmath>

#include "core/station_state.h"

namespace {

// Command letters are plain ASCII in either case.
char upperAscii(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

struct Reader {
  std::string_view text;
  size_t pos = 0;

  bool done() const { return pos >= text.size(); }
  char peek() const { return done() ? '\0' : text[pos]; }
  void skipBlanks() {
    while (!done() && text[pos] == ' ') ++pos;
  }
  bool startsNumber() const {
    char c = peek();
    return std::isdigit(static_cast<unsigned char>(c)) || c == '.' || c == '+' || c == '-';
  }
  // A decimal number with an optional sign; `fallback` when none is written.
  double number(double fallback) {
    skipBlanks();
    if (!startsNumber()) return fallback;
    double sign = 1;
    if (peek() == '+' || peek() == '-') {
      sign = peek() == '-' ? -1 : 1;
      ++pos;
    }
    double value = 0;
    bool any = false;
    while (std::isdigit(static_cast<unsigned char>(peek()))) {
      if (value < 1e6) value = value * 10 + (peek() - '0');
      any = true;
      ++pos;
    }
    if (peek() == '.') {
      ++pos;
      double place = 0.1;
      while (std::isdigit(static_cast<unsigned char>(peek()))) {
        value += (peek() - '0') * place;
        place /= 10;
        any = true;
        ++pos;
      }
    }
    return any ? sign * value : fallback;
  }
};

struct Prefixes {
  bool noDraw = false;
  bool returnAfter = false;
};

// Pen positions stay well inside what the line drawing can clip, whatever a string asks for.
constexpr double penLimit = 16384;
double clampPen(double v) { return v < -penLimit ? -penLimit : (v > penLimit ? penLimit : v); }

void moveTo(Station& st, double x, double y, Prefixes& prefixes) {
  Pen& pen = st.map.pen;
  x = clampPen(x);
  y = clampPen(y);
  if (!prefixes.noDraw) st.platform.line(pixel(pen.x), pixel(pen.y), pixel(x), pixel(y), pen.colour);
  if (!prefixes.returnAfter) {
    pen.x = x;
    pen.y = y;
  }
  prefixes = Prefixes{};
}

void moveBy(Station& st, double dx, double dy, Prefixes& prefixes) {
  const Pen& pen = st.map.pen;
  if (pen.turnAngle == 0) {
    moveTo(st, pen.x + dx, pen.y + dy, prefixes);
    return;
  }
  double a = pen.turnAngle / kExactDegreesPerRadian;
  double turnedX = dx * std::cos(a) + dy * std::sin(a);
  double turnedY = -dx * std::sin(a) + dy * std::cos(a);
  moveTo(st, pen.x + turnedX, pen.y + turnedY, prefixes);
}

// The unit step of a letter movement, or false when the letter is not one.
bool letterStep(char c, int& ux, int& uy) {
  switch (c) {
    case 'U':
      ux = 0, uy = -1;
      return true;
    case 'D':
      ux = 0, uy = 1;
      return true;
    case 'L':
      ux = -1, uy = 0;
      return true;
    case 'R':
      ux = 1, uy = 0;
      return true;
    case 'E':
      ux = 1, uy = -1;
      return true;
    case 'F':
      ux = 1, uy = 1;
      return true;
    case 'G':
      ux = -1, uy = 1;
      return true;
    case 'H':
      ux = -1, uy = -1;
      return true;
    default:
      return false;
  }
}

void moveCommand(Station& st, Reader& in, Prefixes& prefixes) {
  in.skipBlanks();
  bool relative = in.peek() == '+' || in.peek() == '-';
  double x = in.number(0);
  in.skipBlanks();
  if (in.peek() == ',') ++in.pos;
  double y = in.number(0);
  if (relative) {
    moveBy(st, x, y, prefixes);
  } else {
    moveTo(st, x, y, prefixes);
  }
}

}  // namespace

void drawString(Station& st, std::string_view text) {
  Reader in{text};
  Prefixes prefixes;
  while (!in.done()) {
    char c = upperAscii(in.text[in.pos++]);
    int ux = 0, uy = 0;
    if (letterStep(c, ux, uy)) {
      double n = in.number(1);
      moveBy(st, ux * n, uy * n, prefixes);
    } else if (c == 'M') {
      moveCommand(st, in, prefixes);
    } else if (c == 'B') {
      prefixes.noDraw = true;
    } else if (c == 'N') {
      prefixes.returnAfter = true;
    } else if (c == 'C') {
      st.map.pen.colour = static_cast<int>(in.number(st.map.pen.colour)) & 15;
    } else if (c == 'T' && upperAscii(in.peek()) == 'A') {
      ++in.pos;
      double angle = in.number(0);
      if (angle >= -360 && angle <= 360) st.map.pen.turnAngle = angle;
    }
  }
}

void penPoint(Station& st, int x, int y, int colour) {
  st.platform.pset(x, y, colour);
  st.map.pen.x = x;
  st.map.pen.y = y;
  st.map.pen.colour = colour & 15;
}

void penMoveTo(Station& st, double x, double y) {
  st.map.pen.x = x;
  st.map.pen.y = y;
}
