// Text on the graphics screen: 80 columns of 8-pixel cells, each cell drawn from the font of the
// current cell height and recorded in the page's text shadow.

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstring>

#include "platform/fonts.h"
#include "platform/platform_impl.h"

namespace {

// For each glyph row byte, the eight pixels it covers as a byte mask (0xFF where a bit is set),
// leftmost pixel first in memory, so one row of a cell is written with a single 64-bit store.
struct RowMasks {
  uint64_t mask[256];
  RowMasks() {
    for (int bits = 0; bits < 256; ++bits) {
      uint8_t bytes[8];
      for (int gx = 0; gx < 8; ++gx) bytes[gx] = ((bits >> (7 - gx)) & 1) ? 0xFF : 0x00;
      std::memcpy(&mask[bits], bytes, 8);
    }
  }
};
const RowMasks kRowMasks;

// Each font with its glyph rows already turned into row masks: a cell's pixels are then one
// load, two logic operations and one store per row.
template <int Rows>
struct GlyphMasks {
  uint64_t mask[256 * Rows];
  explicit GlyphMasks(const uint8_t* font) {
    for (int k = 0; k < 256 * Rows; ++k) mask[k] = kRowMasks.mask[font[k]];
  }
};
const GlyphMasks<14> kTallMasks(fontdata::kFont8x14);
const GlyphMasks<8> kShortMasks(fontdata::kFont8x8);

// The rows of one cell of the common height, unrolled.
template <int Rows>
void blitRows(uint8_t* pixel, int64_t stride, const uint64_t* glyph, uint64_t bg, uint64_t differ) {
#pragma GCC unroll 16
  for (int gy = 0; gy < Rows; ++gy) {
    uint64_t value = bg ^ (differ & glyph[gy]);
    std::memcpy(pixel + gy * stride, &value, 8);
  }
}

uint64_t broadcast(int colour) { return 0x0101010101010101ULL * static_cast<uint8_t>(colour); }

}  // namespace

void Platform::Impl::drawGlyph(int page, int row, int col, unsigned char ch, int fgColour, int bgColour) {
  const uint8_t* glyph = cellHeight >= 14 ? &fontdata::kFont8x14[ch * 14] : &fontdata::kFont8x8[ch * 8];
  int glyphRows = cellHeight >= 14 ? 14 : 8;
  int x0 = (col - 1) * 8, y0 = (row - 1) * cellHeight;
  int f = colourOf(fgColour);
  int b = bgColour < 0 ? -1 : colourOf(bgColour);
  uint8_t* pixels = pages[page].data();
  markRows(page, y0, y0 + cellHeight - 1);
  if (x0 >= 0 && x0 + 8 <= width && y0 >= 0 && y0 + cellHeight <= height) {
    // A cell inside the page is written a row at a time.
    uint64_t fg = broadcast(f), bg = broadcast(b < 0 ? 0 : b);
    for (int gy = 0; gy < cellHeight; ++gy) {
      uint64_t mask = kRowMasks.mask[gy < glyphRows ? glyph[gy] : 0];
      uint8_t* pixel = pixels + (y0 + gy) * width + x0;
      uint64_t old = 0;
      if (b < 0) std::memcpy(&old, pixel, 8);
      uint64_t value = (fg & mask) | ((b < 0 ? old : bg) & ~mask);
      std::memcpy(pixel, &value, 8);
    }
    return;
  }
  auto plotOn = [&](int x, int y, int colour) {
    if (inside(x, y)) pixels[y * width + x] = static_cast<uint8_t>(colour);
  };
  for (int gy = 0; gy < cellHeight; ++gy) {
    uint8_t bits = gy < glyphRows ? glyph[gy] : 0;
    for (int gx = 0; gx < 8; ++gx) {
      bool on = (bits >> (7 - gx)) & 1;
      if (on) {
        plotOn(x0 + gx, y0 + gy, f);
      } else if (b >= 0) {
        plotOn(x0 + gx, y0 + gy, b);
      }
    }
  }
}

