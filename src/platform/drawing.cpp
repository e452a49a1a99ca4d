// The drawing primitives over the drawing page: points, styled lines and boxes, circles and
// arcs, flood fill and blocks. Every primitive clips to the page; coordinates far outside it cost
// no more than the part that can be seen.

#include <algorithm>
#include <cmath>
#include <cstring>
#include <utility>

#include "platform/platform_impl.h"

namespace {

constexpr double kTwoPi = 6.283185307179586;
constexpr int64_t kLargeRadius = 2048;

// Whether a text cell under the pixel rectangle top..bottom, left..right (top <= bottom, left <=
// right, any range) waits to be drawn.
bool textWaitsUnder(const Platform::Impl& p, int64_t top, int64_t bottom, int64_t left, int64_t right) {
  const Platform::Impl::PendingText& t = p.pendingText[p.drawPage];
  if (!t.total || bottom < 0 || right < 0) return false;
  int64_t firstRow = std::max<int64_t>(top, 0) / p.cellHeight;
  int64_t lastRow = std::min<int64_t>(bottom / p.cellHeight, p.textRows - 1);
  int64_t firstCol = std::max<int64_t>(left, 0) / 8, lastCol = std::min<int64_t>(right / 8, kTextColumns - 1);
  if (firstCol > lastCol) return false;
  const auto columns = Platform::Impl::PendingText::Columns::span(firstCol, lastCol);
  for (int64_t r = firstRow; r <= lastRow; ++r) {
    if ((t.waiting[r] & columns).any()) return true;
  }
  return false;
}

// Draws the text of the drawing page still waiting under the pixel rectangle top..bottom,
// left..right (any order, any range). Most strokes cross no waiting cell, which is found here by
// looking at the cells under them, without the call that would draw them.
[[gnu::noinline]] void settleWaitingUnder(Platform::Impl& p, int64_t top, int64_t bottom, int64_t left, int64_t right) {
  if (top > bottom) std::swap(top, bottom);
  if (left > right) std::swap(left, right);
  if (textWaitsUnder(p, top, bottom, left, right)) p.settleText(p.drawPage, top, bottom, left, right);
}

inline void settleUnder(Platform::Impl& p, int64_t top, int64_t bottom, int64_t left, int64_t right) {
  if (p.pendingText[p.drawPage].total) settleWaitingUnder(p, top, bottom, left, right);
}

// llround without the library call: halves away from zero.
int64_t roundHalfAway(double v) {
  if (!(std::fabs(v) < 1e15)) return std::llround(v);
  int64_t whole = static_cast<int64_t>(v);
  double fraction = v - static_cast<double>(whole);  // exact at these magnitudes
  if (fraction >= 0.5) return whole + 1;
  if (fraction <= -0.5) return whole - 1;
  return whole;
}

// A pattern that runs on across the pixels of one line or of the four sides of one box.
struct LineStyle {
  uint16_t bits;
  int step = 0;
  bool next() { return (bits >> (15 - (step++ & 15))) & 1; }
};

// One pixel of a solid line and the step to the next: `majorStep` on, and `minorStep` more when
// `error` (negative), raised by `rise`, comes to zero; it then drops by `fall`.
[[gnu::always_inline]] inline void linePixel(uint8_t* page, int64_t& at, int64_t& error, int64_t majorStep,
                                             int64_t minorStep, int64_t rise, int64_t fall, uint8_t c) {
  page[at] = c;
  at += majorStep;
  error += rise;
  if (error >= 0) {
    error -= fall;
    at += minorStep;
  }
}

// The pixels of a solid line known to lie on the page: `count` of them (at least one) from index
// `at` of `page`, each stepped to as linePixel does (rise <= fall).
[[gnu::always_inline]] inline void walkOnPage(uint8_t* page, int64_t at, int64_t count, int64_t majorStep,
                                              int64_t minorStep, int64_t rise, int64_t fall, int64_t error, uint8_t c) {
  if (rise == 0 || rise == fall) {
    // Straight along an axis or a diagonal: every step the same.
    const int64_t step = rise ? majorStep + minorStep : majorStep;
    do {
      page[at] = c;
      at += step;
    } while (--count);
    return;
  }
  // Four pixels a turn, after the odd ones.
  for (int64_t odd = count & 3; odd; --odd) linePixel(page, at, error, majorStep, minorStep, rise, fall, c);
  for (count >>= 2; count; --count) {
    linePixel(page, at, error, majorStep, minorStep, rise, fall, c);
    linePixel(page, at, error, majorStep, minorStep, rise, fall, c);
    linePixel(page, at, error, majorStep, minorStep, rise, fall, c);
    linePixel(page, at, error, majorStep, minorStep, rise, fall, c);
  }
}

// Most map strokes: solid, not a single row, both ends on the page and so every step between
// them. The walk of styledLine without its clipping, once the text under it is drawn.
[[gnu::always_inline]] inline void solidLineOnPage(Platform::Impl& p, int64_t x1, int64_t y1, int64_t x2, int64_t y2,
                                                   uint8_t c) {
  int64_t dx = x2 - x1, dy = y2 - y1;
  int64_t ax = dx < 0 ? -dx : dx, ay = dy < 0 ? -dy : dy;
  bool xMajor = ax >= ay;
  int64_t n = xMajor ? ax : ay, span = xMajor ? ay : ax;
  int64_t majorStep = xMajor ? (dx > 0 ? 1 : -1) : (dy > 0 ? p.width : -p.width);
  int64_t minorStep = xMajor ? (dy < 0 ? -p.width : p.width) : (dx < 0 ? -1 : 1);
  // Step i is rounded half away from zero: the error starts half a step short of a carry.
  walkOnPage(p.pages[p.drawPage].data(), y1 * p.width + x1, n + 1, majorStep, minorStep, 2 * span, 2 * n, -n, c);
  p.touched[p.drawPage] = true;
}

// The smallest i >= 0 with floor((2 i span + n) / 2n) >= q, for 0 < span <= n and q >= 0:
// ceil((2 n q - n) / 2 span).
int64_t firstStepReaching(int64_t q, int64_t n, int64_t span) {
  if (q <= 0) return 0;
  if (n < (int64_t{1} << 30) && q < (int64_t{1} << 30)) {
    int64_t need = 2 * n * q - n;
    return (need + 2 * span - 1) / (2 * span);
  }
  __int128 need = static_cast<__int128>(2) * n * q - n;
  return static_cast<int64_t>((need + 2 * span - 1) / (2 * span));
}

// The quotient and remainder of (2 i span + n) / 2n: the minor offset of step i of a line n steps
// long and span across, and how far its rounding is on to the next.
std::pair<int64_t, int64_t> roundingAt(int64_t i, int64_t n, int64_t span) {
  if (i == 0) return {0, n};  // where a line starting on the page starts
  if (i < (int64_t{1} << 30) && span < (int64_t{1} << 30)) {
    int64_t first = 2 * i * span + n;  // lines near the page need no wide arithmetic
    return {first / (2 * n), first % (2 * n)};
  }
  __int128 first = static_cast<__int128>(2) * i * span + n;
  return {static_cast<int64_t>(first / (2 * n)), static_cast<int64_t>(first % (2 * n))};
}

// Draws the pixels i = skipFirst..n of the line from (x1,y1) to (x2,y2), n being its length in
// pixels along the longer axis, consuming the style for each pixel whether visible or not.
void styledLine(Platform::Impl& p, int64_t x1, int64_t y1, int64_t x2, int64_t y2, int colour, LineStyle& style,
                int skipFirst) {
  int64_t dx = x2 - x1, dy = y2 - y1;
  int64_t n = std::max(dx < 0 ? -dx : dx, dy < 0 ? -dy : dy);
  // A solid row or column of pixels leaves the text under it waiting, with the line noted over
  // it, below; anything else first draws the text cells it may cross.
  bool solidStraight = (dy == 0) != (dx == 0) && style.bits == 0xFFFF;
  if (!solidStraight) settleUnder(p, y1, y2, x1, x2);
  if (n == 0) {
    if (skipFirst == 0 && style.next()) p.plot(static_cast<int>(x1), static_cast<int>(y1), colour);
    return;
  }
  bool xMajor = (dx < 0 ? -dx : dx) >= (dy < 0 ? -dy : dy);
  if (!solidStraight && skipFirst == 0 && style.bits == 0xFFFF &&
      p.inside(static_cast<int>(x1), static_cast<int>(y1)) && p.inside(static_cast<int>(x2), static_cast<int>(y2))) {
    solidLineOnPage(p, x1, y1, x2, y2, static_cast<uint8_t>(colour));
    style.step += static_cast<int>(n + 1);
    return;
  }
  int64_t start = xMajor ? x1 : y1;
  int64_t dir = (xMajor ? dx : dy) > 0 ? 1 : -1;
  int64_t limit = xMajor ? p.width - 1 : p.height - 1;
  // Only the steps along the major axis that land on the page are walked; the others still
  // move the pattern on.
  int64_t lo = std::max<int64_t>(dir > 0 ? -start : start - limit, skipFirst);
  int64_t hi = std::min(dir > 0 ? limit - start : start, n);
  if (lo > hi) {
    style.step += static_cast<int>((n + 1 - skipFirst) & 15);
    return;
  }
  style.step += static_cast<int>((lo - skipFirst) & 15);
  int64_t minorStart = xMajor ? y1 : x1;
  int64_t minorDelta = xMajor ? dy : dx;
  // Row boxes and map borders are mostly straight: no rounding to do along them.
  bool straight = minorDelta == 0;
  if (straight && style.bits == 0xFFFF) {
    int64_t a = start + dir * lo, b = start + dir * hi;
    int64_t from = std::min(a, b), to = std::max(a, b);
    if (xMajor && minorStart >= 0 && minorStart < p.height) {
      p.lineOverPendingText(minorStart, from, to, colour);
      uint8_t* row = p.draw() + minorStart * p.width;
      std::fill(row + from, row + to + 1, static_cast<uint8_t>(colour));
    } else if (!xMajor && minorStart >= 0 && minorStart < p.width) {
      // A box side: one pixel a row down the column.
      p.columnOverPendingText(minorStart, from, to, colour);
      uint8_t* pixel = p.draw() + from * p.width + minorStart;
      for (int64_t y = from; y <= to; ++y, pixel += p.width) *pixel = static_cast<uint8_t>(colour);
    }
    style.step += static_cast<int>((n + 1 - lo) & 15);
    return;
  }
  // The minor offset of step i is minorDelta * i / n rounded half away from zero, that is
  // sign(minorDelta) * floor((2 i |minorDelta| + n) / 2n): its quotient and remainder are carried
  // from step to step, and the pixels are written straight into the page.
  int64_t span = minorDelta < 0 ? -minorDelta : minorDelta;
  int64_t minorDir = minorDelta < 0 ? -1 : 1;
  const int64_t minorEnd = xMajor ? p.height : p.width;
  if (style.bits == 0xFFFF) {
    // Solid: the steps whose minor coordinate is on the page too are found first, then walked
    // without a look at the page's edges. The offset only grows along the line, so they are
    // the steps from the first reaching the page's near edge to the last short of its far one.
    int64_t nearEdge = minorDir > 0 ? -minorStart : minorStart - (minorEnd - 1);
    int64_t farEdge = minorDir > 0 ? minorEnd - minorStart : minorStart + 1;  // the offset leaving the page
    int64_t from = std::max(lo, firstStepReaching(std::min(nearEdge, span + 1), n, span));
    int64_t to = std::min(hi, firstStepReaching(std::min(farEdge, span + 1), n, span) - 1);
    if (from <= to) {
      auto [quotient, remainder] = roundingAt(from, n, span);
      const int64_t majorUnit = xMajor ? 1 : p.width, minorUnit = xMajor ? p.width : 1;
      int64_t at = (start + dir * from) * majorUnit + (minorStart + minorDir * quotient) * minorUnit;
      walkOnPage(p.pages[p.drawPage].data(), at, to - from + 1, majorUnit * dir, minorUnit * minorDir, 2 * span, 2 * n,
                 remainder - 2 * n, static_cast<uint8_t>(colour));
      p.touched[p.drawPage] = true;
    }
    style.step += static_cast<int>((n + 1 - lo) & 15);  // the pattern only counts steps
    return;
  }
  int64_t twoN = 2 * n, twoSpan = 2 * span;
  auto [quotient, remainder] = roundingAt(lo, n, span);
  // The walk moves an index into the page: one step along the major axis each pixel, one along
  // the minor axis when the rounding carries. A minor coordinate off the page is not written.
  const int64_t majorStep = (xMajor ? 1 : p.width) * dir, minorStep = (xMajor ? p.width : 1) * minorDir;
  int64_t minor = minorStart + minorDir * quotient;
  int64_t at = (start + dir * lo) * (xMajor ? 1 : p.width) + minor * (xMajor ? p.width : 1);
  uint8_t* page = p.pages[p.drawPage].data();
  const uint8_t c = static_cast<uint8_t>(colour);
  const unsigned bits = style.bits;
  int step = style.step;  // kept apart from the page's bytes, which may alias anything
  bool drawn = false;
  for (int64_t i = lo; i <= hi; ++i, ++step) {
    if (((bits >> (15 - (step & 15))) & 1) && static_cast<uint64_t>(minor) < static_cast<uint64_t>(minorEnd)) {
      page[at] = c;
      drawn = true;
    }
    at += majorStep;
    remainder += twoSpan;
    if (remainder >= twoN) {
      remainder -= twoN;
      minor += minorDir;
      at += minorStep;
    }
  }
  if (drawn) p.touched[p.drawPage] = true;
  style.step = step + static_cast<int>((n - hi) & 15);
}

// The points of an ellipse with radii rx, ry around the origin, one quadrant mirrored to four
// (each point once), y upward. Midpoint algorithm.
template <typename Visit>
void ellipsePoints(int64_t rx, int64_t ry, const Visit& visit) {
  auto four = [&](int64_t x, int64_t y) {
    visit(x, y);
    if (x) visit(-x, y);
    if (y) visit(x, -y);
    if (x && y) visit(-x, -y);
  };
  double rx2 = static_cast<double>(rx) * rx, ry2 = static_cast<double>(ry) * ry;
  int64_t x = 0, y = ry;
  double d = ry2 - rx2 * ry + rx2 / 4;
  while (ry2 * x < rx2 * y) {
    four(x, y);
    ++x;
    if (d < 0) {
      d += 2 * ry2 * x + ry2;
    } else {
      --y;
      d += 2 * ry2 * x - 2 * rx2 * y + ry2;
    }
  }
  d = ry2 * (x + 0.5) * (x + 0.5) + rx2 * (y - 1.0) * (y - 1.0) - rx2 * ry2;
  while (y >= 0) {
    four(x, y);
    --y;
    if (d > 0) {
      d += rx2 - 2 * rx2 * y;
    } else {
      ++x;
      d += 2 * ry2 * x - 2 * rx2 * y + rx2;
    }
  }
}

// An ellipse much larger than the page (a range ring when zoomed in) is walked along the page's
// columns and rows instead of round its whole length: each column and each row crossing it gets
// its points, which leaves no gap in the visible part.
template <typename Visit>
void largeEllipsePoints(const Platform::Impl& p, int cx, int cy, int64_t rx, int64_t ry, const Visit& visit) {
  for (int px = 0; px < p.width; ++px) {
    double ex = static_cast<double>(px - cx) / rx;
    if (ex < -1 || ex > 1) continue;
    int64_t dy = std::llround(ry * std::sqrt(1 - ex * ex));
    visit(px - cx, dy);
    if (dy) visit(px - cx, -dy);
  }
  for (int py = 0; py < p.height; ++py) {
    double ey = static_cast<double>(cy - py) / ry;
    if (ey < -1 || ey > 1) continue;
    int64_t dx = std::llround(rx * std::sqrt(1 - ey * ey));
    visit(dx, cy - py);
    if (dx) visit(-dx, cy - py);
  }
}

// Whether the parametric angle of (x, y) on the ellipse lies on the arc from `from` to `to`
// counter-clockwise (both in 0..2pi).
bool onArc(double angle, double from, double to) {
  if (from <= to) return angle >= from && angle <= to;
  return angle >= from || angle <= to;
}

double normalAngle(double a) {
  a = std::fmod(a, kTwoPi);
  return a < 0 ? a + kTwoPi : a;
}

}  // namespace

