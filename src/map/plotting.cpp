// Station plotting: DrwUnit and the procedures around it.

#include "map/plotting.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstring>

#include "core/screen.h"
#include "core/station_state.h"
#include "core/text.h"
#include "map/symbols.h"
#include "stations/position_text.h"
#include "weather/weather_alarm.h"

namespace {

constexpr float screenLimit = 8000;

bool withinLimit(float v) { return v == v && std::fabs(v) <= screenLimit; }

// The projection without the perspective transform.
ScreenPoint flatPoint(const Station& st, float lat, float lon) {
  return flatProjection(st.map.view, st.screen.verticalScale, st.screen.halfScreenHeight, lat, lon);
}

int circlePlotMode(const Station& st) {
  if (st.df.circlePlot != 0) return st.df.circlePlot;
  return st.ui.phgCircles ? -1 : 0;
}

// "WIDE" in any case: the alias of a wide-area digipeater. The four bytes are read as one word
// with each one's lower-case bit set, which only 'W' or 'w' turn into 'w' (and so on).
bool isWide(std::string_view alias) {
  if (alias.size() != 4) return false;
  uint32_t word = 0;
  std::memcpy(&word, alias.data(), sizeof word);
  static_assert(std::endian::native == std::endian::little, "the alias is read low byte first");
  return (word | 0x20202020u) == ('w' | 'i' << 8 | 'd' << 16 | uint32_t{'e'} << 24);
}

// Six digits read at once, as 24 x the first pair + the second + the third / 60; false for
// anything else.
[[gnu::always_inline]] inline bool sixDigitHours(std::string_view digits, float& hours) {
  if (digits.size() < 6) return false;
  uint32_t head = 0;
  uint16_t tail = 0;
  std::memcpy(&head, digits.data(), sizeof head);
  std::memcpy(&tail, digits.data() + 4, sizeof tail);
  uint64_t values = (head | uint64_t{tail} << 32) ^ 0x303030303030ull;
  // A digit leaves 0-9 in its byte: no high nibble, before or after adding 6.
  if (((values | (values + 0x060606060606ull)) & 0xF0F0F0F0F0F0ull) != 0) return false;
  // Each pair's value in the byte of its first digit.
  uint64_t pairs = (values * 10 + (values >> 8)) & 0x00FF00FF00FFull;
  auto pair = [pairs](int at) { return static_cast<float>(static_cast<int>((pairs >> (8 * at)) & 0xFF)); };
  hours = 24 * pair(0) + pair(2) + pair(4) / 60;
  return true;
}

// DDHHMM in hours, read pair by pair as val reads each: a stamp not of six digits.
[[gnu::noinline]] float oddStampHours(std::string_view digits) {
  // Columns from..from+length-1 (from 1) of the text, as far as it goes.
  auto part = [&digits](size_t from, size_t length) {
    return from - 1 < digits.size() ? digits.substr(from - 1, length) : std::string_view();
  };
  // Two digits are read at once; anything else as val reads it.
  auto number = [](std::string_view two) {
    if (two.size() == 2 && two[0] >= '0' && two[0] <= '9' && two[1] >= '0' && two[1] <= '9')
      return static_cast<float>((two[0] - '0') * 10 + (two[1] - '0'));
    return static_cast<float>(val(two));
  };
  return 24 * number(part(1, 2)) + number(part(3, 2)) + number(part(5, 2)) / 60;
}

// DDHHMM in hours; six digits are read at once.
[[gnu::always_inline]] inline float stampHours(std::string_view digits) {
  float hours = 0;
  return sixDigitHours(digits, hours) ? hours : oddStampHours(digits);
}

// The PC clock's stamp in hours. The stamp changes once a minute while every drawing asks for
// it, so the last answer is kept with the six characters it came from.
float clockHours(std::string_view clock) {
  if (clock.size() != 6) return stampHours(clock);
  static thread_local uint64_t seen = ~uint64_t{0};  // no six characters read as this
  static thread_local float hours = 0;
  uint64_t key = 0;
  std::memcpy(&key, clock.data(), 6);
  if (key != seen) {
    hours = stampHours(clock);
    seen = key;
  }
  return hours;
}

// The age in hours of `stamp` at the PC clock's `now` (stampHours of its stamp).
float ageAt(const Station& st, float now, std::string_view stamp) {
  float then = stampHours(stamp.size() > 1 ? stamp.substr(1, 6) : std::string_view());
  char kind = stamp.empty() ? 0 : stamp[0];
  char zone = stamp.size() > 7 ? stamp[7] : 0;
  bool utcStamp = kind == 'Z' || zone == 'z';
  bool localStamp = kind == '@' || kind == '*' || zone == '/';
  if (!st.identity.clockIsUtc && utcStamp) then += st.identity.timeZone;
  if (st.identity.clockIsUtc && !utcStamp && localStamp) then -= st.identity.timeZone;
  float age = now - then;
  if (age < -59) age += 744;
  if (!(age > 0)) return 0;
  return age > 48 ? 48 : age;
}

// The ages a drawing needs, each read once: the PC clock, then the record's received stamp.
struct Ages {
  const Station& st;
  std::string_view rec;
  bool clockRead = false, receivedRead = false;
  float clock = 0, received = 0;
  float now() {
    if (!clockRead) clock = clockHours(st.time.clockStamp), clockRead = true;
    return clock;
  }
  float sinceReceived() {
    if (!receivedRead) received = ageAt(st, now(), field(rec, positionField::markerAndReceived)), receivedRead = true;
    return received;
  }
  // The hours since the record was received, read only when old stations fade to grey (0 else).
  float fading() { return st.settings.fadeToGray ? sinceReceived() : 0; }
};

// Colour by mode and kind, then the overrides; `age` is the record's fading age (Ages::fading).
int stationColour(Station& st, std::string_view rec, std::string_view symbol, int mode, float age) {
  int colour = kLightRed;
  if (mode == 2) {
    colour = kBlue;
  } else if (field(rec, positionField::commentTag) == "raw") {
    colour = kLightGrey;
  } else {
    switch (flag(rec, positionField::kind)) {
      case '@':
      case '!':
      case 'z':
        colour = kWhite;
        break;
      case '*':
        colour = kLightMagenta;
        break;
      case '[':
      case '/':
        colour = kLightGrey;
        break;
      case '_':
      case '-':
        colour = kDarkGrey;
        break;
      case '+':
        colour = kYellow;
        break;
      default:
        colour = kLightRed;
    }
  }
  if (mode == 1 && st.settings.dxMode) colour = kLightRed;
  if (symbol == "_" || symbol == "W") {
    colour = kLightBlue;
    checkWeatherAlarm(st, rec, colour);
  }
  if (isWide(field(rec, positionField::aliasAtCourse)) || isWide(field(rec, positionField::aliasInComment)))
    colour = kLightGreen;
  if (st.settings.fadeToGray && age > 2) colour = kDarkGrey;
  return colour;
}

bool isVisible(const Station& st, std::string_view symbol, float mark, std::string_view filter, int colour) {
  if (st.keyboard.currentKey == "*" || mark != 0) return true;
  // A redraw for "#" shows the selection even when no class was ever chosen.
  bool active = !filter.empty() || st.keyboard.currentKey == "#";
  if (!active) return true;
  if (!filter.empty() && matchesShowJust(symbol, filter)) return true;
  return filter == "DoL" && colour != kDarkGrey;
}

// Three digits read at once; false for anything else.
bool threeDigits(std::string_view text, float& value) {
  if (text.size() != 3) return false;
  unsigned a = static_cast<unsigned char>(text[0]) - '0', b = static_cast<unsigned char>(text[1]) - '0',
           c = static_cast<unsigned char>(text[2]) - '0';
  if (a >= 10 || b >= 10 || c >= 10) return false;
  value = static_cast<float>(a * 100 + b * 10 + c);
  return true;
}

// A course or speed field that is not three digits: one holding "%" counts as 0, anything else
// is read as val reads it.
[[gnu::noinline]] float oddMotionField(std::string_view text) {
  if (text.find('%') != std::string::npos) return 0;
  return static_cast<float>(val(text));
}

// A number in a course or speed field.
float motionField(std::string_view rec, positionField::F f) {
  std::string_view text = field(rec, f);
  float value = 0;
  return threeDigits(text, value) ? value : oddMotionField(text);
}

// A bearing or its quality as val reads it; three digits are read at once.
float bearingField(std::string_view text) {
  float value = 0;
  return threeDigits(text, value) ? value : static_cast<float>(val(text));
}

struct Placed {
  float x = 0;
  float y = 0;
  bool drawn = true;  // false: the perspective view hides it
};

// The second corner and corridor of an area object; course and speed become y2 and x2.
void areaCorner(Station& st, std::string_view rec, float lat, float lon, Motion& m, int& colour, float& width) {
  int course = static_cast<int>(std::fmod(m.course, 100000.0f));
  int speed = static_cast<int>(std::fmod(m.speed, 100000.0f));
  int shape = course / 100, a = course % 100;
  int colourNumber = speed / 100, b = speed % 100;
  colour = shape + 10 * colourNumber;
  float north = static_cast<float>(a * a) / 1500;
  float west = static_cast<float>(b * b) / 1500;
  if (shape == 6) west = -west;
  ScreenPoint corner = project(st, lat + north, lon + west);
  m.course = corner.y;
  m.speed = corner.x;
  int brace = instr(53, rec, "{");
  width = brace > 0 ? static_cast<float>(val(mid(rec, brace + 1, 3))) / st.map.view.scale * 182 : 0;
}

// Dead reckoning: the symbol moves along its course by the time since the report.
void deadReckon(Station& st, std::string_view rec, float lat, float lon, const Motion& m, Placed& at, int& colour,
                Ages& ages) {
  // A report without a time of its own ("******") is aged from when it was received, not as if
  // it were two days old.
  std::string_view digits = field(rec, positionField::reportTime);
  bool timed =
      digits.size() == 6 && std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; });
  float age = timed ? ageAt(st, ages.now(), field(rec, positionField::reportTimeStamp)) : ages.sinceReceived();
  float distance = m.speed * age;
  if (distance > 512) distance = 512;
  Offset o = motionOffset(st, m.course, distance);
  ScreenPoint moved = flatPoint(st, lat + o.dLat, lon - o.dLon);
  if (!st.map.view.perspective) {
    drawSmallCircle(st, pixel(at.x), pixel(at.y), 3, kWhite);
    st.platform.line(pixel(at.x), pixel(at.y), pixel(moved.x), pixel(moved.y), kLightGrey);
  }
  at.x = moved.x;
  at.y = moved.y;
  if (colour != kBrown && colour != kDarkGrey) colour = kLightCyan;
}

