// The map overlays: grid squares, CAP grid, range rings, fade bisectors and the national grid.

#include "map/overlays.h"

#include <cmath>
#include <vector>

#include "core/recovery.h"
#include "core/screen.h"
#include "core/station_state.h"
#include "core/text.h"
#include "map/labels.h"
#include "map/plotting.h"
#include "stations/position_text.h"

namespace {

constexpr double halfPi = 1.5707963267948966;
// Lines further off the screen than this are not drawn; it also bounds every loop.
constexpr int maxLines = 2000;

// The result takes the sign of the divisor, unlike % or fmod: floorMod(-3.0, 10.0) is 7. The grid
// letters and digits rely on this for negative coordinates.
double floorMod(double v, double m) { return v - m * std::floor(v / m); }
long floorMod(long v, long m) { return ((v % m) + m) % m; }

void readoutRow(Station& st, const std::string& text, int colour) {
  int h = st.screen.cellHeight;
  // The row now belongs to this text, so the flag is dropped here. NGR must therefore set it again
  // after its own call. Padding to 15 characters wipes a longer earlier text.
  st.map.ngrShown = false;
  st.platform.printAt(4, 1, padTo(text, 15), st.screen.textColour, st.screen.backgroundColour);
  st.platform.box(0, 3 * h, 123, 4 * h, colour);
}

void verticalLine(Station& st, double x, int colour, int style = -1) {
  st.platform.line(pixel(x), 0, pixel(x), pixel(350 * st.screen.verticalScale), colour, style);
}

void horizontalLine(Station& st, double y, int colour, int style = -1) {
  st.platform.line(0, pixel(y), 640, pixel(y), colour, style);
}

// Edges count as on the page; a coordinate that is not a number fails the comparisons and counts
// as off it.
bool onPage(const Station& st, double x, double y) {
  return x >= 0 && x <= 640 && y >= 0 && y <= 350 * st.screen.verticalScale;
}

// A rectangle of quarter-degree cells hung from its north-west corner. Longitude is west positive,
// so the east edge is the smaller number: west 88 with 8 columns gives east 86.
struct CapArea {
  std::string name;
  double north = 0;
  double west = 0;
  int columns = 0;
  int rows = 0;
  double south() const { return north - rows * 0.25; }
  double east() const { return west - columns * 0.25; }
};

// Fields sit at fixed columns of the 24-character record, counted from 1. A cell count outside
// 0..99 becomes 0, which makes drawCapGrid pass over the area; a blank record drops out the same
// way.
CapArea capArea(const std::string& record) {
  CapArea a;
  a.name = mid(record, 1, 6);
  a.north = val(mid(record, 8, 5));
  a.west = val(mid(record, 14, 5));
  a.columns = static_cast<int>(val(mid(record, 20, 2)));
  a.rows = static_cast<int>(val(mid(record, 23, 2)));
  if (a.columns < 0 || a.columns > 99) a.columns = 0;
  if (a.rows < 0 || a.rows > 99) a.rows = 0;
  return a;
}

// The 0.125-degree lines of the CAP grid: every second one (the cell edges) solid, the others
// dotted at close scales.
void capGridLines(Station& st) {
  const MapView& v = st.map.view;
  // Lines are counted outwards from the whole degree at or below the centre. At centre longitude
  // 77.3, k = 0 is the line at 77, and k = 1 gives 76.875 to the east and 77.125 to the west.
  double dLon = v.centreLon - std::floor(v.centreLon);
  double dLat = v.centreLat - std::floor(v.centreLat);
  double kx = v.pixelsPerDegree * v.xFactor, ky = v.pixelsPerDegree * st.screen.verticalScale;
  double bottom = 350 * st.screen.verticalScale;
  for (int k = 0; k < maxLines; ++k) {
    double e = k * 0.125;
    int style = k % 2 == 0 ? -1 : (v.scale <= 16 ? 4369 : 0);
    double xEast = (dLon + e) * kx + 320, xWest = (dLon - e) * kx + 320;
    double ySouth = (dLat + e) * ky + st.screen.halfScreenHeight, yNorth = (dLat - e) * ky + st.screen.halfScreenHeight;
    // Stops only when all four lines have left the screen, since the two directions may run out at
    // different k. The test precedes the style check so that skipped lines can end the loop too.
    if (xEast > 640 && xWest < 0 && ySouth > bottom && yNorth < 0) break;
    if (style == 0) continue;
    verticalLine(st, xEast, kLightMagenta, style);
    verticalLine(st, xWest, kLightMagenta, style);
    horizontalLine(st, ySouth, kLightMagenta, style);
    horizontalLine(st, yNorth, kLightMagenta, style);
  }
}

// Numbers run west to east, then north to south, anchored at each cell's south-east corner. Cells
// off the page still use up their number, so a cell keeps it when the map moves: with 8 columns
// the second row starts at 9.
void numberCells(Station& st, const CapArea& a) {
  int n = 0;
  for (int q = 1; q <= a.rows; ++q) {
    for (int p = 1; p <= a.columns; ++p) {
      ++n;
      ScreenPoint at = project(st, static_cast<float>(a.north - 0.25 * q), static_cast<float>(a.west - 0.25 * p));
      if (onPage(st, at.x, at.y)) drawLabel(st, at.x, at.y, padLeft(std::to_string(n), 3), 1);
    }
  }
}

}  // namespace

