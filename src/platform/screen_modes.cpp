// Display modes, text rows, pages and the palette, with the answers of the display probe that
// --display selects ("VGA" can do everything, "EGA" lacks the 350-line mode, "CGA" has only the
// 640x200 two-colour mode and one page).

#include <algorithm>
#include <cstring>

#include "platform/platform_impl.h"

namespace {

// The display's 64-colour value of each palette entry at power-on (entry 6 is brown).
constexpr std::array<int, 16> kDefaultPalette = {0, 1, 2, 3, 4, 5, 20, 7, 56, 57, 58, 59, 60, 61, 62, 63};

bool displayCan(const std::string& display, int height, int colours) {
  if (display == "CGA") return colours == 2;
  if (display == "EGA") return height == 200;
  return true;
}

// The 64-colour value rgbRGB (low bits two-thirds, high bits one-third intensity) as 0xRRGGBB.
uint32_t egaRgb(int value) {
  auto channel = [value](int high, int low) { return ((value >> high) & 1) * 0x55u + ((value >> low) & 1) * 0xAAu; };
  return channel(5, 2) << 16 | channel(4, 1) << 8 | channel(3, 0);
}

}  // namespace

void Platform::Impl::resetPalette() {
  palette = kDefaultPalette;
  if (colours == 2) palette[1] = 63;
}

std::array<uint32_t, 16> Platform::Impl::paletteRgb() const {
  std::array<uint32_t, 16> rgb{};
  for (int i = 0; i < 16; ++i) rgb[i] = egaRgb(palette[i]);
  return rgb;
}

void Platform::Impl::resetText() {
  for (auto& shadow : shadows) shadow.assign(textRows, std::string(kTextColumns, ' '));
  dropPendingText(0);
  dropPendingText(1);
  touched = {true, true};
  cursorRow = 1;
  cursorCol = 1;
}

bool Platform::setMode(int width, int height, int colours) {
  bool known = width == 640 && ((height == 350 && colours == 16) || (height == 200 && (colours == 16 || colours == 2)));
  if (!known || !displayCan(options_.display, height, colours)) return false;
  Impl& p = *impl_;
  p.width = width;
  p.height = height;
  p.colours = colours;
  for (auto& page : p.pages) page.assign(width * height, 0);
  p.drawPage = 0;
  p.visiblePage = 0;
  p.textRows = 25;
  p.cellHeight = height / p.textRows;
  p.resetPalette();
  p.resetText();
  return true;
}

bool Platform::setTextRows(int rows) {
  Impl& p = *impl_;
  if (rows != 25 && !(rows == 43 && p.height == 350)) return false;
  p.textRows = rows;
  p.cellHeight = p.height / rows;
  // Changing the rows resets the display as the hardware did: both pages cleared, palette reset.
  for (auto& page : p.pages) page.assign(p.width * p.height, 0);
  p.resetPalette();
  p.resetText();
  return true;
}

bool Platform::setPages(int drawPage, int visiblePage) {
  auto valid = [this](int page) { return page == 0 || (page == 1 && options_.display != "CGA"); };
  if (!valid(drawPage) || !valid(visiblePage)) return false;
  impl_->drawPage = drawPage;
  impl_->visiblePage = visiblePage;
  return true;
}

int Platform::width() const { return impl_->width; }
int Platform::height() const { return impl_->height; }
int Platform::textRows() const { return impl_->textRows; }
int Platform::cellHeight() const { return impl_->cellHeight; }
int Platform::drawPage() const { return impl_->drawPage; }
int Platform::visiblePage() const { return impl_->visiblePage; }
int Platform::colours() const { return impl_->colours; }

void Platform::setPalette(int index, int colour) {
  if (index < 0 || index > 15) return;
  impl_->palette[index] = colour & 63;
}

uint32_t Platform::paletteColour(int index) const { return egaRgb(impl_->palette[index & 15]); }

const std::vector<uint8_t>& Platform::pagePixels(int page) const {
  impl_->settleText(page & 1);
  return impl_->pages[page & 1];
}

void Platform::Impl::markRows(int page, int64_t top, int64_t bottom) {
  std::vector<uint8_t>& marks = rowsDrawn[page];
  if (marks.size() != static_cast<size_t>(height)) marks.assign(height, 0);
  top = std::max<int64_t>(top, 0);
  bottom = std::min<int64_t>(bottom, height - 1);
  if (top > bottom) return;
  std::memset(marks.data() + top, 1, static_cast<size_t>(bottom - top + 1));
  rowsMarked[page] = true;
}