void Platform::pset(int x, int y, int colour) {
  settleUnder(*impl_, y, y, x, x);
  impl_->plot(x, y, impl_->colourOf(colour));
}

int Platform::point(int x, int y) const {
  if (!impl_->inside(x, y)) return -1;
  settleUnder(*impl_, y, y, x, x);
  return impl_->drawConst()[y * impl_->width + x];
}

void Platform::line(int x1, int y1, int x2, int y2, int colour, int style) {
  Impl& p = *impl_;
  if (static_cast<uint16_t>(style) == 0xFFFF && y1 != y2 && p.inside(x1, y1) && p.inside(x2, y2)) {
    settleUnder(p, y1, y2, x1, x2);
    solidLineOnPage(p, x1, y1, x2, y2, static_cast<uint8_t>(p.colourOf(colour)));
    return;
  }
  LineStyle pattern{static_cast<uint16_t>(style)};
  styledLine(*impl_, x1, y1, x2, y2, impl_->colourOf(colour), pattern, 0);
}

void Platform::box(int x1, int y1, int x2, int y2, int colour, int style) {
  Impl& p = *impl_;
  int c = p.colourOf(colour);
  if (static_cast<uint16_t>(style) == 0xFFFF && x1 != x2 && y1 != y2 && p.inside(x1, y1) && p.inside(x2, y2)) {
    // A solid outline on the page (a row box): its sides share no pixel, so they are drawn
    // straight in, each noted over the text waiting under it.
    int left = std::min(x1, x2), right = std::max(x1, x2), top = std::min(y1, y2), bottom = std::max(y1, y2);
    uint8_t* pixels = p.draw();
    if (p.boxOverPendingText(left, top, right, bottom, c)) return;  // drawn with the cells under it
    const uint8_t byte = static_cast<uint8_t>(c);
    std::fill_n(pixels + static_cast<int64_t>(top) * p.width + left, right - left + 1, byte);
    std::fill_n(pixels + static_cast<int64_t>(bottom) * p.width + left, right - left + 1, byte);
    uint8_t* row = pixels + static_cast<int64_t>(top + 1) * p.width;
    for (int y = top + 1; y < bottom; ++y, row += p.width) row[left] = row[right] = byte;
    return;
  }
  LineStyle pattern{static_cast<uint16_t>(style)};
  if (x1 == x2 || y1 == y2) {
    styledLine(*impl_, x1, y1, x2, y2, c, pattern, 0);
    return;
  }
  // Each side starts one pixel after the corner the previous one ended on, so the pattern runs
  // round the outline and no corner is drawn twice.
  styledLine(*impl_, x1, y1, x2, y1, c, pattern, 0);
  styledLine(*impl_, x2, y1, x2, y2, c, pattern, 1);
  styledLine(*impl_, x2, y2, x1, y2, c, pattern, 1);
  if (std::abs(static_cast<int64_t>(y2) - y1) > 1) {
    int step = y2 > y1 ? -1 : 1;
    styledLine(*impl_, x1, static_cast<int64_t>(y2) + step, x1, static_cast<int64_t>(y1) - step, c, pattern, 0);
  }
}

