// Frames, clipping, joining and simplification of map polylines.
#include "mapmaker/geometry.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <utility>

namespace {

// The longer side of the line's bounding box, 0 for an empty line; simplifyLines uses it to drop
// small features.
double extent(const std::vector<FramePoint>& pts) {
  if (pts.empty()) return 0;
  double minX = pts[0].x, maxX = pts[0].x, minY = pts[0].y, maxY = pts[0].y;
  for (const auto& p : pts) {
    minX = std::min(minX, p.x);
    maxX = std::max(maxX, p.x);
    minY = std::min(minY, p.y);
    maxY = std::max(maxY, p.y);
  }
  return std::max(maxX - minX, maxY - minY);
}

// Projects p onto the line through a and b, then clamps t to 0..1 so a point beyond either end is
// measured to that end. When a equals b, t stays 0 and the result is the distance to that point.
double distanceToSegment(const FramePoint& p, const FramePoint& a, const FramePoint& b) {
  double dx = b.x - a.x, dy = b.y - a.y;
  double len2 = dx * dx + dy * dy;
  double t = len2 > 0 ? ((p.x - a.x) * dx + (p.y - a.y) * dy) / len2 : 0;
  t = std::clamp(t, 0.0, 1.0);
  double ex = a.x + t * dx - p.x, ey = a.y + t * dy - p.y;
  return std::sqrt(ex * ex + ey * ey);
}

// Liang-Barsky: clips the segment a-b to the box; false when nothing of it is inside.
bool clipSegment(const MapFrame& f, FramePoint& a, FramePoint& b) {
  double t0 = 0, t1 = 1;
  double dx = b.x - a.x, dy = b.y - a.y;
  // One entry each for the left, right, bottom and top edge. A negative p means the segment enters
  // across that edge and may raise t0; a positive p means it leaves and may lower t1. With
  // halfWidth 10 and a segment from x=0 to x=20, the right edge gives 10/20, so t1 becomes 0.5 and
  // the end moves to x=10.
  const double p[4] = {-dx, dx, -dy, dy};
  const double q[4] = {a.x + f.halfWidth, f.halfWidth - a.x, a.y + f.halfHeight, f.halfHeight - a.y};
  for (int i = 0; i < 4; ++i) {
    // The segment runs parallel to this edge, so it is wholly on one side; skipping it also avoids
    // dividing by zero.
    if (p[i] == 0) {
      if (q[i] < 0) return false;
      continue;
    }
    double r = q[i] / p[i];
    if (p[i] < 0) t0 = std::max(t0, r);
    if (p[i] > 0) t1 = std::min(t1, r);
    if (t0 > t1) return false;
  }
  // Both new ends are computed from the unclipped a, so neither a nor b may be overwritten before
  // this is done.
  FramePoint na{a.x + t0 * dx, a.y + t0 * dy};
  FramePoint nb{a.x + t1 * dx, a.y + t1 * dy};
  a = na;
  b = nb;
  return true;
}

// Compares each axis separately, so points up to about 1.41 times d apart on a diagonal still
// count as the same.
bool samePoint(const FramePoint& a, const FramePoint& b, double d) {
  return std::fabs(a.x - b.x) <= d && std::fabs(a.y - b.y) <= d;
}

// Douglas-Peucker between two indexes: the point farthest from the chord is kept if it lies more
// than tol away, and both halves are then examined. The caller must already have marked first and
// last in keep. For (0,0), (5,1), (10,0) the middle point is 1 away: it survives a tol of 0.5 but
// not a tol of 1.
void simplifyRange(const std::vector<FramePoint>& pts, size_t first, size_t last, double tol, std::vector<char>& keep) {
  // An explicit stack: coastlines of high resolution have lines of many thousand points.
  std::vector<std::pair<size_t, size_t>> work{{first, last}};
  while (!work.empty()) {
    auto [a, b] = work.back();
    work.pop_back();
    if (b <= a + 1) continue;
    double worst = -1;
    size_t at = a;
    for (size_t i = a + 1; i < b; ++i) {
      double d = distanceToSegment(pts[i], pts[a], pts[b]);
      if (d > worst) {
        worst = d;
        at = i;
      }
    }
    if (worst <= tol) continue;
    keep[at] = 1;
    work.push_back({a, at});
    work.push_back({at, b});
  }
}

}  // namespace

