// Text on the graphics screen: 80 columns of 8-pixel cells, each cell drawn from the font of the
// current cell height and recorded in the page's text shadow.

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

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

// Each font with its glyph rows already turned into row masks: a glyph row in a pair of colours
// is then two logic operations.
template <int Rows>
struct GlyphMasks {
  uint64_t mask[256 * Rows];
  explicit GlyphMasks(const uint8_t* font) {
    for (int k = 0; k < 256 * Rows; ++k) mask[k] = kRowMasks.mask[font[k]];
  }
};
const GlyphMasks<14> kTallMasks(fontdata::kFont8x14);
const GlyphMasks<8> kShortMasks(fontdata::kFont8x8);

uint64_t broadcast(int colour) { return 0x0101010101010101ULL * static_cast<uint8_t>(colour); }

// The first and the last sizeof(Word) bytes of a run of n, sizeof(Word) <= n <= 2 sizeof(Word),
// copied as two stores that may overlap.
template <typename Word>
void copyEnds(uint8_t* to, const uint8_t* from, size_t n) {
  Word head, tail;
  std::memcpy(&head, from, sizeof head);
  std::memcpy(&tail, from + n - sizeof tail, sizeof tail);
  std::memcpy(to, &head, sizeof head);
  std::memcpy(to + n - sizeof tail, &tail, sizeof tail);
}

// A run of n bytes (1..80) copied or filled, the short ones of a label without a library call.
void copyRun(void* to, const void* from, size_t n) {
  auto* d = static_cast<uint8_t*>(to);
  const auto* s = static_cast<const uint8_t*>(from);
  if (n > 16) {
    std::memcpy(d, s, n);
  } else if (n >= 8) {
    copyEnds<uint64_t>(d, s, n);
  } else if (n >= 4) {
    copyEnds<uint32_t>(d, s, n);
  } else {
    uint8_t first = s[0], middle = s[n / 2], last = s[n - 1];
    d[0] = first;
    d[n / 2] = middle;
    d[n - 1] = last;
  }
}

// As copyRun, n bytes of `value`.
void fillRun(uint8_t* to, uint8_t value, size_t n) {
  if (n > 16) {
    std::memset(to, value, n);
    return;
  }
  const uint64_t word = broadcast(value);
  if (n >= 8) {
    std::memcpy(to, &word, 8);
    std::memcpy(to + n - 8, &word, 8);
  } else if (n >= 4) {
    std::memcpy(to, &word, 4);
    std::memcpy(to + n - 4, &word, 4);
  } else {
    to[0] = to[n / 2] = to[n - 1] = value;
  }
}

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

namespace {

using PendingText = Platform::Impl::PendingText;
using PaintedGlyphs = Platform::Impl::PaintedGlyphs;

// A page row is 80 cells of 8 pixels in every mode.
constexpr int64_t kPageWidth = kTextColumns * 8;

// Puts the Rows rows of a painted glyph down one under the other.
template <int Rows>
void copyGlyph(uint8_t* to, const uint64_t* rows) {
#pragma GCC unroll 16
  for (int gy = 0; gy < Rows; ++gy) std::memcpy(to + gy * kPageWidth, rows + gy, 8);
}

// Two glyphs side by side, each pixel row of both in one store.
template <int Rows>
void copyGlyphPair(uint8_t* to, const uint64_t* left, const uint64_t* right) {
#if defined(__SSE2__)
#pragma GCC unroll 16
  for (int gy = 0; gy < Rows; ++gy) {
    __m128i both = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(left + gy));
    both = _mm_castpd_si128(_mm_loadh_pd(_mm_castsi128_pd(both), reinterpret_cast<const double*>(right + gy)));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(to + gy * kPageWidth), both);
  }
#else
  copyGlyph<Rows>(to, left);
  copyGlyph<Rows>(to + 8, right);
#endif
}

// The slot of `g` holding the glyphs painted in the colour byte `pair`; the oldest slot is
// emptied for it when none does, never the slot found last, whose glyphs may be in use.
int paintedSlot(PaintedGlyphs& g, int pair, int rows) {
  if (g.cellRows != rows) {
    g.cellRows = rows;
    g.rows.assign(static_cast<size_t>(PaintedGlyphs::kPairs) * 256 * rows, 0);
    g.pair.fill(-1);
    g.next = 0;
  }
  for (int s = 0; s < PaintedGlyphs::kPairs; ++s) {
    if (g.pair[s] == pair) return g.last = s;
  }
  int s = g.next == g.last ? (g.next + 1) % PaintedGlyphs::kPairs : g.next;
  g.next = (s + 1) % PaintedGlyphs::kPairs;
  g.pair[s] = pair;
  g.ready[s] = {};
  return g.last = s;
}

// The painted glyphs of the cell height Rows, the colour pair of the cells drawn last at hand.
template <int Rows>
struct Painter {
  PaintedGlyphs& g;
  int pair = -1;
  uint64_t* glyphs = nullptr;
  uint8_t* ready = nullptr;

  // Starts at the slot of the pair drawn last.
  explicit Painter(PaintedGlyphs& painted) : g(painted) {
    if (g.cellRows == Rows) take(g.last);
  }

  void take(int slot) {
    pair = g.pair[slot];
    glyphs = g.rows.data() + static_cast<size_t>(slot) * 256 * Rows;
    ready = g.ready[slot].data();
  }

  // The rows of glyph `ch` in the colour byte `cellPair`.
  const uint64_t* glyph(int cellPair, unsigned ch) {
    if (cellPair == pair && ready[ch]) [[likely]]
      return glyphs + ch * Rows;
    return paint(cellPair, ch);
  }