void Platform::fillBox(int x1, int y1, int x2, int y2, int colour) {
  Impl& p = *impl_;
  int c = p.colourOf(colour);
  int left = std::max(std::min(x1, x2), 0), right = std::min(std::max(x1, x2), p.width - 1);
  int top = std::max(std::min(y1, y2), 0), bottom = std::min(std::max(y1, y2), p.height - 1);
  settleUnder(p, top, bottom, left, right);
  if (left <= right) {
    for (int y = top; y <= bottom; ++y) {
      uint8_t* row = p.draw() + y * p.width;
      std::fill(row + left, row + right + 1, static_cast<uint8_t>(c));
    }
  }
  // Text cells wholly under the box are no longer readable.
  for (int row = 1; row <= p.textRows; ++row) {
    if ((row - 1) * p.cellHeight < top || row * p.cellHeight - 1 > bottom) continue;
    for (int col = 1; col <= kTextColumns; ++col) {
      if ((col - 1) * 8 >= left && col * 8 - 1 <= right) p.shadows[p.drawPage][row - 1][col - 1] = ' ';
    }
  }
}

double Platform::defaultAspect() const {
  // Pixels are taller than wide on a 4:3 screen: a round circle is this much shorter in pixels.
  return 4.0 / 3.0 * impl_->height / impl_->width;
}

