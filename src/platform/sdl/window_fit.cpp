// The page's fit into a window (window_fit.h). The rows are fitted as a picture magnified by a
// whole number of rows and then filtered down to the window's height, two rows at a time.

#include "platform/sdl/window_fit.h"

#include <algorithm>
#include <cmath>

WindowFit fitWindow(int windowWidth, int windowHeight, int pageWidth, int pageHeight) {
  WindowFit fit;
  if (windowWidth <= 0 || windowHeight <= 0 || pageWidth <= 0 || pageHeight <= 0) return fit;
  int width = windowWidth, height = windowWidth * 3 / 4;
  if (height > windowHeight) {
    height = windowHeight;
    width = windowHeight * 4 / 3;
  }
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
  int down = fit.across >= 1 ? (height + pageHeight - 1) / pageHeight : 1;
  long magnified = static_cast<long>(pageHeight) * down;
  fit.rows.resize(height);
  for (int j = 0; j < height; ++j) {
    double v = std::max(0.0, (j + 0.5) * magnified / height - 0.5);
    long upper = static_cast<long>(v);
    long lower = std::min(upper + 1, magnified - 1);
    int weight = static_cast<int>(std::lround((v - upper) * 256));
    WindowFit::Row& row = fit.rows[j];
    row.upper = static_cast<int>(upper / down);
    row.lower = static_cast<int>(lower / down);
    row.weight = row.upper == row.lower ? 0 : weight;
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
  uint32_t redBlue = (((a & 0xFF00FFu) * v + (b & 0xFF00FFu) * w + 0x800080u) >> 8) & 0xFF00FFu;
  uint32_t green = (((a & 0x00FF00u) * v + (b & 0x00FF00u) * w + 0x008000u) >> 8) & 0x00FF00u;
  return 0xFF000000u | redBlue | green;
}

}  // namespace

void WindowFit::draw(const uint32_t* page, int pageWidth, uint32_t* window, int pitch, int from, int to) const {
  for (int j = std::max(from, 0); j <= to && j < height; ++j) {
    const Row& row = rows[j];
    uint32_t* out = window + static_cast<long>(y + j) * pitch + x;
    const uint32_t* upper = page + static_cast<long>(row.upper) * pageWidth;
    const uint32_t* lower = page + static_cast<long>(row.lower) * pageWidth;
    if (across < 1) {
      for (int i = 0; i < width; ++i) {
        int from = static_cast<int>(static_cast<long>(i) * pageWidth / width);
        out[i] = row.weight ? blend(upper[from], lower[from], row.weight) : upper[from];
      }
      continue;
    }
    for (int i = 0; i < pageWidth; ++i) {
      uint32_t colour = row.weight ? blend(upper[i], lower[i], row.weight) : upper[i];
      for (int k = 0; k < across; ++k) *out++ = colour;
    }
  }
}
