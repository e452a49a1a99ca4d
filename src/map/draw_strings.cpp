// The draw-string interpreter.

#include "map/draw_strings.h"

#include <cctype>
#include <cmath>
#include <limits>
#include <string>
#include <unordered_map>
#include <vector>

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

PenWatch watch;

// A place whose pixel is the same wherever the drawing stands: not within a hair of a half.
bool steadyPlace(double v) { return std::fabs(v - std::floor(v) - 0.5) > 1e-6; }

void moveTo(Station& st, double x, double y, Prefixes& prefixes, bool turned = false) {
  Pen& pen = st.map.pen;
  x = clampPen(x);
  y = clampPen(y);
  if (watch.on) {
    watch.steady = watch.steady && steadyPlace(x) && steadyPlace(y) && std::fabs(x - watch.cx) < watch.reach &&
                   std::fabs(y - watch.cy) < watch.reach;
    if (!prefixes.returnAfter) watch.turnedLast = turned;
    if (!prefixes.noDraw) ++watch.lines;
  }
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
  // A turned string makes all its moves at one angle: its sine and cosine are kept.
  static double lastAngle = 0, lastCos = 1, lastSin = 0;
  if (pen.turnAngle != lastAngle) {
    double a = pen.turnAngle / kExactDegreesPerRadian;
    lastAngle = pen.turnAngle;
    lastCos = std::cos(a);
    lastSin = std::sin(a);
  }
  double turnedX = dx * lastCos + dy * lastSin;
  double turnedY = -dx * lastSin + dy * lastCos;
  moveTo(st, pen.x + turnedX, pen.y + turnedY, prefixes, true);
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

// A draw string read once into the moves and settings it makes, in order; running them draws
// what interpreting the text would, from the same numbers.
struct PenOp {
  enum Kind : uint8_t { moveBy, moveTo, noDraw, returnAfter, setColour, keepColour, turn } kind;
  double x = 0, y = 0;  // the move, the colour or the angle
};

std::vector<PenOp> compile(std::string_view text) {
  std::vector<PenOp> ops;
  Reader in{text};
  while (!in.done()) {
    char c = upperAscii(in.text[in.pos++]);
    int ux = 0, uy = 0;
    if (letterStep(c, ux, uy)) {
      double n = in.number(1);
      ops.push_back({PenOp::moveBy, ux * n, uy * n});
    } else if (c == 'M') {
      in.skipBlanks();
      bool relative = in.peek() == '+' || in.peek() == '-';
      double x = in.number(0);
      in.skipBlanks();
      if (in.peek() == ',') ++in.pos;
      double y = in.number(0);
      ops.push_back({relative ? PenOp::moveBy : PenOp::moveTo, x, y});
    } else if (c == 'B') {
      ops.push_back({PenOp::noDraw});
    } else if (c == 'N') {
      ops.push_back({PenOp::returnAfter});
    } else if (c == 'C') {
      // Without a number (no number reads as NaN) the pen keeps its colour.
      double colour = in.number(std::numeric_limits<double>::quiet_NaN());
      if (colour == colour) {
        ops.push_back({PenOp::setColour, static_cast<double>(static_cast<int>(colour) & 15)});
      } else {
        ops.push_back({PenOp::keepColour});
      }
    } else if (c == 'T' && upperAscii(in.peek()) == 'A') {
      ++in.pos;
      double angle = in.number(0);
      if (angle >= -360 && angle <= 360) ops.push_back({PenOp::turn, angle});
    }
  }
  return ops;
}

// The strings drawn are the symbols' own and the turns of the aircraft, so few that each is
// read once; the table is emptied should it ever grow large.
const std::vector<PenOp>& compiled(std::string_view text) {
  struct Hash {
    using is_transparent = void;
    size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
  };
  static std::unordered_map<std::string, std::vector<PenOp>, Hash, std::equal_to<>> table;
  auto found = table.find(text);
  if (found != table.end()) return found->second;
  if (table.size() >= 4096) table.clear();
  return table.emplace(std::string(text), compile(text)).first->second;
}

}  // namespace

void drawString(Station& st, std::string_view text) {
  Prefixes prefixes;
  for (const PenOp& op : compiled(text)) {
    switch (op.kind) {
      case PenOp::moveBy:
        moveBy(st, op.x, op.y, prefixes);
        break;
      case PenOp::moveTo:
        if (watch.on) watch.steady = false;
        moveTo(st, op.x, op.y, prefixes);
        break;
      case PenOp::noDraw:
        prefixes.noDraw = true;
        break;
      case PenOp::returnAfter:
        prefixes.returnAfter = true;
        break;
      case PenOp::setColour:
        st.map.pen.colour = static_cast<int>(op.x);
        break;
      case PenOp::keepColour:
        st.map.pen.colour &= 15;
        break;
      case PenOp::turn:
        st.map.pen.turnAngle = op.x;
        break;
    }
  }
}

PenWatch& penWatch() { return watch; }

void penPoint(Station& st, int x, int y, int colour) {
  watch.turnedLast = false;
  st.platform.pset(x, y, colour);
  st.map.pen.x = x;
  st.map.pen.y = y;
  st.map.pen.colour = colour & 15;
}

void penMoveTo(Station& st, double x, double y) {
  watch.turnedLast = false;
  st.map.pen.x = x;
  st.map.pen.y = y;
}