// Brings any angle into -180..180, both ends included: 190 becomes -170. fmod keeps the sign of
// its input, hence a correction for each side.
double wrapDegrees(double d) {
  d = std::fmod(d, 360.0);
  if (d > 180) d -= 360;
  if (d < -180) d += 360;
  return d;
}

MapFrame makeFrame(double centreLat, double centreLon, double range) {
  MapFrame f;
  f.centreLat = centreLat;
  f.centreLon = centreLon;
  f.range = range;
  // The floor of 0.05 takes effect beyond about 87 degrees of latitude and keeps the divisions by
  // cosLat in fromFrame and frameBounds finite near the poles.
  f.cosLat = std::max(0.05, std::cos(centreLat / degreesPerRadian));
  // The cap is 180 degrees of longitude to either side in frame units, so a frame cannot span more
  // than one turn around the globe.
  f.halfWidth = std::min(boxWidthFactor * range, 180.0 * 60.0 * f.cosLat);
  f.halfHeight = boxHeightFactor * range;
  return f;
}

// Frame units are minutes of arc, with x shrunk by cosLat. Longitude is west positive, so
// subtracting it from the centre makes x grow to the east. Wrapping the difference puts a point
// just across the 180 degree meridian beside its neighbours rather than a whole turn away.
FramePoint toFrame(const MapFrame& f, const GeoPoint& p) {
  return {wrapDegrees(f.centreLon - p.lon) * 60.0 * f.cosLat, (p.lat - f.centreLat) * 60.0};
}

// The inverse of toFrame, except that the longitude is not wrapped: a frame centred on 179 can
// give 181.
GeoPoint fromFrame(const MapFrame& f, const FramePoint& p) {
  return {f.centreLat + p.y / 60.0, f.centreLon - p.x / (60.0 * f.cosLat)};
}

// West is the larger number because longitude is west positive. Latitudes stop at the poles, but
// east and west may pass 180 and are not wrapped.
void frameBounds(const MapFrame& f, double& south, double& north, double& east, double& west) {
  south = std::max(-90.0, f.centreLat - f.halfHeight / 60.0);
  north = std::min(90.0, f.centreLat + f.halfHeight / 60.0);
  double halfLon = std::min(180.0, f.halfWidth / (60.0 * f.cosLat));
  east = f.centreLon - halfLon;
  west = f.centreLon + halfLon;
}

bool insideBox(const MapFrame& f, const FramePoint& p) {
  return std::fabs(p.x) <= f.halfWidth && std::fabs(p.y) <= f.halfHeight;
}

FrameLine lineToFrame(const MapFrame& f, const GeoLine& line) {
  FrameLine out;
  out.code = line.code;
  out.points.reserve(line.points.size());
  for (const auto& p : line.points) out.points.push_back(toFrame(f, p));
  return out;
}

// Cuts a line into the pieces that lie inside the box, each with the code of the line. A piece
// grows as long as consecutive segments stay connected; pieces with fewer than two points are
// dropped, so a line of one point yields nothing.
std::vector<FrameLine> clipToBox(const MapFrame& f, const FrameLine& line) {
  std::vector<FrameLine> pieces;
  FrameLine current{line.code, {}};
  auto flush = [&] {
    if (current.points.size() >= 2) pieces.push_back(current);
    current.points.clear();
  };
  for (size_t i = 1; i < line.points.size(); ++i) {
    FramePoint a = line.points[i - 1], b = line.points[i];
    // A step of more than half the world is a line crossing the seam of the frame, not a line
    // across the map.
    if (std::fabs(b.x - a.x) > 90.0 * 60.0 * f.cosLat) {
      flush();
      continue;
    }
    if (!clipSegment(f, a, b)) {
      flush();
      continue;
    }
    if (current.points.empty() || !samePoint(current.points.back(), a, 1e-9)) {
      flush();
      current.points.push_back(a);
    }
    current.points.push_back(b);
    // The end was moved by clipping, so the line leaves the box here. Closing the piece keeps a
    // later re-entry from being connected along a straight line.
    if (!samePoint(b, line.points[i], 1e-9)) flush();
  }
  flush();
  return pieces;
}