  [[gnu::noinline]] const uint64_t* paint(int cellPair, unsigned ch) {
    if (cellPair != pair) take(paintedSlot(g, cellPair, Rows));
    uint64_t* rows = glyphs + ch * Rows;
    if (!ready[ch]) {
      const uint64_t* masks = (Rows == 14 ? kTallMasks.mask : kShortMasks.mask) + ch * Rows;
      const uint64_t bg = broadcast(pair & 15), differ = broadcast(pair >> 4) ^ bg;
      for (int gy = 0; gy < Rows; ++gy) rows[gy] = bg ^ (differ & masks[gy]);
      ready[ch] = 1;
    }
    return rows;
  }
};

// Draws the cells `due` of text row r (0-based) of `page` from their shadow characters and
// colours, cells of Rows pixel rows: each run of neighbouring cells in one sweep.
template <int Rows>
void drawDueCells(Platform::Impl& p, int page, int64_t r, PendingText::Columns due) {
  Painter<Rows> painter(p.painted);
  uint8_t* rowPixels = p.pages[page].data() + r * Rows * kPageWidth;
  const unsigned char* shadow = reinterpret_cast<const unsigned char*>(p.shadows[page][r].data());
  const uint8_t* colours = p.pendingText[page].colours.data() + r * kTextColumns;
  for (int half = 0; half < 2; ++half) {
    uint64_t bits = half ? due.high : due.low;
    while (bits) {
      const int first = std::countr_zero(bits), length = std::countr_zero(~(bits >> first));
      bits &= bits + (bits & (~bits + 1));  // the run taken off
      const int c = half * 64 + first;
      uint8_t* to = rowPixels + c * 8;
      int k = c;
      for (; k + 1 < c + length; k += 2, to += 16) {
        const uint64_t* left = painter.glyph(colours[k], shadow[k]);
        copyGlyphPair<Rows>(to, left, painter.glyph(colours[k + 1], shadow[k + 1]));
      }
      if (k < c + length) copyGlyph<Rows>(to, painter.glyph(colours[k], shadow[k]));
    }
  }
  std::vector<uint8_t>& marks = p.rowsDrawn[page];
  if (marks.size() != static_cast<size_t>(p.height)) marks.assign(p.height, 0);
  std::memset(marks.data() + r * Rows, 1, Rows);
  p.rowsMarked[page] = true;
}

// The lines drawn over the cells `due` of text row r after they were printed (a row box's
// sides), over their glyphs in the order they were drawn.
void drawLinesOver(Platform::Impl& p, int page, int64_t r, PendingText::Columns due) {
  const PendingText& t = p.pendingText[page];
  const PendingText::RowLines& lines = t.lines[r];
  const int64_t stride = p.width;
  uint8_t* rowPixels = p.pages[page].data() + r * p.cellHeight * stride;
  auto overCell = [&](int c) {
    const uint32_t printed = t.printed[static_cast<size_t>(r * kTextColumns + c)];
    const int cellLeft = c * 8;
    for (int k = 0; k < lines.count; ++k) {
      const PendingText::LineMark& m = lines.mark[k];
      if (m.printCount < printed) continue;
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
  for (uint64_t bits = due.low; bits; bits &= bits - 1) overCell(std::countr_zero(bits));
  for (uint64_t bits = due.high; bits; bits &= bits - 1) overCell(64 + std::countr_zero(bits));
}

template <int Rows>
void drawWaitingCells(Platform::Impl& p, int page, int64_t top, int64_t bottom, int64_t left, int64_t right) {
  PendingText& t = p.pendingText[page];
  const PendingText::Columns columns = PendingText::Columns::span(left / 8, right / 8);
  for (int64_t r = top / Rows; r <= bottom / Rows; ++r) {
    PendingText::Columns due = t.waiting[r] & columns;
    if (!due.any()) continue;
    t.waiting[r] = t.waiting[r].without(due);
    t.total -= !t.waiting[r].any();
    drawDueCells<Rows>(p, page, r, due);
    if (t.lines[r].count) {
      drawLinesOver(p, page, r, due);
      if (!t.waiting[r].any()) t.lines[r].count = 0;
    }
  }
}

}  // namespace

void Platform::Impl::drawPendingText(int page, int64_t top, int64_t bottom, int64_t left, int64_t right) {
  if (top > bottom) std::swap(top, bottom);
  if (left > right) std::swap(left, right);
  top = std::max<int64_t>(top, 0);
  bottom = std::min<int64_t>(bottom, static_cast<int64_t>(textRows) * cellHeight - 1);
  left = std::max<int64_t>(left, 0);
  right = std::min<int64_t>(right, kTextColumns * 8 - 1);
  if (top > bottom || left > right) return;
  if (width != kPageWidth) return;  // no mode has another width
  if (cellHeight == 14) {
    drawWaitingCells<14>(*this, page, top, bottom, left, right);
  } else {
    drawWaitingCells<8>(*this, page, top, bottom, left, right);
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
  const int page = drawPage;
  PendingText& t = pendingText[page];
  int count = end - col;
  if (count <= 0) return end;
  if (t.prints == UINT32_MAX) {
    // The print count starts again on a page with nothing waiting.
    settleText(page);
    std::fill(t.printed.begin(), t.printed.end(), 0);
    t.prints = 0;
  }
  size_t at = static_cast<size_t>((row - 1) * kTextColumns + (col - 1)), n = static_cast<size_t>(count);
  uint8_t* colours = t.colours.data() + at;
  copyRun(shadows[page][row - 1].data() + (col - 1), text.data(), n);
  fillRun(colours, static_cast<uint8_t>(f << 4 | b), n);
  PendingText::Columns run = PendingText::Columns::span(col - 1, end - 2);
  PendingText::Columns& waiting = t.waiting[row - 1];
  t.total += !waiting.any();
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