void Platform::circle(int x, int y, int radius, int colour, double startAngle, double endAngle, double aspect) {
  Impl& p = *impl_;
  int c = p.colourOf(colour);
  if (radius < 0) return;
  if (aspect < 0 || !std::isfinite(aspect)) aspect = defaultAspect();
  double rxd = radius, ryd = radius;
  if (aspect < 1) {
    ryd = radius * aspect;
  } else {
    rxd = radius / aspect;
  }
  int64_t rx = roundHalfAway(rxd), ry = roundHalfAway(ryd);
  // Nothing of it can be on the page: its box is off the page, or the page is inside it.
  if (x + rx < 0 || x - rx >= p.width || y + ry < 0 || y - ry >= p.height) return;
  // The text under the ellipse's box (and a pixel round it) is drawn before the outline.
  settleUnder(p, y - ry - 1, y + ry + 1, x - rx - 1, x + rx + 1);
  auto insideEllipse = [&](double px, double py) {
    double ex = (px - x) / std::max<double>(rx, 0.5), ey = (py - y) / std::max<double>(ry, 0.5);
    return ex * ex + ey * ey < 0.98;
  };
  // Only an ellipse wider and taller than the page can hold it.
  if (2 * rx > p.width && 2 * ry > p.height && insideEllipse(-1, -1) && insideEllipse(p.width, -1) &&
      insideEllipse(-1, p.height) && insideEllipse(p.width, p.height))
    return;

  bool full = startAngle == 0 && endAngle >= kTwoPi - 1e-9;
  if (!full && std::fabs(std::fabs(endAngle) - std::fabs(startAngle)) >= kTwoPi - 1e-9) full = true;
  double from = full ? 0 : normalAngle(std::fabs(startAngle)), to = full ? 0 : normalAngle(std::fabs(endAngle));
  auto plotOnArc = [&](int64_t dx, int64_t dy) {
    if (!full) {
      double ey = ry ? static_cast<double>(dy) / ry : 0, ex = rx ? static_cast<double>(dx) / rx : 0;
      if (!onArc(normalAngle(std::atan2(ey, ex)), from, to)) return;
    }
    p.plot(static_cast<int>(x + dx), static_cast<int>(y - dy), c);
  };
  if (rx > kLargeRadius || ry > kLargeRadius) {
    largeEllipsePoints(p, x, y, rx, ry, plotOnArc);
  } else if (full && x - rx >= 0 && x + rx < p.width && y - ry >= 0 && y + ry < p.height) {
    // A whole ellipse on the page (most symbols' circles): every point is written as it comes.
    uint8_t* centre = p.draw() + static_cast<int64_t>(y) * p.width + x;
    const int64_t w = p.width;
    const uint8_t colourByte = static_cast<uint8_t>(c);
    ellipsePoints(rx, ry, [centre, w, colourByte](int64_t dx, int64_t dy) { centre[dx - dy * w] = colourByte; });
  } else {
    ellipsePoints(rx, ry, plotOnArc);
  }
  auto radiusLine = [&](double angle) {
    LineStyle solid{0xFFFF};
    int64_t ex = x + std::llround(rx * std::cos(angle)), ey = y - std::llround(ry * std::sin(angle));
    styledLine(p, x, y, ex, ey, c, solid, 0);
  };
  if (startAngle < 0) radiusLine(std::fabs(startAngle));
  if (endAngle < 0) radiusLine(std::fabs(endAngle));
}