std::vector<FrameLine> joinLines(std::vector<FrameLine> lines, double joinDistance) {
  // Lines are joined greedily: each line is extended at its end, then at its start, by any
  // unused line of the same code that meets it. Ends are found through a grid of cells.
  auto cellOf = [&](const FramePoint& p) {
    // joinDistance must be above zero, since it divides here. Cells are four times as wide as it,
    // so an end within reach of p lies in p's own cell or one of the eight around it, which is all
    // findPartner searches.
    return std::make_pair(static_cast<long long>(std::floor(p.x / (joinDistance * 4))),
                          static_cast<long long>(std::floor(p.y / (joinDistance * 4))));
  };
  std::multimap<std::pair<long long, long long>, size_t> ends;
  for (size_t i = 0; i < lines.size(); ++i) {
    if (lines[i].points.size() < 2) continue;
    ends.insert({cellOf(lines[i].points.front()), i});
    ends.insert({cellOf(lines[i].points.back()), i});
  }
  std::vector<char> used(lines.size(), 0);
  auto findPartner = [&](const FramePoint& p, int code, size_t self) -> long {
    auto [cx, cy] = cellOf(p);
    for (long long dx = -1; dx <= 1; ++dx) {
      for (long long dy = -1; dy <= 1; ++dy) {
        auto range = ends.equal_range({cx + dx, cy + dy});
        for (auto it = range.first; it != range.second; ++it) {
          size_t j = it->second;
          if (j == self || used[j] || lines[j].code != code) continue;
          if (samePoint(lines[j].points.front(), p, joinDistance) || samePoint(lines[j].points.back(), p, joinDistance))
            return static_cast<long>(j);
        }
      }
    }
    return -1;
  };
  std::vector<FrameLine> out;
  for (size_t i = 0; i < lines.size(); ++i) {
    if (used[i] || lines[i].points.size() < 2) continue;
    used[i] = 1;
    FrameLine chain = lines[i];
    // Two rounds: the first extends the end, the reversal then turns the start into the end for
    // the second, and the second reversal restores the original direction.
    for (int side = 0; side < 2; ++side) {
      while (true) {
        // A chain whose ends meet is a finished ring; extending it further would attach a branch
        // to it.
        if (samePoint(chain.points.front(), chain.points.back(), joinDistance) && chain.points.size() > 2) break;
        long j = findPartner(chain.points.back(), chain.code, i);
        if (j < 0) break;
        used[j] = 1;
        auto pts = lines[j].points;
        // The partner may meet the chain with either end, so it is turned to start at the joint.
        // Its first point is then skipped because the chain already has one there.
        if (!samePoint(pts.front(), chain.points.back(), joinDistance)) std::reverse(pts.begin(), pts.end());
        chain.points.insert(chain.points.end(), pts.begin() + 1, pts.end());
      }
      std::reverse(chain.points.begin(), chain.points.end());
    }
    out.push_back(std::move(chain));
  }
  return out;
}