// The perspective view: the ground point, and the altitude stick of a record with "/A=".
void raiseInPerspective(Station& st, std::string_view rec, Placed& at) {
  ScreenPoint ground = perspectiveTransform(st, at.x, at.y);
  at.x = ground.x;
  at.y = ground.y;
  float vs = st.screen.verticalScale;
  int tag = instr(45, rec, "/A=");
  bool raised = tag > 44 && tag + 8 <= static_cast<int>(rec.size());
  if (raised) {
    float altitude = static_cast<float>(val(mid(rec, tag + 3, 6))) - st.df.ownGroundLevel;
    if (altitude < 0) altitude = 0;
    float h = altitude / (10000 * st.map.view.scale) * 292 * vs * 2;
    float top = 292 * vs - h;
    st.platform.line(pixel(ground.x), pixel(ground.y), pixel(ground.x), pixel(top), kLightGrey);
    drawSmallCircle(st, pixel(ground.x), pixel(ground.y), 3, kWhite);
    at.y = top;
    return;
  }
  if (at.y < 238 * vs) at.drawn = false;
}

void courseVector(Station& st, std::string_view symbol, const Motion& m, const Placed& at) {
  MapState& map = st.map;
  map.lastVectorX = at.x;
  map.lastVectorY = at.y;
  if (m.course == 0 || !(m.speed >= 0) || !map.features.showHeadings) return;
  float length = 9 * std::log(m.speed + 2);
  float a = (90 - m.course) / kCourseDegreesPerRadian;
  float cosLat = map.view.cosCentreLat == 0 ? 1 : map.view.cosCentreLat;
  map.lastVectorX = at.x + std::cos(a) * length / cosLat;
  map.lastVectorY = at.y - std::sin(a) * length * st.screen.verticalScale;
  if (symbol == " " || symbol == "l") return;
  st.platform.line(pixel(at.x), pixel(at.y), pixel(map.lastVectorX), pixel(map.lastVectorY), kWhite);
}