void Platform::paint(int x, int y, int fill, int border) {
  Impl& p = *impl_;
  if (!p.inside(x, y)) return;
  p.settleText(p.drawPage);
  uint8_t f = static_cast<uint8_t>(p.colourOf(fill)), b = static_cast<uint8_t>(p.colourOf(border));
  uint8_t* page = p.draw();
  const int w = p.width, h = p.height;
  if (page[y * w + x] == b) return;
  // Span fill with an explicit stack; each pixel is visited once, so a broken outline fills the
  // page and stops there.
  std::vector<uint8_t> seen(static_cast<size_t>(w) * h, 0);
  std::vector<std::pair<int, int>> stack{{x, y}};
  auto open = [&](int px, int py) { return page[py * w + px] != b && !seen[py * w + px]; };
  while (!stack.empty()) {
    auto [sx, sy] = stack.back();
    stack.pop_back();
    if (!open(sx, sy)) continue;
    int left = sx, right = sx;
    while (left > 0 && open(left - 1, sy)) --left;
    while (right < w - 1 && open(right + 1, sy)) ++right;
    for (int px = left; px <= right; ++px) {
      seen[sy * w + px] = 1;
      page[sy * w + px] = f;
    }
    for (int ny : {sy - 1, sy + 1}) {
      if (ny < 0 || ny >= h) continue;
      bool inRun = false;
      for (int px = left; px <= right; ++px) {
        bool o = open(px, ny);
        if (o && !inRun) stack.emplace_back(px, ny);
        inRun = o;
      }
    }
  }
}