// Returns a subset of the points in their order, with both ends kept. A closed ring also keeps its
// farthest point, so it cannot collapse to two points.
std::vector<FramePoint> simplifyLine(const std::vector<FramePoint>& points, double tolerance) {
  if (points.size() <= 2) return points;
  std::vector<char> keep(points.size(), 0);
  keep.front() = keep.back() = 1;
  size_t last = points.size() - 1;
  if (samePoint(points.front(), points.back(), 1e-9)) {
    // A closed ring: split it at its point farthest from the start so both halves keep their shape.
    size_t far = 1;
    double best = -1;
    for (size_t i = 1; i < last; ++i) {
      double d = std::hypot(points[i].x - points[0].x, points[i].y - points[0].y);
      if (d > best) {
        best = d;
        far = i;
      }
    }
    keep[far] = 1;
    simplifyRange(points, 0, far, tolerance, keep);
    simplifyRange(points, far, last, tolerance, keep);
  } else {
    simplifyRange(points, 0, last, tolerance, keep);
  }
  std::vector<FramePoint> out;
  for (size_t i = 0; i < points.size(); ++i)
    if (keep[i]) out.push_back(points[i]);
  return out;
}

std::vector<FrameLine> simplifyLines(const std::vector<FrameLine>& lines, double tolerance) {
  std::vector<FrameLine> out;
  for (const auto& line : lines) {
    // A lake, island or river shorter than a few tolerances would draw as a speck.
    if (extent(line.points) < smallestFeature * tolerance) continue;
    FrameLine s{line.code, simplifyLine(line.points, tolerance)};
    if (s.points.size() >= 2) out.push_back(std::move(s));
  }
  return out;
}

// Each line costs one record plus one per point: lines of 3 and 5 points take 4 + 6 = 10. Budgets
// are counted in these records.
int recordCount(const std::vector<FrameLine>& lines) {
  int n = 0;
  for (const auto& l : lines) n += 1 + static_cast<int>(l.points.size());
  return n;
}

// Finds a tolerance close to the finest that fits the budget. It doubles until the lines fit, then
// bisects between lo, which was too fine, and hi, which fitted. From 0.01 with 0.08 the first to
// fit, it searches 0.04 to 0.08 until the gap is at most 0.0001. minTolerance must be above zero,
// or doubling would get nowhere.
double toleranceForBudget(const std::vector<FrameLine>& lines, int budget, double minTolerance) {
  if (recordCount(simplifyLines(lines, minTolerance)) <= budget) return minTolerance;
  double lo = minTolerance, hi = minTolerance * 2;
  while (recordCount(simplifyLines(lines, hi)) > budget) {
    lo = hi;
    hi *= 2;
    // Ends the search when no tolerance can fit, as with a negative budget; this value has not
    // been checked against the budget.
    if (hi > 1e7) return hi;
  }
  for (int i = 0; i < 24 && hi - lo > minTolerance * 0.01; ++i) {
    double mid = (lo + hi) / 2;
    if (recordCount(simplifyLines(lines, mid)) <= budget)
      hi = mid;
    else
      lo = mid;
  }
  return hi;
}

FittedLines fitToBudget(const std::vector<FrameLine>& lines, int budget, double minTolerance,
                        double coarsestSecondary) {
  std::vector<FrameLine> primary, secondary;
  for (const auto& l : lines) (l.code == secondaryCode ? secondary : primary).push_back(l);
  FittedLines fit;
  // The fallback: the primary lines alone with the whole budget. It is returned unchanged when
  // there are no secondary lines or they would come out too coarse.
  fit.tolerance = toleranceForBudget(primary, budget, minTolerance);
  fit.lines = simplifyLines(primary, fit.tolerance);
  if (secondary.empty()) return fit;
  // The county lines share the budget only when both they and the rest keep enough detail.
  int primaryShare = static_cast<int>(budget * primaryBudgetShare);
  double sharedTolerance = toleranceForBudget(primary, primaryShare, minTolerance);
  auto sharedPrimary = simplifyLines(primary, sharedTolerance);
  int left = budget - recordCount(sharedPrimary);
  // The lower bound keeps the secondary lines from being drawn finer than the primary ones they
  // share the map with.
  double secondaryTolerance = toleranceForBudget(secondary, left, std::max(minTolerance, sharedTolerance));
  if (secondaryTolerance > coarsestSecondary) return fit;
  auto secondaryLines = simplifyLines(secondary, secondaryTolerance);
  // What the county lines leave over goes back to the rest.
  int spare = left - recordCount(secondaryLines);
  if (spare > 0) {
    sharedTolerance = toleranceForBudget(primary, recordCount(sharedPrimary) + spare, minTolerance);
    sharedPrimary = simplifyLines(primary, sharedTolerance);
  }
  fit.tolerance = sharedTolerance;
  fit.secondaryTolerance = secondaryTolerance;
  fit.lines = std::move(secondaryLines);
  fit.lines.insert(fit.lines.end(), sharedPrimary.begin(), sharedPrimary.end());
  return fit;
}