// Takes west-positive longitude. Latitude 41.71, longitude 72.73 gives east 107.27 and north
// 131.71: letters F and N from 20 and 10 degree fields, digits 3 and 1 from 2 and 1 degree
// squares, then p and r from the 24ths of a square, so "FN31pr".
std::string gridLocator(double lat, double lon) {
  double east = 180 - lon;  // 180 + the east-positive longitude
  double north = lat + 90;
  std::string loc(6, ' ');
  loc[0] = static_cast<char>('A' + static_cast<int>(std::floor(east / 20)));
  loc[1] = static_cast<char>('A' + static_cast<int>(std::floor(north / 10)));
  loc[2] = static_cast<char>('0' + static_cast<int>(std::floor(floorMod(east, 20) / 2)));
  loc[3] = static_cast<char>('0' + static_cast<int>(std::floor(floorMod(lat, 10))));
  double halfEast = east / 2;
  loc[4] = static_cast<char>('a' + static_cast<int>(std::floor(24 * (halfEast - std::floor(halfEast)))));
  loc[5] = static_cast<char>('a' + static_cast<int>(std::floor((lat - std::floor(lat)) * 60 / 2.5)));
  return loc;
}

std::string drawGridSquares(Station& st) {
  const MapView& v = st.map.view;
  // From scale 600 up only the 20 by 10 degree fields are drawn; closer in, the 2 by 1 degree
  // squares.
  bool fields = v.scale >= 600;
  double lonStep = fields ? 20 : 2, latStep = fields ? 10 : 1;
  double cl = v.centreLon, ca = v.centreLat;
  double d = fields ? cl - 10 * std::floor(cl / 10) : cl - std::floor(cl);
  // Longitude lines fall on even degrees (or even tens), but `d` measures from any whole one. The
  // halves agree only for an even number: 76.3 gives 38 and 38, while 77.3 gives 38 and 38.5. An
  // odd start moves `e` by half a step, so the first lines are 76 and 78 instead of 77.
  bool onMultiple = fields ? std::floor(cl / 20) == std::floor(cl / 10) / 2 : std::floor(cl / 2) == std::floor(cl) / 2;
  double kx = v.pixelsPerDegree * v.xFactor;
  double e = onMultiple ? 0 : lonStep / 2;
  for (int k = 0; k < maxLines; ++k, e += lonStep) {
    double xEast = (d + e) * kx + 320, xWest = 320 + (d - e) * kx;
    verticalLine(st, xEast, kBlue);
    verticalLine(st, xWest, kBlue);
    if (xEast > 640 && xWest < 0) break;
  }
  // Latitude lines fall on every degree or every ten, so no even-or-odd test is needed here.
  double c = fields ? ca - 10 * std::floor(ca / 10) : ca - std::floor(ca);
  double ky = v.pixelsPerDegree * st.screen.verticalScale, half = st.screen.halfScreenHeight;
  double b = 0;
  for (int k = 0; k < maxLines; ++k, b += latStep) {
    double ySouth = (c + b) * ky + half, yNorth = half + (c - b) * ky;
    horizontalLine(st, ySouth, kBlue);
    horizontalLine(st, yNorth, kBlue);
    if (ySouth > 350 * st.screen.verticalScale && yNorth < 0) break;
  }
  // The locator is that of the cursor, not of the view's centre.
  std::string locator = gridLocator(v.cursorLat, v.cursorLon);
  readoutRow(st, " Grid-SQ " + locator, kLightGreen);
  return locator;
}

