// The page's fit into a window (window_fit.h). The rows are fitted as a picture magnified by a
// whole number of rows and then filtered down to the window's height, two rows at a time.

#include "platform/sdl/window_fit.h"

#include <algorithm>
#include <cmath>
#include <cstring>

// Lays a page out in a window once and then draws from that table. fitWindow takes the largest 4:3
// rectangle, narrows it to a whole multiple of the page's width if one fits, and gives each
// picture row two page rows and a weight, with first and last as the reverse lookup. windowRows
// uses the reverse lists, draw the forward table. A size of zero or less gives an empty fit, for
// which windowRows returns an empty range.
WindowFit fitWindow(int windowWidth, int windowHeight, int pageWidth, int pageHeight) {
  WindowFit fit;
  if (windowWidth <= 0 || windowHeight <= 0 || pageWidth <= 0 || pageHeight <= 0) return fit;
  int width = windowWidth, height = windowWidth * 3 / 4;
  if (height > windowHeight) {
    height = windowHeight;
    width = windowHeight * 4 / 3;
  }
  // A 320x200 page in a 1000x600 window: 4:3 allows 800x600, across is 2, and the picture becomes
  // 640x480 at x 180, y 60.
  fit.across = width / pageWidth;
  if (fit.across >= 1) {
    width = fit.across * pageWidth;
    height = width * 3 / 4;
  }
  fit.width = width;
  fit.height = height;
  fit.x = (windowWidth - width) / 2;
  fit.y = (windowHeight - height) / 2;
  fit.first.assign(pageHeight, height);
  fit.last.assign(pageHeight, -1);
  if (height <= 0) return fit;
  // Rounded up, so that the filter below only ever shrinks when across is at least 1: 480 over 200
  // gives 3, or 600 magnified rows.
  int down = fit.across >= 1 ? (height + pageHeight - 1) / pageHeight : 1;
  long magnified = static_cast<long>(pageHeight) * down;
  fit.rows.resize(height);
  for (int j = 0; j < height; ++j) {
    // Maps the centre of row j into the magnified rows. With 600 over 480, row 2 lands at 2.625:
    // magnified rows 2 and 3, page rows 0 and 1, weight 160. Without the floor of 0, row 0 would
    // turn negative when the picture is taller than the magnified page.
    double v = std::max(0.0, (j + 0.5) * magnified / height - 0.5);
    long upper = static_cast<long>(v);
    long lower = std::min(upper + 1, magnified - 1);
    int weight = static_cast<int>(std::lround((v - upper) * 256));
    WindowFit::Row& row = fit.rows[j];
    row.upper = static_cast<int>(upper / down);
    row.lower = static_cast<int>(lower / down);
    row.weight = row.upper == row.lower ? 0 : weight;
    // A fraction just under 1 rounds to 256, which is the lower row alone; stored as a plain row,
    // it leaves the upper one out of first and last.
    if (row.weight == 256) {
      row.upper = row.lower;
      row.weight = 0;
    }
    if (row.weight == 0) row.lower = row.upper;
    for (int r : {row.upper, row.lower}) {
      fit.first[r] = std::min(fit.first[r], j);
      fit.last[r] = std::max(fit.last[r], j);
    }
  }
  return fit;
}

std::pair<int, int> WindowFit::windowRows(int firstRow, int lastRow) const {
  int from = height, to = -1;
  for (int r = std::max(firstRow, 0); r <= lastRow && r < static_cast<int>(first.size()); ++r) {
    from = std::min(from, first[r]);
    to = std::max(to, last[r]);
  }
  return {from, to};
}

namespace {

// a and b mixed by weight/256 of b, each channel rounded.
uint32_t blend(uint32_t a, uint32_t b, int weight) {
  uint32_t w = static_cast<uint32_t>(weight), v = 256 - w;
  // Red and blue share one multiplication: the weights add up to 256, so blue with its rounding
  // half reaches at most 0xFF80 and cannot carry into red.
  uint32_t redBlue = (((a & 0xFF00FFu) * v + (b & 0xFF00FFu) * w + 0x800080u) >> 8) & 0xFF00FFu;
  uint32_t green = (((a & 0x00FF00u) * v + (b & 0x00FF00u) * w + 0x008000u) >> 8) & 0x00FF00u;
  return 0xFF000000u | redBlue | green;
}

}  // namespace

// One page row, each pixel `across` times (across known to the compiler for the usual sizes).
template <int Across>
void widen(const uint32_t* from, uint32_t* out, int pixels, int across) {
  int n = Across ? Across : across;
  for (int i = 0; i < pixels; ++i)
    for (int k = 0; k < n; ++k) *out++ = from[i];
}

void WindowFit::draw(const uint32_t* page, int pageWidth, uint32_t* window, int pitch, int from, int to) const {
  std::vector<uint32_t> mixed(pageWidth);
  for (int j = std::max(from, 0); j <= to && j < height; ++j) {
    const Row& row = rows[j];
    uint32_t* out = window + static_cast<long>(y + j) * pitch + x;
    // A window row made as the one above it is a copy of it.
    if (j > from) {
      const Row& above = rows[j - 1];
      if (above.upper == row.upper && above.lower == row.lower && above.weight == row.weight) {
        std::memcpy(out, out - pitch, static_cast<size_t>(width) * sizeof *out);
        continue;
      }
    }
    const uint32_t* source = page + static_cast<long>(row.upper) * pageWidth;
    if (row.weight) {
      const uint32_t* lower = page + static_cast<long>(row.lower) * pageWidth;
      // Blended before widening, so each page pixel is mixed once, not once per copy.
      for (int i = 0; i < pageWidth; ++i) mixed[i] = blend(source[i], lower[i], row.weight);
      source = mixed.data();
    }
    switch (across) {
      case 0:
        for (int i = 0; i < width; ++i) out[i] = source[static_cast<long>(i) * pageWidth / width];
        break;
      case 1:
        std::memcpy(out, source, static_cast<size_t>(pageWidth) * sizeof *out);
        break;
      case 2:
        widen<2>(source, out, pageWidth, across);
        break;
      case 3:
        widen<3>(source, out, pageWidth, across);
        break;
      default:
        widen<0>(source, out, pageWidth, across);
        break;
    }
  }
}