namespace {

// The fill's spans found so far, each with the pixels it covered, and the seeds still to look at;
// kept from fill to fill.
struct FillWork {
  struct Span {
    int y, from, to;
  };
  std::vector<Span> filled;
  std::vector<uint8_t> covered;
  size_t coveredCount = 0;
  std::vector<std::pair<int, int>> seeds;
};

// The fill of fillEnclosed from (x, y) with colour c over the part x0..x1, y0..y1 of the
// rectangle's inside that is on the page. With `textWaits`, the text waiting to be drawn is drawn
// where the fill reads, a cell at a time as it gets there; without, no cell is looked at.
template <bool textWaits>
void fillWithin(Platform::Impl& p, int x, int y, uint8_t c, int x0, int x1, int y0, int y1) {
  auto settle = [&](int py, int from, int to) {
    if constexpr (textWaits) settleUnder(p, py, py, from, to);
  };
  uint8_t* page = p.pages[p.drawPage].data();
  const int w = p.width;
  // A pixel next to the part but outside it must be of the colour, or the region leaks.
  auto bounds = [&](int px, int py) {
    if (!p.inside(px, py)) return false;
    settle(py, px, px);
    return page[py * w + px] == c;
  };
  // Spans are filled as they are found, the fill colour marking them done; each span is noted
  // with what it covered, so that a leak puts everything back.
  static FillWork work;
  std::vector<FillWork::Span>& filled = work.filled;
  std::vector<std::pair<int, int>>& seeds = work.seeds;
  filled.clear();
  work.coveredCount = 0;
  seeds.assign(1, {x, y});
  bool leaks = false;
  while (!seeds.empty() && !leaks) {
    auto [sx, sy] = seeds.back();
    seeds.pop_back();
    uint8_t* row = page + sy * w;
    if (row[sx] == c) continue;
    int from = sx, to = sx;
    while (from > x0) {
      if (from % 8 == 0) settle(sy, from - 1, from - 1);
      if (row[from - 1] == c) break;
      --from;
    }
    while (to < x1) {
      if ((to + 1) % 8 == 0) settle(sy, to + 1, to + 1);
      if (row[to + 1] == c) break;
      ++to;
    }
    if ((from == x0 && !bounds(from - 1, sy)) || (to == x1 && !bounds(to + 1, sy))) leaks = true;
    filled.push_back({sy, from, to});
    const size_t length = static_cast<size_t>(to - from + 1);
    if (work.coveredCount + length > work.covered.size()) work.covered.resize(2 * (work.coveredCount + length));
    uint8_t* covered = work.covered.data() + work.coveredCount;
    for (int px = from; px <= to; ++px) {
      *covered++ = row[px];
      row[px] = c;
    }
    work.coveredCount += length;
    for (int ny : {sy - 1, sy + 1}) {
      if (leaks) break;
      if (ny < y0 || ny > y1) {
        for (int px = from; px <= to && !leaks; ++px) leaks = !bounds(px, ny);
        continue;
      }
      settle(ny, from, to);
      // A seed where each run of pixels not of the colour starts.
      const uint8_t* next = page + ny * w;
      bool afterBound = true;
      for (int px = from; px <= to; ++px) {
        bool open = next[px] != c;
        if (open && afterBound) seeds.emplace_back(px, ny);
        afterBound = !open;
      }
    }
  }
  if (leaks) {
    const uint8_t* covered = work.covered.data();
    for (const FillWork::Span& s : filled) {
      std::copy(covered, covered + (s.to - s.from + 1), page + s.y * w + s.from);
      covered += s.to - s.from + 1;
    }
    return;
  }
  p.touched[p.drawPage] = true;
}

}  // namespace

void Platform::fillEnclosed(int x, int y, int colour, int left, int top, int right, int bottom) {
  Impl& p = *impl_;
  if (!(x > left && x < right && y > top && y < bottom) || !p.inside(x, y)) return;
  // A colour no pixel can have bounds nothing: the region always reaches the edge.
  if (p.colourOf(colour) != colour) return;
  // A fill queues no text: with none waiting when it starts there is none to look for.
  const bool textWaits = p.pendingText[p.drawPage].total != 0;
  if (textWaits) settleUnder(p, y, y, x, x);
  const uint8_t c = static_cast<uint8_t>(colour);
  if (p.pages[p.drawPage][y * p.width + x] == c) return;
  const int x0 = std::max(left + 1, 0), x1 = std::min(right - 1, p.width - 1);
  const int y0 = std::max(top + 1, 0), y1 = std::min(bottom - 1, p.height - 1);
  if (textWaits) {
    fillWithin<true>(p, x, y, c, x0, x1, y0, y1);
  } else {
    fillWithin<false>(p, x, y, c, x0, x1, y0, y1);
  }
}

void Platform::drawPrintedText(int x1, int y1, int x2, int y2) { impl_->settleText(impl_->drawPage, y1, y2, x1, x2); }

PixelBlock Platform::getBlock(int x1, int y1, int x2, int y2) const {
  const Impl& p = *impl_;
  int left = std::clamp(std::min(x1, x2), 0, p.width - 1), right = std::clamp(std::max(x1, x2), 0, p.width - 1);
  int top = std::clamp(std::min(y1, y2), 0, p.height - 1), bottom = std::clamp(std::max(y1, y2), 0, p.height - 1);
  impl_->settleDrawPage(top, bottom);
  PixelBlock block;
  block.width = right - left + 1;
  block.height = bottom - top + 1;
  block.pixels.reserve(static_cast<size_t>(block.width) * block.height);
  for (int y = top; y <= bottom; ++y) {
    for (int x = left; x <= right; ++x) block.pixels.push_back(p.drawConst()[y * p.width + x]);
  }
  return block;
}