bool loadCapAreas(Station& st) {
  std::vector<std::string> lines;
  bool read = false;
  // Named before the trapped read so that the error state already refers to this file if the read
  // fails.
  st.errors.currentFileName = "SYSTEM\\CAPGRID.dat";
  runTrapped(st, [&] {
    if (!st.platform.readLines("SYSTEM\\CAPGRID.dat", lines)) throw TrappedError{53};
    read = true;
  });
  // A failed read leaves the areas already in memory as they were.
  if (!read) return false;
  // Places beyond the end of the file are emptied, so no area survives from an earlier load.
  for (int i = 0; i <= 36; ++i) st.map.capAreas[i] = i < static_cast<int>(lines.size()) ? padTo(lines[i], 24) : "";
  return true;
}

void drawCapGrid(Station& st) {
  MapState& m = st.map;
  // The first record doubles as the loaded mark. After a failed read it is still missing, so the
  // next drawing tries the file again.
  if (left(m.capAreas[0], 3) != "ALB") loadCapAreas(st);
  if (m.view.scale <= 64) capGridLines(st);
  // Other screens get the grid lines but no area outlines, names or cell numbers.
  if (st.screen.screenCode != ScreenCode::MAP) return;
  int inside = -1;
  for (int i = 0; i <= 36; ++i) {
    CapArea a = capArea(m.capAreas[i]);
    if (a.columns == 0 || a.rows == 0) continue;
    ScreenPoint nw = project(st, static_cast<float>(a.north), static_cast<float>(a.west));
    ScreenPoint se = project(st, static_cast<float>(a.south()), static_cast<float>(a.east()));
    st.platform.box(pixel(nw.x), pixel(nw.y), pixel(se.x), pixel(se.y), kYellow);
    if (m.view.scale > 64) drawLabel(st, se.x, se.y, a.name, 1);
    // Longitude is west positive, so inside means below `west` and above `east`. A cursor exactly
    // on an edge is in no area, and where areas overlap the last one wins.
    if (a.west > m.view.cursorLon && m.view.cursorLon > a.east() && a.north > m.view.cursorLat &&
        m.view.cursorLat > a.south())
      inside = i;
  }
  if (m.view.scale <= 64 && inside >= 0) numberCells(st, capArea(m.capAreas[inside]));
}

// Spherical law of cosines, with west-positive longitudes in degrees. Distance is in nautical
// miles, 60 to a degree, and the bearing is the one at the first point.
BearingRange greatCircle(double lat1, double lon1, double lat2, double lon2) {
  BearingRange r;
  double p1 = lat1 / kBearingDegreesPerRadian, p2 = lat2 / kBearingDegreesPerRadian;
  double l1 = lon1 / kBearingDegreesPerRadian, l2 = lon2 / kBearingDegreesPerRadian;
  // On one meridian the answer is exact without trigonometry: latitude 40 to 42 gives 120 miles at
  // bearing 0. This also takes care of two equal points, where the general formula would divide by
  // zero.
  if (lon1 == lon2) {
    r.distance = std::fabs(lat1 - lat2) * 60;
    r.bearing = lat2 >= lat1 ? 0 : 180;
    return r;
  }
  double c = std::sin(p1) * std::sin(p2) + std::cos(p1) * std::cos(p2) * std::cos(l2 - l1);
  // Rounding can push the cosine just past 1, and the square root below would then not be a
  // number.
  if (c > 1) c = 1;
  if (c < -1) c = -1;
  double s = std::sqrt(1 - c * c);
  // Opposite points, or a start exactly at a pole, have no defined bearing and would divide by
  // zero; the result is returned as constructed.
  if (s == 0 || std::cos(p1) == 0) return r;
  // A quarter turn less the arctangent of c / s is the arc cosine of c. For c = 0 that is 90
  // degrees, about 5400 miles.
  r.distance = (halfPi - std::atan(c / s)) * kBearingDegreesPerRadian * 60;
  // `dd` is the cosine of the azimuth, turned into an angle through the arcsine below. `rest` is 0
  // for due north or south, where the arctangent's division is not possible.
  double dd = (std::sin(p2) - std::sin(p1) * c) / (std::cos(p1) * s);
  if (dd > 1) dd = 1;
  if (dd < -1) dd = -1;
  double rest = std::sqrt(1 - dd * dd);
  double asinD = rest == 0 ? (dd > 0 ? halfPi : -halfPi) : std::atan(dd / rest);
  double azimuth = (halfPi - asinD) * kBearingDegreesPerRadian;
  // The arc cosine gives only 0..180. A larger west-positive longitude lies to the west, so the
  // angle is mirrored: 90 becomes 270.
  r.bearing = lon2 > lon1 ? 360 - azimuth : azimuth;
  return r;
}