void bearingLine(Station& st, float lat, float lon, const Motion& m, const Placed& at) {
  float bearing = bearingField(m.bearingText);
  float quality = bearingField(m.qualityText);
  if (!(bearing > 0) || !(quality >= 1) || !st.map.features.showHeadings) return;
  int r = static_cast<int>(std::fmod(quality, 100.0f));
  int style = r >= 8 ? -1 : (1 << (2 * r)) - 1;
  float length = std::fmin(8 * st.map.view.scale, 512);
  Offset o = motionOffset(st, bearing, length);
  ScreenPoint end = project(st, lat + o.dLat, lon - o.dLon);
  st.platform.line(pixel(at.x), pixel(at.y), pixel(end.x), pixel(end.y), kYellow, style);
}

void stationLabel(Station& st, std::string_view rec, std::string_view symbol, float mark, int colour, float age,
                  const Placed& at) {
  if (!st.map.features.showCalls || colour == kBrown || colour == kDarkGrey) return;
  if (symbol == "m") {
    int open = instr(rec, "{");
    int close = open > 0 ? instr(open + 1, rec, "}") : 0;
    if (close == 0 || st.map.view.scale > 32) return;
    drawCallLabel(st, at.x - 16, at.y, symbol, age, mark, mid(rec, open + 1, close - open - 1));
    return;
  }
  drawCallLabel(st, at.x, at.y, symbol, age, mark, field(rec, positionField::callsign));
}