int64_t Platform::Impl::cursorAt(std::chrono::steady_clock::time_point now) const {
  if (!cursorVisible || visiblePage != drawPage) return -1;
  int y = cursorRow * cellHeight - 2, col = std::min(cursorCol, kTextColumns);
  if (y < 0 || y >= height) return -1;
  auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count();
  if (ms / kCursorBlink.count() % 2 == 0) return -1;
  return (static_cast<int64_t>(y) << 16) | (col << 8) | colourOf(fg);
}

std::chrono::steady_clock::time_point Platform::Impl::nextFrameDue(std::chrono::steady_clock::time_point now) const {
  bool drawn = touched[visiblePage] || rowsMarked[visiblePage] || pendingText[visiblePage].total > 0 ||
               visiblePage != shownPage || palette != shownPalette;
  if (drawn || cursorAt(now) != shownCursor) return lastPresent + kFrameEvery;
  if (!cursorVisible || visiblePage != drawPage) return std::chrono::steady_clock::time_point::max();
  auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count();
  auto flip = std::chrono::milliseconds((ms / kCursorBlink.count() + 1) * kCursorBlink.count());
  return std::chrono::steady_clock::time_point(std::chrono::duration_cast<std::chrono::steady_clock::duration>(flip));
}

void Platform::Impl::present(bool force) {
  if (backend->isHeadless()) return;
  auto now = backend->frameClock();
  if (!force && nextFrameDue(now) > now) return;
  settleText(visiblePage);
  int64_t cursor = cursorAt(now);
  const std::vector<uint8_t>& page = pages[visiblePage];
  std::vector<uint8_t>& marks = rowsDrawn[visiblePage];
  // A new size or palette is sent whole; otherwise only the rows that can have changed are
  // compared with the picture shown: every row after a drawing call that did not say where or a
  // change of page, else the rows drawn and the rows of the old and the new cursor.
  bool whole = shown.size() != page.size() || palette != shownPalette;
  bool everyRow = whole || touched[visiblePage] || visiblePage != shownPage;
  bool marked = rowsMarked[visiblePage] && marks.size() == static_cast<size_t>(height);
  int oldCursorY = shownCursor >= 0 ? static_cast<int>(shownCursor >> 16) : -1;
  int cursorY = cursor >= 0 ? static_cast<int>(cursor >> 16) : -1;
  if (whole) shown.assign(height * width, 0xFF);  // a colour no page holds: every row differs
  runs.clear();
  for (int y = 0; y < height; ++y) {
    if (!everyRow && !(marked && marks[y]) && y != oldCursorY && y != cursorY) continue;
    const uint8_t* from = page.data() + y * width;
    uint8_t* to = shown.data() + y * width;
    bool differs;
    if (y == cursorY) {
      // The cursor underline is drawn over the page's row as it is shown.
      int x0 = ((static_cast<int>(cursor >> 8) & 0xFF) - 1) * 8, x1 = x0 + 8;
      uint8_t colour = static_cast<uint8_t>(cursor & 0xFF);
      differs = std::memcmp(from, to, x0) != 0 || std::memcmp(from + x1, to + x1, width - x1) != 0 ||
                std::any_of(to + x0, to + x1, [colour](uint8_t c) { return c != colour; });
      if (differs) {
        std::memcpy(to, from, width);
        std::fill(to + x0, to + x1, colour);
      }
    } else {
      differs = std::memcmp(from, to, width) != 0;
      if (differs) std::memcpy(to, from, width);
    }
    if (!differs) continue;
    if (!runs.empty() && runs.back().last == y - 1) {
      runs.back().last = y;
    } else {
      runs.push_back({y, y});
    }
  }
  touched[visiblePage] = false;
  if (rowsMarked[visiblePage]) std::fill(marks.begin(), marks.end(), 0);
  rowsMarked[visiblePage] = false;
  shownPage = visiblePage;
  shownPalette = palette;
  shownCursor = cursor;
  if (runs.empty()) return;
  backend->present(shown.data(), width, height, paletteRgb(), runs);
  lastPresent = now;
  ++frames.frames;
  for (const RowRun& run : runs) frames.rows += run.last - run.first + 1;
}

const Platform::FrameCounts& Platform::framesPresented() const { return impl_->frames; }