void drawRangeRings(Station& st) {
  const MapView& v = st.map.view;
  int half = st.screen.halfScreenHeight;
  double reach = v.pixelsPerDegree * v.scale;
  // The divisors are 204 over 4, 3, 2 and 1, so the rings are evenly spaced. With 10000 / 256
  // pixels per degree at scale 256, `reach` is 10000 and the radii are 196, 147, 98 and 49 pixels.
  const int divisor[] = {51, 68, 102, 204};
  const int colour[] = {kWhite, kDarkGrey, kLightGrey, kDarkGrey};
  for (int k = 0; k < 4; ++k) st.platform.circle(320, half, pixel(reach / divisor[k]), colour[k]);

  BearingRange br = greatCircle(v.centreLat, v.centreLon, v.cursorLat, v.cursorLon);
  // Nautical to statute miles, then on to kilometres if asked: 100 becomes 115.08, then 185.16.
  // The read-out drops the fraction.
  double distance = br.distance * 1.1508;
  std::string unit = "mi";
  if (st.settings.metricUnits) {
    distance *= 1.609;
    unit = "km";
  }
  readoutRow(st,
             " B/R " + zeroPad(static_cast<long>(br.bearing), 3) + " " + std::to_string(static_cast<long>(distance)) +
                 " " + unit,
             kLightBlue);
  ScreenPoint cursor = project(st, v.cursorLat, v.cursorLon);
  st.platform.line(320, half, pixel(cursor.x), pixel(cursor.y), kLightGrey, 255);
  // At these scales a second line starts out along the great-circle bearing, for a quarter of the
  // scale, beside the straight screen line to the cursor.
  if (v.scale >= 1024) {
    Offset o = motionOffset(st, static_cast<float>(br.bearing), v.scale / 4);
    ScreenPoint end = project(st, v.centreLat + o.dLat, v.centreLon - o.dLon);
    st.platform.line(320, half, pixel(end.x), pixel(end.y), kYellow);
  }
}

void drawFadeBisectors(Station& st) {
  const StationTables& t = st.lists;
  // The cosine is a divisor below, so a zero is replaced by 1.
  double cosLat = st.map.view.cosCentreLat == 0 ? 1 : st.map.view.cosCentreLat;
  // Rows count from 1, so the last usable index is kTableRows - 1 even if the count says more.
  int last = t.positionCount < kTableRows ? t.positionCount : kTableRows - 1;
  auto isFade = [&](int i) {
    return flag(t.positionList[i], positionField::fadeOpen) == '(' &&
           flag(t.positionList[i], positionField::fadeClose) == ')';
  };
  auto place = [&](int i) {
    Degrees d = positionToDegrees(t.positionList[i]);
    return project(st, d.latitude, d.longitude);
  };
  for (int i = 1; i <= last - 1; ++i) {
    if (!isFade(i)) continue;
    ScreenPoint a = place(i);
    st.platform.circle(pixel(a.x), pixel(a.y), 8, kWhite);
    // Starting after `i` handles each pair once.
    for (int j = i + 1; j <= last; ++j) {
      if (field(t.positionList[j], positionField::fadeSeries) != field(t.positionList[i], positionField::fadeSeries))
        continue;
      ScreenPoint b = place(j);
      st.platform.line(pixel(a.x), pixel(a.y), pixel(b.x), pixel(b.y), kLightBlue);
      double mx = (a.x + b.x) / 2, my = (a.y + b.y) / 2;
      double dx = b.x - a.x, dy = b.y - a.y;
      // Two points on the same column would divide by zero in the slope.
      if (dx == 0) dx = 0.001;
      st.platform.circle(pixel(mx), pixel(my), 4, kLightGreen);
      // Turns the slope of the joining line by about a quarter turn. For a level pair dy is 0 and
      // the angle is -1.5707, so ox is nearly 0 and oy nearly -200: an upright line through the
      // midpoint, drawn 200 pixels each way.
      double angle = std::atan(dy / (dx * cosLat)) - 1.5707;
      double ox = std::cos(angle) * 200 / cosLat, oy = std::sin(angle) * 200;
      st.platform.line(pixel(mx), pixel(my), pixel(mx + ox), pixel(my + oy), kWhite, 4080);
      st.platform.line(pixel(mx), pixel(my), pixel(mx - ox), pixel(my - oy), kWhite, 4080);
    }
  }
}