void Platform::Impl::drawPendingText(int page, int64_t top, int64_t bottom, int64_t left, int64_t right) {
  PendingText& t = pendingText[page];
  if (top > bottom) std::swap(top, bottom);
  if (left > right) std::swap(left, right);
  top = std::max<int64_t>(top, 0);
  bottom = std::min<int64_t>(bottom, static_cast<int64_t>(textRows) * cellHeight - 1);
  left = std::max<int64_t>(left, 0);
  right = std::min<int64_t>(right, kTextColumns * 8 - 1);
  if (top > bottom || left > right) return;
  const bool tall = cellHeight >= 14;
  const uint64_t* masks = tall ? kTallMasks.mask : kShortMasks.mask;
  const int glyphRows = tall ? 14 : 8;
  const int maskedRows = std::min(glyphRows, cellHeight);
  const int64_t stride = width;  // held apart from the pixels written, which could alias it
  const PendingText::Columns columns = PendingText::Columns::span(left / 8, right / 8);
  for (int64_t r = top / cellHeight; r <= bottom / cellHeight; ++r) {
    PendingText::Columns due = t.waiting[r] & columns;
    if (!due.any()) continue;
    t.waiting[r] = t.waiting[r].without(due);
    t.total -= due.count();
    markRows(page, r * cellHeight, (r + 1) * cellHeight - 1);
    uint8_t* rowPixels = pages[page].data() + r * cellHeight * width;
    const PendingText::RowLines& lines = t.lines[r];
    const char* shadow = shadows[page][r].data();  // a waiting cell shows its shadow character
    auto drawCell = [&](int c) {
      size_t at = static_cast<size_t>(r * kTextColumns + c);
      const uint64_t* glyph = masks + static_cast<unsigned char>(shadow[c]) * glyphRows;
      uint64_t bg = broadcast(t.colours[at] & 15), differ = broadcast(t.colours[at] >> 4) ^ bg;
      uint8_t* pixel = rowPixels + c * 8;
      if (maskedRows == 14 && cellHeight == 14) {
        blitRows<14>(pixel, stride, glyph, bg, differ);
      } else {
        uint8_t* rowAt = pixel;
        for (int gy = 0; gy < maskedRows; ++gy, rowAt += stride) {
          uint64_t value = bg ^ (differ & glyph[gy]);
          std::memcpy(rowAt, &value, 8);
        }
        for (int gy = maskedRows; gy < cellHeight; ++gy, rowAt += stride) std::memcpy(rowAt, &bg, 8);
      }
      // The lines drawn over the cell after it was printed (a row box's sides) go over it, in
      // the order they were drawn.
      const int cellLeft = c * 8;
      for (int k = 0; k < lines.count; ++k) {
        const PendingText::LineMark& m = lines.mark[k];
        if (m.printCount < t.printed[at]) continue;
        int from = std::max<int>(m.x0, cellLeft), to = std::min<int>(m.x1, cellLeft + 7);
        if (from > to) continue;
        auto fill = [&](int y0, int y1) {
          uint8_t* rowAt = rowPixels + y0 * stride + from;
          if (to - from == 7) {
            uint64_t value = broadcast(m.colour);
            for (int gy = y0; gy <= y1; ++gy, rowAt += stride) std::memcpy(rowAt, &value, 8);
          } else {
            for (int gy = y0; gy <= y1; ++gy, rowAt += stride)
              std::memset(rowAt, m.colour, static_cast<size_t>(to - from + 1));
          }
        };
        if (!m.outline) {
          fill(m.y0, m.y1);
          continue;
        }
        fill(m.y0, m.y0);
        fill(m.y1, m.y1);
        for (int x : {static_cast<int>(m.x0), static_cast<int>(m.x1)}) {
          if (x < cellLeft || x > cellLeft + 7) continue;
          uint8_t* pixel = rowPixels + (m.y0 + 1) * stride + x;
          for (int gy = m.y0 + 1; gy < m.y1; ++gy, pixel += stride) *pixel = m.colour;
        }
      }
    };
    for (uint64_t bits = due.low; bits; bits &= bits - 1) drawCell(std::countr_zero(bits));
    for (uint64_t bits = due.high; bits; bits &= bits - 1) drawCell(64 + std::countr_zero(bits));
    if (!t.waiting[r].any()) t.lines[r].count = 0;
  }
}

void Platform::Impl::dropPendingText(int page) {
  PendingText& t = pendingText[page];
  size_t cells = static_cast<size_t>(textRows) * kTextColumns;
  t.colours.assign(cells, 0);
  t.printed.assign(cells, 0);
  t.waiting.assign(textRows, {});
  t.lines.assign(textRows, {});
  t.prints = 0;
  t.total = 0;
}

