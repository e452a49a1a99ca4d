#pragma once
// Geometry of one map: the frame a map is drawn in, polylines in that frame, clipping to the map's
// box, joining lines that meet end to end, and Douglas-Peucker simplification.
//
// Invariants:
// - geographic positions are decimal degrees, latitude north positive, longitude WEST positive;
// - frame coordinates are nautical miles from the map's centre, x east and y north, with the
//   east-west distance taken at the centre's latitude (the equirectangular frame the station
//   program draws in), and longitudes are taken the short way round from the centre;
// - a clipped line never leaves the frame's box; a simplified line keeps its first and last points.

#include <functional>
#include <vector>

// Degrees in a radian (180/pi to full precision).
constexpr double degreesPerRadian = 57.29577951308232;

struct GeoPoint {
  double lat = 0;
  double lon = 0;  // west positive
};

// A polyline from a source, with the colour code it is drawn in.
struct GeoLine {
  int code = 0;
  std::vector<GeoPoint> points;
};

struct FramePoint {
  double x = 0;  // nautical miles east of the centre
  double y = 0;  // nautical miles north of the centre
};

struct FrameLine {
  int code = 0;
  std::vector<FramePoint> points;
};

// The area one map file covers: its centre, its range (half size in nautical miles) and the box
// the vectors are clipped to. The box is wider than the square: the screen is wider than it is
// high, so while the map is in use the view reaches about 1.4 ranges east and west of the centre
// and 1.05 ranges north and south.
struct MapFrame {
  double centreLat = 0;
  double centreLon = 0;
  double range = 0;
  double cosLat = 1;
  double halfWidth = 0;   // nautical miles
  double halfHeight = 0;  // nautical miles
};

constexpr double boxWidthFactor = 1.45;
constexpr double boxHeightFactor = 1.1;

MapFrame makeFrame(double centreLat, double centreLon, double range);
double wrapDegrees(double d);  // into -180 ... 180
FramePoint toFrame(const MapFrame& f, const GeoPoint& p);
GeoPoint fromFrame(const MapFrame& f, const FramePoint& p);
// The latitude and longitude bounds of the box (longitudes west positive, west bound may exceed
// 180 or east bound go below -180 when the box crosses the date line).
void frameBounds(const MapFrame& f, double& south, double& north, double& east, double& west);
bool insideBox(const MapFrame& f, const FramePoint& p);

FrameLine lineToFrame(const MapFrame& f, const GeoLine& line);
// The pieces of a line that lie inside the frame's box.
std::vector<FrameLine> clipToBox(const MapFrame& f, const FrameLine& line);
// Joins lines of the same code whose ends meet (within `joinDistance` nautical miles).
std::vector<FrameLine> joinLines(std::vector<FrameLine> lines, double joinDistance);
// Douglas-Peucker: the points of `points` kept at the given tolerance (nautical miles).
std::vector<FramePoint> simplifyLine(const std::vector<FramePoint>& points, double tolerance);
// Simplifies every line; lines whose whole extent is below `smallestFeature` tolerances are dropped.
constexpr double smallestFeature = 3;
std::vector<FrameLine> simplifyLines(const std::vector<FrameLine>& lines, double tolerance);
// Records a set of lines takes in a map file: one marker per line and one per point.
int recordCount(const std::vector<FrameLine>& lines);
// The finest tolerance, not below `minTolerance`, at which the lines fit in `budget` records.
double toleranceForBudget(const std::vector<FrameLine>& lines, int budget, double minTolerance);

// Fitting a map's lines into its record budget. County lines (code 8, drawn dashed) come second:
// coasts, water and borders show where a place is, so they keep at least `primaryBudgetShare` of
// the budget, and county lines are left out when they would have to be coarser than
// `coarsestSecondary` nautical miles.
constexpr int secondaryCode = 8;
constexpr double primaryBudgetShare = 0.55;

struct FittedLines {
  std::vector<FrameLine> lines;  // secondary lines first, so the rest is drawn over them
  double tolerance = 0;
  double secondaryTolerance = 0;  // 0 when the county lines were left out or there were none
};
FittedLines fitToBudget(const std::vector<FrameLine>& lines, int budget, double minTolerance, double coarsestSecondary);

// Where the sources draw nothing over land (desert, tundra), a view of a few miles would be
// empty. Parallels of latitude `spacing` nautical miles apart are drawn across such stretches: the
// box is cut into cells `spacing` square, a cell is empty when no line passes through it, and a
// run of empty cells in a row whose centres `wanted` accepts becomes one line at the row's
// latitude.
std::vector<FrameLine> parallelsOverEmptyLand(const MapFrame& f, const std::vector<FrameLine>& lines, double spacing,
                                              int code, const std::function<bool(const GeoPoint&)>& wanted);