// Transverse Mercator series of the British national grid, in units of 100 metres. The true
// origin, 49 north 2 west, comes out as easting 4000, northing -1000. The longitude argument is
// west positive and is negated for the series.
GridReference nationalGrid(double lat, double lon) {
  const double rad = 1 / kExactDegreesPerRadian;
  const double aF0 = 63750.20, bF0 = 63537.23, e2 = 0.00667054, n = 0.00167322;
  const double phi0 = 49 * rad, lambda0 = -2 * rad, e0 = 4000, n0 = -1000;
  double phi = lat * rad, lambda = -lon * rad;
  double n2 = n * n, n3 = n2 * n;
  double dp = phi - phi0, sp = phi + phi0;
  // Length along the meridian from latitude 49 to the point; it is 0 at the origin latitude.
  double arc =
      bF0 * ((1 + n + 1.25 * n2 + 1.25 * n3) * dp - (3 * n + 3 * n2 + 2.625 * n3) * std::sin(dp) * std::cos(sp) +
             (1.875 * n2 + 1.875 * n3) * std::sin(2 * dp) * std::cos(2 * sp) -
             35.0 / 24 * n3 * std::sin(3 * dp) * std::cos(3 * sp));
  double sinP = std::sin(phi), cosP = std::cos(phi), tanP = std::tan(phi);
  double t2 = tanP * tanP, t4 = t2 * t2;
  double nu = aF0 / std::sqrt(1 - e2 * sinP * sinP);
  double rho = aF0 * (1 - e2) / std::pow(1 - e2 * sinP * sinP, 1.5);
  double eta2 = nu / rho - 1;
  double c3 = cosP * cosP * cosP, c5 = c3 * cosP * cosP;
  double termI = arc + n0;
  double termII = nu / 2 * sinP * cosP;
  double termIII = nu / 24 * sinP * c3 * (5 - t2 + 9 * eta2);
  double termIIIA = nu / 720 * sinP * c5 * (61 - 58 * t2 + t4);
  double termIV = nu * cosP;
  double termV = nu / 6 * c3 * (nu / rho - t2);
  double termVI = nu / 120 * c5 * (5 - 18 * t2 + t4 + 14 * eta2 - 58 * t2 * eta2);
  double dl = lambda - lambda0;
  double dl2 = dl * dl;
  // Northing uses even powers of the longitude difference and easting odd ones, so points equally
  // far east and west of the central meridian share a northing.
  double north = termI + termII * dl2 + termIII * dl2 * dl2 + termIIIA * dl2 * dl2 * dl2;
  double east = e0 + termIV * dl + termV * dl2 * dl + termVI * dl2 * dl2 * dl;
  GridReference ref;
  // Floor after adding a half rounds to the nearest unit for negative values as well, where a
  // plain cast would cut towards zero.
  ref.easting = static_cast<long>(std::floor(east + 0.5));
  ref.northing = static_cast<long>(std::floor(north + 0.5));
  return ref;
}

std::string ngrText(const GridReference& ref) {
  // Five letters to a row, west to east, with rows from south to north. The five blanks in front
  // match the indexes, whose row part starts at 5.
  static constexpr std::string_view letters = "     VWXYZQRSTULMNOPFGHJKABCDE";
  auto floorDiv = [](long v, long d) { return static_cast<long>(std::floor(static_cast<double>(v) / d)); };
  // The first letter is the 500 km square, the second the 100 km square within it. Easting 5300,
  // northing 1800 gives 2 * 5 + 4 = 14, T, then 2 * 5 + 1 = 11, Q; with the remainders the text is
  // " NGR TQ 300 800".
  long first = (floorDiv(ref.northing, 5000) + 2) * 5 + (floorDiv(ref.easting, 5000) + 3);
  long second = (floorMod(floorDiv(ref.northing, 1000), 5L) + 1) * 5 + (floorMod(floorDiv(ref.easting, 1000), 5L) + 1);
  std::string pair = mid(letters, static_cast<int>(first), 1) + mid(letters, static_cast<int>(second), 1);
  return " NGR " + padTo(pair, 2) + " " + zeroPad(floorMod(ref.easting, 1000L), 3) + " " +
         zeroPad(floorMod(ref.northing, 1000L), 3);
}

void NGR(Station& st, float lat, float lon) {
  st.errors.traceText = "in NGR";
  // Longitude is west positive, so the range runs from 2 degrees east to 8 degrees west.
  if (lat >= 49 && lat <= 60 && lon >= -2 && lon <= 8) {
    readoutRow(st, ngrText(nationalGrid(lat, lon)), kLightCyan);
    // Must follow readoutRow, which clears the flag.
    st.map.ngrShown = true;
    return;
  }
  if (st.map.ngrShown)
    st.platform.printAt(4, 1, std::string(15, ' '), st.screen.textColour, st.screen.backgroundColour);
  st.map.ngrShown = false;
  st.platform.box(0, 0, 123, 3 * st.screen.cellHeight, kLightRed);
}