// Where a station's drawing has got to, for the trace the error report shows. The trace text
// itself is written only when a step fails (or when the drawing writes a text of its own), as
// each step would have left it.
struct DrawingTrace {
  enum Step { started, drawingSymbol, symbolDrawn, written } step = started;
  char symbol = 0;
  float course = 0, speed = 0;  // of the symbol being drawn
  void leave(std::string& trace) const {
    switch (step) {
      case started:
        trace = "In DrwUnit. Sym=";
        trace.push_back(symbol);
        break;
      case drawingSymbol:
        trace = symbolTrace(symbol, course, speed);
        break;
      case symbolDrawn:
        trace = "Finished Draw Symbol";
        break;
      case written:
        break;
    }
  }
};

// The range circle of the record's power-height-gain or DF-strength figures.
float rangeCircle(Station& st, float lat, float lon, const Motion& m, float strengthIndex, int colour,
                  DrawingTrace& trace) {
  int plot = circlePlotMode(st);
  CircleFigures f = circleFigures(m.circleText, plot);
  st.errors.traceText =
      "HGDR=" + numberText(f.height) + numberText(f.gain) + numberText(f.directivity) + numberText(f.range);
  trace.step = DrawingTrace::written;
  Offset o;
  if (f.directivity != 0) o = motionOffset(st, f.directivity, f.range / 3);
  ScreenPoint centre = project(st, lat + o.dLat, lon - o.dLon);
  float radius = f.range * st.map.view.pixelsPerDegree / 51;
  if (!withinLimit(radius) || !withinLimit(centre.x) || !withinLimit(centre.y)) return f.range;
  bool dfs = left(m.circleText, 3) == "DFS";
  if (plot == 2) {
    int index = static_cast<int>(strengthIndex);
    if (index < 0 || index > 9) index = 0;
    int fill = static_cast<int>(val(mid(" 8  1  9  7  3 11  5 13  4 12", 3 * index + 1, 2)));
    st.platform.circle(pixel(centre.x), pixel(centre.y), pixel(radius), fill);
    st.platform.paint(pixel(centre.x), pixel(centre.y), fill, fill);
  } else if (!(dfs && plot == 3)) {
    st.platform.circle(pixel(centre.x), pixel(centre.y), pixel(radius), colour);
  }
  return f.range;
}

