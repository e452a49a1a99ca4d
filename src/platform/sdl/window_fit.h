#pragma once
// Where the page lies in a window and which page rows make each window row: scaled by whole
// multiples across (columns stay crisp), shown at 4:3 and centred, the rows fitted smoothly (a
// window row on the border of two page rows is a blend of both, so that no row is drawn thicker
// than its neighbours). No SDL here: the window backend draws by it, and tests check it.

#include <cstdint>
#include <utility>
#include <vector>

struct WindowFit {
  // The picture's rectangle in the window.
  int x = 0, y = 0, width = 0, height = 0;
  // Window pixels for each page pixel across; 0 when the window is narrower than the page (its
  // columns are then sampled).
  int across = 0;
  // A window row of the picture: page row `upper`, blended with `lower` by weight/256.
  struct Row {
    int upper = 0, lower = 0, weight = 0;
  };
  std::vector<Row> rows;  // `height` rows
  // For each page row, the window rows of the picture made with it, first..last (none when
  // first > last).
  std::vector<int> first, last;

  // The window rows of the picture that page rows firstRow..lastRow make, first..last (none
  // when first > last).
  std::pair<int, int> windowRows(int firstRow, int lastRow) const;
  // Draws window rows first..last of the picture from `page` (pageWidth pixels a row, each
  // 0xAARRGGBB) into `window`, whose rows are `pitch` pixels apart and whose top-left pixel is the
  // window's.
  void draw(const uint32_t* page, int pageWidth, uint32_t* window, int pitch, int first, int last) const;
};

WindowFit fitWindow(int windowWidth, int windowHeight, int pageWidth, int pageHeight);