namespace {

void putBlock(Platform::Impl& p, int x, int y, const PixelBlock& block, bool exclusiveOr) {
  if (block.width <= 0 || block.height <= 0) return;
  if (block.pixels.size() < static_cast<size_t>(block.width) * block.height) return;
  p.settleDrawPage(y, static_cast<int64_t>(y) + block.height - 1);
  for (int by = 0; by < block.height; ++by) {
    int64_t py = static_cast<int64_t>(y) + by;
    if (py < 0 || py >= p.height) continue;
    for (int bx = 0; bx < block.width; ++bx) {
      int64_t px = static_cast<int64_t>(x) + bx;
      if (px < 0 || px >= p.width) continue;
      uint8_t& dest = p.draw()[py * p.width + px];
      uint8_t src = block.pixels[by * block.width + bx];
      dest = static_cast<uint8_t>(p.colourOf(exclusiveOr ? dest ^ src : src));
    }
  }
}

}  // namespace

void Platform::putXor(int x, int y, const PixelBlock& block) { putBlock(*impl_, x, y, block, true); }

void Platform::putPset(int x, int y, const PixelBlock& block) { putBlock(*impl_, x, y, block, false); }

namespace {

// The page, waiting text and text shadow set aside while drawing goes to the scratch page.
struct ScratchDrawing {
  std::vector<uint8_t> page;
  Platform::Impl::PendingText noText;
  std::vector<std::string> shadow;
  bool touched = false;
  bool clean = false;  // every pixel of `page` is kUnsetPixel
};

ScratchDrawing& scratchDrawing() {
  static ScratchDrawing s;
  return s;
}

}  // namespace

void Platform::beginScratchDrawing() {
  Impl& p = *impl_;
  ScratchDrawing& s = scratchDrawing();
  if (!s.clean || s.page.size() != p.pages[p.drawPage].size()) s.page.assign(p.pages[p.drawPage].size(), kUnsetPixel);
  s.clean = false;
  std::swap(s.page, p.pages[p.drawPage]);
  std::swap(s.noText, p.pendingText[p.drawPage]);
  s.shadow = p.shadows[p.drawPage];
  s.touched = p.touched[p.drawPage];
}

void Platform::endScratchDrawing(const PixelStamp::Rect& drawnWithin) {
  Impl& p = *impl_;
  ScratchDrawing& s = scratchDrawing();
  std::swap(s.page, p.pages[p.drawPage]);
  int left = std::max(drawnWithin.left, 0), right = std::min(drawnWithin.right, p.width - 1);
  int top = std::max(drawnWithin.top, 0), bottom = std::min(drawnWithin.bottom, p.height - 1);
  if (drawnWithin.left <= drawnWithin.right && left <= right) {
    for (int y = top; y <= bottom; ++y) std::fill_n(s.page.begin() + y * p.width + left, right - left + 1, kUnsetPixel);
  }
  s.clean = drawnWithin.left <= drawnWithin.right;
  std::swap(s.noText, p.pendingText[p.drawPage]);
  p.shadows[p.drawPage] = s.shadow;
  p.touched[p.drawPage] = s.touched;
}