// DrwUnit but for its trace, which `trace` follows.
float plotStation(Station& st, float eraseOrRange, std::string_view record, float mark, std::string_view showJustFilter,
                  float strengthIndex, int mode, DrawingTrace& trace) {
  const std::string_view symbol(&trace.symbol, 1);
  Ages ages{st, record};
  const float age = ages.fading();
  int colour = stationColour(st, record, symbol, mode, age);
  Degrees d = positionToDegrees(record);
  float lat = d.latitude, lon = d.longitude;
  if ((lat == 0 && lon == 0) || !isVisible(st, symbol, mark, showJustFilter, colour)) return eraseOrRange;
  MapState& map = st.map;
  if (eraseOrRange != 0) {
    colour = kLightCyan;
    st.platform.line(pixel(map.lastX), pixel(map.lastY), pixel(map.lastVectorX), pixel(map.lastVectorY), kBlack);
  }
  ScreenPoint flat = flatPoint(st, lat, lon);
  map.lastX = flat.x;
  map.lastY = flat.y;
  Motion m = readMotion(record, symbol);
  Placed at{flat.x, flat.y};
  float width = 0;
  int symbolColour = colour;
  if (symbol == "l") {
    areaCorner(st, record, lat, lon, m, symbolColour, width);
  } else if (st.settings.deadReckoning && m.speed != 0 && m.course != 0 && symbol != "_" && symbol != "W") {
    deadReckon(st, record, lat, lon, m, at, colour, ages);
    symbolColour = colour;
  }
  if (map.view.perspective) raiseInPerspective(st, record, at);
  if (!at.drawn) return eraseOrRange;
  bool inRange = withinLimit(m.course) && withinLimit(m.speed) && withinLimit(at.x) && withinLimit(at.y);
  if (circlePlotMode(st) != 2 && inRange) {
    trace.step = DrawingTrace::drawingSymbol;
    trace.course = m.course, trace.speed = m.speed;
    if (drawSymbolUntraced(st, trace.symbol, m.course, m.speed, at.x, at.y, symbolColour, width)) {
      trace.step = DrawingTrace::symbolDrawn;
    } else {
      st.errors.traceText = symbolTrace(trace.symbol, m.course, m.speed);
      trace.step = DrawingTrace::written;
    }
  }
  if (symbol == "l") {
    map.lastVectorX = at.x;
    map.lastVectorY = at.y;
  } else {
    courseVector(st, symbol, m, at);
  }
  if (symbol == "\\") bearingLine(st, lat, lon, m, at);
  stationLabel(st, record, symbol, mark, colour, age, at);
  float result = eraseOrRange;
  if (circlePlotMode(st) != 0) result = rangeCircle(st, lat, lon, m, strengthIndex, colour, trace);
  return result;
}

}  // namespace

