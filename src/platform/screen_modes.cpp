// Display modes, text rows, pages and the palette, with the answers of the display probe that
// --display selects ("VGA" can do everything, "EGA" lacks the 350-line mode, "CGA" has only the
// 640x200 two-colour mode and one page).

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

int Platform::Impl::colourOf(int colour) const {
  int c = ((colour % 16) + 16) % 16;
  if (colours == 2) return c ? 1 : 0;
  return c;
}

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

void Platform::Impl::present(bool force) {
  if (backend->isHeadless()) return;
  auto now = std::chrono::steady_clock::now();
  if (!force && now - lastPresent < std::chrono::duration<double>(kPresentEvery)) return;
  lastPresent = now;
  settleText(visiblePage);
  // The text cursor blinks as an underline in the cell it stands in, drawn over the page.
  bool blinkOn = std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count() / 266 % 2;
  int64_t cursor = -1;
  int cursorY = cursorRow * cellHeight - 2, col = std::min(cursorCol, kTextColumns);
  if (cursorVisible && blinkOn && visiblePage == drawPage && cursorY >= 0 && cursorY < height)
    cursor = (static_cast<int64_t>(cursorY) << 16) | (col << 8) | colourOf(fg);
  std::array<uint32_t, 16> rgb = paletteRgb();
  // Nothing drawn, the same page and cursor: the picture is the one shown, without comparing it.
  if (!touched[visiblePage] && visiblePage == lastPresentedPage && cursor == lastPresentedCursor &&
      rgb == lastPresentedPalette)
    return;
  touched[visiblePage] = false;
  lastPresentedPage = visiblePage;
  lastPresentedCursor = cursor;
  presentBuffer = pages[visiblePage];
  if (cursor >= 0) {
    for (int x = (col - 1) * 8; x < col * 8; ++x)
      presentBuffer[cursorY * width + x] = static_cast<uint8_t>(colourOf(fg));
  }
  // Only the rows that differ from the last picture are sent; an unchanged picture is not sent
  // again (the window repaints itself from the last one).
  int first = 0, last = height - 1;
  if (presentBuffer.size() == lastPresented.size() && rgb == lastPresentedPalette) {
    auto rowDiffers = [&](int y) {
      return std::memcmp(presentBuffer.data() + y * width, lastPresented.data() + y * width, width) != 0;
    };
    while (first < height && !rowDiffers(first)) ++first;
    if (first == height) return;
    while (last > first && !rowDiffers(last)) --last;
  }
  backend->present(presentBuffer.data(), width, height, rgb, first, last);
  lastPresented = presentBuffer;
  lastPresentedPalette = rgb;
}
