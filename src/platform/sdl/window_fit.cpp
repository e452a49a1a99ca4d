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