float DrwUnit(Station& st, float eraseOrRange, std::string_view record, float mark, std::string_view showJustFilter,
              float strengthIndex, int mode) {
  DrawingTrace trace;
  trace.symbol = flag(record, positionField::symbol);
  float result = eraseOrRange;
  try {
    result = plotStation(st, eraseOrRange, record, mark, showJustFilter, strengthIndex, mode, trace);
  } catch (...) {
    trace.leave(st.errors.traceText);
    throw;
  }
  writeTrace(st.errors.traceText, "Finished DrwUnit");
  return result;
}

void plotAllStations(Station& st) {
  StationTables& t = st.lists;
  int last = t.positionCount < kTableRows ? t.positionCount : kTableRows - 1;
  for (int i = 0; i <= last; ++i) DrwUnit(st, 0, t.positionList[i], t.specialMark[i], st.ui.showJustText, 0, 0);
}

bool beginChangedStationDrawing(Station& st) {
  ScreenState& s = st.screen;
  if (s.screenCode == ScreenCode::MAP) return true;
  Platform& p = st.platform;
  // The map lives on page 1 when there is one; a text screen shows page 0 in front of it. A
  // screen drawn over the map page itself (or a map page not drawn yet) leaves nothing to draw on.
  if (s.hasSecondPage && !s.mapPageStale && p.visiblePage() != 1) {
    p.setPages(1, p.visiblePage());
    return true;
  }
  s.mapPageStale = true;
  return false;
}

void endChangedStationDrawing(Station& st) {
  if (st.screen.screenCode == ScreenCode::MAP) return;
  int shown = st.platform.visiblePage();
  st.platform.setPages(shown, shown);
}

void drawShowJustTitle(Station& st) {
  const std::string& filter = st.ui.showJustText;
  if (filter.empty()) return;
  std::string title = "Displaying Just     Symbols";
  if (filter == "DoL") title = "ONLY LATEST  (within 2 hrs)";
  if (filter == "DoM") title = "    ONLY Mobile Symbols    ";
  if (filter == "DoW") title = "    ONLY WEATHER Symbols   ";
  st.platform.printAt(1, 18, title, st.screen.textColour, st.screen.backgroundColour);
  if (filter != "DoL" && filter != "DoM" && filter != "DoW") DrawSymbol(st, filter, 0, 0, 276, 8, kWhite, 0);
  st.platform.box(132, 0, 356, st.screen.cellHeight, kYellow);
}

float reportAgeHours(const Station& st, std::string_view stamp) {
  return ageAt(st, clockHours(st.time.clockStamp), stamp);
}

Motion readMotion(std::string_view rec, std::string_view symbol) {
  Motion m;
  char separator = flag(rec, positionField::courseSlash);
  if (separator == '/' || separator == '@' || separator == '1') {
    m.course = motionField(rec, positionField::course);
    m.speed = motionField(rec, positionField::speed);
    if (separator == '1') m.speed += 1000;
    m.circleText = "PHG3020";
  } else {
    m.circleText = "PHG3130";
  }
  using namespace positionField;
  std::string_view tag = field(rec, dataTag);
  if (symbol != "\\") {
    if (symbol == "_" || symbol == "W") m.circleText = "PHG3130";
    if (tag == "Pwr") m.circleText.assign("PHG").append(field(rec, tagDigits));
    if (tag == "PHG") m.circleText = field(rec, courseSpeed);
    return m;
  }
  m.bearingText = field(rec, bearing);
  m.qualityText = field(rec, bearingQuality);
  m.circleText = "PHG5230";
  if (tag == "DFS") m.circleText = field(rec, courseSpeed);
  return m;
}

Offset motionOffset(const Station& st, float direction, float distance) {
  float a = (90 - direction) / kDegreesPerRadian;
  float cosLat = st.map.view.cosCentreLat == 0 ? 1 : st.map.view.cosCentreLat;
  Offset o;
  o.dLat = std::sin(a) * distance / 60;
  o.dLon = std::cos(a) / (cosLat * 60) * distance;
  return o;
}