namespace {

uint64_t everyByte(uint8_t b) { return 0x0101010101010101ULL * b; }

// Works out how `stamp` is put down on a page `width` by `height` pixels.
[[gnu::noinline]] void placeStamp(const PixelStamp& stamp, int width, int height) {
  PixelStamp::Placed& placed = stamp.placed;
  placed = {};
  placed.width = width, placed.height = height;
  placed.rows = stamp.rows.size(), placed.words = stamp.colours.size(), placed.guarded = stamp.guards.size();
  const PixelStamp::Rect& reach = stamp.reach;
  // Every pixel written must lie a pixel inside the page: x + left >= 1, x + right <= width - 2.
  placed.left = 1 - static_cast<int64_t>(reach.left), placed.top = 1 - static_cast<int64_t>(reach.top);
  int64_t across = width - 2 - static_cast<int64_t>(reach.right) - placed.left;
  int64_t down = height - 2 - static_cast<int64_t>(reach.bottom) - placed.top;
  if (reach.left > reach.right) {
    placed.fit = PixelStamp::Placed::kNothing;
  } else if (across < 0 || down < 0) {
    placed.fit = PixelStamp::Placed::kNowhere;
  } else {
    placed.across = static_cast<uint64_t>(across), placed.down = static_cast<uint64_t>(down);
  }
  // A row's last word may reach past its pixels, into the next page row at the page's right
  // edge: only a stamp narrower than the page by more than a word can be sure that no word
  // overlaps another and so have its opaque words written apart from the others.
  const bool apart = static_cast<int64_t>(reach.right) - reach.left + 8 < width;
  for (const PixelStamp::Row& row : stamp.rows) {
    int64_t offset = static_cast<int64_t>(row.dy) * width + row.dx;
    for (int k = 0; k < row.words; ++k, offset += 8) {
      uint64_t mask = stamp.masks[row.at + k], colour = stamp.colours[row.at + k];
      if (!mask) continue;
      (apart && mask == ~uint64_t{0} ? placed.opaque : placed.masked).push_back({offset, ~mask, colour});
    }
  }
  // A guarded pixel is one the drawing wrote, so a word read from it stays on the page: the
  // stamp is only put where its lowest row is above the page's last.
  placed.guardWords = std::all_of(stamp.guards.begin(), stamp.guards.end(), [&reach](const PixelStamp::Guard& g) {
    return g.length > 0 && g.dy >= reach.top && g.dy <= reach.bottom && g.dx >= reach.left &&
           g.dx + g.length - 1 <= reach.right;
  });
  if (!placed.guardWords) return;
  for (const PixelStamp::Guard& g : stamp.guards) {
    int64_t offset = static_cast<int64_t>(g.dy) * width + g.dx;
    for (int k = 0; k < g.length; k += 8, offset += 8) {
      int bytes = std::min(g.length - k, 8);
      uint64_t unread = bytes == 8 ? 0 : ~uint64_t{0} << (8 * bytes);  // page byte order
      placed.guards.push_back({offset, unread, everyByte(static_cast<uint8_t>(g.colour))});
    }
  }
}

// Whether a guarded pixel of a stamp with its origin at `origin` holds its colour.
[[gnu::noinline]] bool guardHit(const uint8_t* origin, int64_t w, const std::vector<PixelStamp::Guard>& guards) {
  for (const PixelStamp::Guard& g : guards) {
    if (std::memchr(origin + g.dy * w + g.dx, g.colour, static_cast<size_t>(g.length))) return true;
  }
  return false;
}

// Whether any of the eight bytes of `v` is zero.
bool anyZeroByte(uint64_t v) { return ((v - 0x0101010101010101ULL) & ~v & 0x8080808080808080ULL) != 0; }

// Whether every pixel that must hold its colour holds it.
[[gnu::noinline]] bool requiredHeld(const uint8_t* origin, int64_t w, const std::vector<PixelStamp::Guard>& required) {
  for (const PixelStamp::Guard& g : required) {
    const uint8_t* at = origin + g.dy * w + g.dx;
    for (int k = 0; k < g.length; ++k) {
      if (at[k] != g.colour) return false;
    }
  }
  return true;
}

// Text cells wholly under a filled box of a stamp put with its origin at (x, y), as fillBox
// blanks them.
[[gnu::noinline]] void blankCells(Platform::Impl& p, int x, int y, const std::vector<PixelStamp::Rect>& blanked) {
  const int ch = p.cellHeight;
  for (const PixelStamp::Rect& b : blanked) {
    int left = x + b.left, right = x + b.right, top = y + b.top, bottom = y + b.bottom;
    int firstRow = (top + ch - 1) / ch, lastRow = std::min((bottom + 1) / ch, p.textRows) - 1;
    int firstCol = (left + 7) / 8, lastCol = std::min((right + 1) / 8, kTextColumns) - 1;
    for (int row = firstRow; row <= lastRow; ++row) {
      for (int col = firstCol; col <= lastCol; ++col) p.shadows[p.drawPage][row][col] = ' ';
    }
  }
}

}  // namespace

bool Platform::putStamp(int x, int y, const PixelStamp& stamp) {
  Impl& p = *impl_;
  const PixelStamp::Placed& placed = stamp.placed;
  if (placed.width != p.width || placed.height != p.height || placed.words != stamp.colours.size() ||
      placed.rows != stamp.rows.size() || placed.guarded != stamp.guards.size())
    placeStamp(stamp, p.width, p.height);
  if (placed.fit != PixelStamp::Placed::kOnPage) return placed.fit == PixelStamp::Placed::kNothing;
  if (static_cast<uint64_t>(x - placed.left) > placed.across || static_cast<uint64_t>(y - placed.top) > placed.down)
    return false;
  const PixelStamp::Rect& reads = stamp.reads;
  // The drawing would draw the text waiting there before its first pixel over it.
  settleUnder(p, y + reads.top, y + reads.bottom, x + reads.left, x + reads.right);
  const int64_t w = p.width;
  uint8_t* origin = p.pages[p.drawPage].data() + y * w + x;
  if (placed.guardWords) {
    for (const PixelStamp::PlacedWord& g : placed.guards) {
      uint64_t under;
      std::memcpy(&under, origin + g.offset, sizeof under);
      if (anyZeroByte((under ^ g.colour) | g.keep)) return false;
    }
  } else if (guardHit(origin, w, stamp.guards)) {
    return false;
  }
  if (!stamp.required.empty() && !requiredHeld(origin, w, stamp.required)) return false;
  // Eight pixels at a time; a word that is not whole puts the page's bytes it does not write
  // back as they were.
  for (const PixelStamp::PlacedWord& word : placed.opaque) std::memcpy(origin + word.offset, &word.colour, 8);
  for (const PixelStamp::PlacedWord& word : placed.masked) {
    uint64_t under;
    std::memcpy(&under, origin + word.offset, sizeof under);
    under = (under & word.keep) | word.colour;
    std::memcpy(origin + word.offset, &under, sizeof under);
  }
  p.touched[p.drawPage] = true;
  if (!stamp.blanked.empty()) blankCells(p, x, y, stamp.blanked);
  return true;
}