// Draws horizontal lines across the parts of the map that no given line touches and that wanted
// accepts. The map is divided into cells of one spacing, cells touched by lines are marked, and
// each unbroken run of free cells in a row becomes one two-point line.
std::vector<FrameLine> parallelsOverEmptyLand(const MapFrame& f, const std::vector<FrameLine>& lines, double spacing,
                                              int code, const std::function<bool(const GeoPoint&)>& wanted) {
  std::vector<FrameLine> out;
  if (!(spacing > 0)) return out;
  int nx = static_cast<int>(std::ceil(2 * f.halfWidth / spacing));
  // Rows sit on whole multiples of the spacing in latitude, so neighbouring maps agree.
  double firstRow = std::ceil((f.centreLat * 60 - f.halfHeight) / spacing) * spacing - f.centreLat * 60;
  int ny = static_cast<int>(std::floor((f.halfHeight - firstRow) / spacing)) + 1;
  if (nx <= 0 || ny <= 0 || static_cast<long>(nx) * ny > 4000000) return out;
  std::vector<char> used(static_cast<size_t>(nx) * ny, 0);
  auto mark = [&](const FramePoint& p) {
    int i = static_cast<int>(std::floor((p.x + f.halfWidth) / spacing));
    // Adding 0.5 rounds to the nearest row, so a cell reaches half a spacing above and below the
    // parallel it stands for.
    int j = static_cast<int>(std::floor((p.y - firstRow) / spacing + 0.5));
    if (i >= 0 && i < nx && j >= 0 && j < ny) used[static_cast<size_t>(j) * nx + i] = 1;
  };
  for (const auto& line : lines) {
    for (size_t k = 0; k < line.points.size(); ++k) {
      mark(line.points[k]);
      if (k == 0) continue;
      const FramePoint& a = line.points[k - 1];
      const FramePoint& b = line.points[k];
      double length = std::hypot(b.x - a.x, b.y - a.y);
      // Sampling at no more than a quarter of the spacing lets a long segment mark the cells
      // between its two ends, not just those at its points.
      int steps = static_cast<int>(std::ceil(length / (spacing / 4)));
      for (int s = 1; s < steps; ++s) {
        double t = static_cast<double>(s) / steps;
        mark({a.x + t * (b.x - a.x), a.y + t * (b.y - a.y)});
      }
    }
  }
  for (int j = 0; j < ny; ++j) {
    double y = firstRow + j * spacing;
    int runStart = -1;
    // Goes one past the last column, where empty stays false, so that a run reaching the east edge
    // is still closed and written.
    for (int i = 0; i <= nx; ++i) {
      bool empty = false;
      if (i < nx && !used[static_cast<size_t>(j) * nx + i]) {
        double x = -f.halfWidth + (i + 0.5) * spacing;
        empty = wanted(fromFrame(f, {x, y}));
      }
      if (empty && runStart < 0) runStart = i;
      if (empty || runStart < 0) continue;
      double x0 = -f.halfWidth + runStart * spacing;
      // nx is rounded up, so the last column can stick out of the box: with halfWidth 25 and
      // spacing 20, three columns end at 35 and the line is cut at 25.
      double x1 = std::min(f.halfWidth, -f.halfWidth + i * spacing);
      out.push_back({code, {{x0, y}, {x1, y}}});
      runStart = -1;
    }
  }
  return out;
}