CircleFigures circleFigures(std::string_view circleText, int circlePlot) {
  auto digit = [&](int col) { return static_cast<float>(val(mid(circleText, col, 1))); };
  CircleFigures f;
  float p = digit(4);
  f.power = p * p;
  if (f.power < 1) f.power = 0.8f;
  if (left(circleText, 3) == "DFS") f.power = circlePlot == 2 ? 10 / f.power : 10;
  f.height = 10 * std::exp2(digit(5));
  f.gain = std::pow(10.0f, digit(6) / 10);
  f.directivity = std::fmin(45 * digit(7), 360);
  f.range = std::sqrt(2 * f.height * std::sqrt(f.power * f.gain / 20));
  return f;
}

namespace {

// std::nearbyint of a float in the default rounding (halves to even) worked out here, not in the
// library, for a value from 0 up: adding and taking away 2^23 leaves the nearest whole number
// (-0 comes out as 0, which makes no difference to the whole number taken from it).
float nearestWhole(float v) {
  if (v >= 0 && v < 8388608.0f) return (v + 8388608.0f) - 8388608.0f;
  return std::nearbyint(v);
}

}  // namespace

void drawCallLabel(Station& st, float x, float y, std::string_view symbol, float age, float mark,
                   std::string_view text) {
  float cell = static_cast<float>(st.screen.cellHeight);
  float scale = st.map.view.scale;
  if (!(y > cell && y < cell * (st.screen.textRows - 1) && x > 8 && x < 616)) return;
  if ((symbol == "q" && scale < 128) || (symbol == "?" && scale < 8)) return;
  if ((symbol == "i" || symbol == "c") && scale < 512) return;
  if (st.keyboard.currentKey == "J" && age > 2) return;
  if (symbol == " ") return;
  if (st.keyboard.currentKey == "*" && mark == 0) return;
  int room = static_cast<int>(nearestWhole((616 - x) / 8));
  std::string_view shown = leftView(rtrimView(text), room);
  int row = static_cast<int>(nearestWhole((y + 1) / cell));
  int col = static_cast<int>(nearestWhole(x / 8 + 3));
  st.platform.printAt(row, col, shown, st.screen.textColour, st.screen.backgroundColour);
  // Drawn at once: the symbols plotted next often cross it.
  int h = st.screen.cellHeight;
  st.platform.drawPrintedText((col - 1) * 8, (row - 1) * h, (col - 1 + static_cast<int>(shown.size())) * 8 - 1,
                              row * h - 1);
}

int findStationAtCursor(Station& st) {
  const StationTables& t = st.lists;
  const MapView& v = st.map.view;
  float reach = v.scale * 0.0008f;
  int last = t.positionCount < kTableRows ? t.positionCount : kTableRows - 1;
  for (int i = last; i >= 0; --i) {
    Degrees d = positionToDegrees(t.positionList[i]);
    if (std::fabs(d.latitude - v.cursorLat) < reach && std::fabs(d.longitude - v.cursorLon) < reach) return i;
  }
  int row = st.screen.textRows - 3;
  st.platform.printAt(row, 1, "Nothing found...", st.screen.textColour, st.screen.backgroundColour);
  boxRow(st, row, kLightGreen, 0, 16 * 8);
  return -1;
}

bool isOnScreen(const Station& st, float lat, float lon) {
  const MapView& v = st.map.view;
  return !(std::fabs(v.centreLon - lon) > v.scale / 38 || std::fabs(v.centreLat - lat) > v.scale / 55);
}

void showOffScreenNote(Station& st) {
  int row = st.screen.textRows;
  st.platform.printAt(row, 1, " NOTE:  STATION IS OFF SCREEN.   HIT HOME KEY TO RE-CENTER and RE-DRAW MAP     ",
                      st.screen.textColour, st.screen.backgroundColour);
  boxRow(st, row, kYellow);
}