int Platform::Impl::putText(int row, int col, std::string_view text, int fgColour, int bgColour) {
  if (row < 1 || row > textRows || col < 1) return col;
  int end = std::min<int>(kTextColumns + 1, col + static_cast<int>(text.size()));
  if (!queuedCell(row, bgColour)) {
    for (int c = col; c < end; ++c) putChar(row, c, static_cast<unsigned char>(text[c - col]), fgColour, bgColour);
    return end;
  }
  // Opaque cells cover all they had: they are drawn later, once, whatever was printed there before.
  uint8_t f = static_cast<uint8_t>(colourOf(fgColour)), b = static_cast<uint8_t>(colourOf(bgColour));
  PendingText& t = pendingText[drawPage];
  int count = end - col;
  if (count <= 0) return end;
  if (t.prints == UINT32_MAX) {
    // The print count starts again on a page with nothing waiting.
    settleText(drawPage);
    std::fill(t.printed.begin(), t.printed.end(), 0);
    t.prints = 0;
  }
  std::memcpy(&shadows[drawPage][row - 1][col - 1], text.data(), static_cast<size_t>(count));
  size_t at = static_cast<size_t>((row - 1) * kTextColumns + (col - 1)), n = static_cast<size_t>(count);
  std::memset(&t.colours[at], f << 4 | b, n);
  PendingText::Columns run = PendingText::Columns::span(col - 1, end - 2);
  PendingText::Columns& waiting = t.waiting[row - 1];
  PendingText::Columns added = run.without(waiting);
  t.total += !added.any() ? 0 : added == run ? count : added.count();
  waiting |= run;
  PendingText::RowLines& lines = t.lines[row - 1];
  if (waiting == run) {
    lines.count = 0;  // every line kept for the row went over cells printed again now
  } else if (lines.count) {
    std::fill_n(&t.printed[at], n, ++t.prints);
  }
  return end;
}

void Platform::Impl::putChar(int row, int col, unsigned char ch, int fgColour, int bgColour) {
  if (row < 1 || row > textRows || col < 1 || col > kTextColumns) return;
  if (queuedCell(row, bgColour)) {
    putText(row, col, std::string_view(reinterpret_cast<const char*>(&ch), 1), fgColour, bgColour);
    return;
  }
  // A see-through cell is drawn over what the cell shows now (a waiting cell is drawn from its
  // shadow, which so changes after it).
  settleDrawPage(static_cast<int64_t>(row - 1) * cellHeight, static_cast<int64_t>(row) * cellHeight - 1);
  shadows[drawPage][row - 1][col - 1] = static_cast<char>(ch);
  drawGlyph(drawPage, row, col, ch, fgColour, bgColour);
}

void Platform::Impl::scrollText() {
  settleText(drawPage);
  int rowBytes = width * cellHeight;
  auto& page = pages[drawPage];
  touched[drawPage] = true;
  std::copy(page.begin() + rowBytes, page.begin() + rowBytes * textRows, page.begin());
  std::fill(page.begin() + rowBytes * (textRows - 1), page.begin() + rowBytes * textRows,
            static_cast<uint8_t>(colourOf(std::max(bg, 0))));
  auto& shadow = shadows[drawPage];
  shadow.erase(shadow.begin());
  shadow.push_back(std::string(kTextColumns, ' '));
}

void Platform::clearScreen() {
  Impl& p = *impl_;
  p.dropPendingText(p.drawPage);
  p.touched[p.drawPage] = true;
  std::fill(p.pages[p.drawPage].begin(), p.pages[p.drawPage].end(), 0);
  p.shadows[p.drawPage].assign(p.textRows, std::string(kTextColumns, ' '));
  p.cursorRow = 1;
  p.cursorCol = 1;
}

void Platform::printAt(int row, int col, std::string_view text, int fg, int bg) {
  Impl& p = *impl_;
  if (row < 1 || row > p.textRows) return;
  col = std::max(col, 1);
  int c = p.putText(row, col, text, fg, bg);
  p.cursorRow = row;
  p.cursorCol = std::min(c, kTextColumns + 1);
}

void Platform::locate(int row, int col) {
  impl_->cursorRow = std::clamp(row, 1, impl_->textRows);
  impl_->cursorCol = std::clamp(col, 1, kTextColumns);
}

int Platform::cursorRow() const { return impl_->cursorRow; }
int Platform::cursorCol() const { return std::min(impl_->cursorCol, kTextColumns); }

void Platform::print(std::string_view text, bool newline) {
  Impl& p = *impl_;
  auto nextRow = [&p] {
    p.cursorCol = 1;
    if (p.cursorRow < p.textRows) {
      ++p.cursorRow;
    } else {
      p.scrollText();
    }
  };
  for (char ch : text) {
    if (p.cursorCol > kTextColumns) nextRow();
    p.putChar(p.cursorRow, p.cursorCol++, static_cast<unsigned char>(ch), p.fg, p.bg);
  }
  if (newline) nextRow();
}

void Platform::setColour(int fg, int bg) {
  impl_->fg = fg;
  impl_->bg = bg;
}

void Platform::showTextCursor(bool visible) { impl_->cursorVisible = visible; }

std::string Platform::textRow(int row) const {
  const Impl& p = *impl_;
  if (row < 1 || row > p.textRows) return std::string(kTextColumns, ' ');
  return p.shadows[p.drawPage][row - 1];
}

std::string Platform::visibleText() const {
  const Impl& p = *impl_;
  std::string text;
  for (int r = 0; r < p.textRows; ++r) {
    if (r) text += '\n';
    text += p.shadows[p.visiblePage][r];
  }
  return text;
}
