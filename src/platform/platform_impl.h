#pragma once
// The state behind Platform, shared by the files that implement it (screen, text, keyboard,
// clock, files). Only platform/ includes this header.
//
// Invariants: both pages are always width*height bytes, every byte a colour index valid in the
// current mode (0..15, or 0..1 in the two-colour mode); both text shadows always hold textRows
// rows of exactly 80 characters; the text cursor stays on row 1..textRows, column 1..81 (81 means
// the next character printed wraps first).

#include <sys/types.h>

#include <algorithm>
#include <array>
#include <bit>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <ctime>
#include <deque>
#include <optional>
#include <random>
#include <unordered_map>

#include "platform/platform.h"

constexpr int kTextColumns = 80;
constexpr double kKeyPacing = 0.05;  // clock seconds between two scripted keys
// The shortest spacing of two frames presented: the display's own refresh.
constexpr std::chrono::steady_clock::duration kFrameEvery = std::chrono::microseconds(16667);
// The text cursor is shown and hidden in turn, each for this long.
constexpr std::chrono::milliseconds kCursorBlink{266};
constexpr size_t kTypeAhead = 64;

struct Platform::Impl {
  std::unique_ptr<Backend> backend;

  // Screen.
  int width = 640;
  int height = 350;
  int colours = 16;
  std::array<std::vector<uint8_t>, 2> pages;
  std::array<std::vector<std::string>, 2> shadows;
  int drawPage = 0;
  int visiblePage = 0;
  int textRows = 25;
  int cellHeight = 14;            // 14 (25 rows of 350 pixel lines) or 8 (43 rows of 350, 25 of 200)
  std::array<int, 16> palette{};  // the display's 64-colour value of each entry
  int cursorRow = 1;
  int cursorCol = 1;
  int fg = 15;
  int bg = 0;
  bool cursorVisible = false;
  // Opaque text cells printed but not yet drawn into their page's pixels, per page. A cell is
  // drawn when its pixels are next needed (read, drawn over, scrolled, presented or saved), so a
  // row printed many times between two frames costs one drawing.
  // The cell tables have one entry per cell, textRows rows of 80, so that a printed run of cells
  // is a run in each of them.
  struct PendingText {
    // A set of the 80 columns of a row, column c as bit c % 64 of word c / 64.
    struct Columns {
      uint64_t low = 0, high = 0;
      // Columns first..last (0-based, first <= last, both 0..79).
      static Columns span(int64_t first, int64_t last);
      bool any() const { return (low | high) != 0; }
      Columns operator&(Columns o) const { return {low & o.low, high & o.high}; }
      Columns without(Columns o) const { return {low & ~o.low, high & ~o.high}; }
      Columns& operator|=(Columns o) {
        low |= o.low;
        high |= o.high;
        return *this;
      }
      bool operator==(const Columns&) const = default;
    };
    // A solid line drawn over waiting cells of a row: the part of it on the row, pixel columns
    // x0..x1 of glyph rows y0..y1 (or, for a box within the row, its outline there), and the
    // print count when it was drawn. It goes over the cells printed up to then, and a cell
    // printed after it covers it.
    struct LineMark {
      uint32_t printCount;
      int16_t x0, x1;
      uint8_t y0, y1, colour;
      bool outline;
    };
    // The lines of one row, in the order drawn. A row crossed by more lines than this is drawn
    // before the next one.
    struct RowLines {
      std::array<LineMark, 12> mark;
      uint8_t count = 0;
    };
    // A waiting cell's character is the one in its page's text shadow: the shadow of a cell is
    // only written by printing it or once it is drawn.
    std::vector<uint8_t> colours;  // per cell, the foreground colour times 16 plus the background
    std::vector<Columns> waiting;  // per row, the cells waiting to be drawn
    std::vector<RowLines> lines;   // per row, the lines over its waiting cells
    // Per cell, the print count when it was last printed while lines were kept for its row (a
    // cell printed into a row without lines is older than every line that comes after).
    std::vector<uint32_t> printed;
    uint32_t prints = 0;  // prints made into rows that kept lines
    int total = 0;        // rows with cells waiting (none waits on the page when 0)
  };
  std::array<PendingText, 2> pendingText;
  // The glyphs of the cell height painted in the colour pairs drawn lately, each glyph row as the
  // eight pixels it puts down, so that a waiting cell is copied into its page a row at a time.
  struct PaintedGlyphs {
    static constexpr int kPairs = 8;
    int cellRows = 0;                                      // the cell height the slots hold
    std::array<int, kPairs> pair{};                        // each slot's colour byte, -1 when free
    std::array<std::array<uint8_t, 256>, kPairs> ready{};  // per slot, which glyphs are painted
    std::vector<uint64_t> rows;                            // per slot, 256 glyphs of cellRows rows
    int next = 0;                                          // the slot taken next
    int last = 0;                                          // the slot found last
  };
  PaintedGlyphs painted;
  // What was drawn into each page since it was last presented: `touched` when a drawing call
  // does not say where (every row is then compared with the picture shown), else the pixel rows
  // in `rowsDrawn` (any rows at all when `rowsMarked`).
  std::array<bool, 2> touched{true, true};
  std::array<std::vector<uint8_t>, 2> rowsDrawn;
  std::array<bool, 2> rowsMarked{};
  // The picture presented last: the visible page with the cursor underline over it, the page it
  // was, its palette, and its cursor (-1 none, else the pixel row, column and colour packed).
  std::vector<uint8_t> shown;
  std::array<int, 16> shownPalette{};
  int shownPage = -1;
  int64_t shownCursor = -1;
  std::chrono::steady_clock::time_point lastPresent{};
  std::vector<RowRun> runs;  // reused by each frame
  Platform::FrameCounts frames;

  // Keyboard.
  std::deque<std::string> typed;
  std::vector<ScriptStep> script;
  size_t scriptPos = 0;
  bool keyDelivered = false;
  double lastKeyAt = 0;
  bool waitStarted = false;
  double waitUntil = 0;

  // Speaker: the recent tones, at most kToneRecord.
  std::deque<Tone> tones;
  std::FILE* soundLog = nullptr;  // --sound-log, open for appending
  double soundFreeAt = 0;         // clock epoch at which the tones queued so far end

  // The recent events written to standard error, at most kEventRecord.
  std::deque<std::string> events;

  // Clock: program time = start epoch + elapsed + offset (the offset is what setDate/setTime move).
  bool virtualClock = false;
  double virtualStartEpoch = 0;
  double virtualElapsed = 0;
  std::chrono::steady_clock::time_point realStart{};
  double offset = 0;
  // The local time of the whole second read last: the clock is read many times a second, and
  // the local time changes only once in it.
  bool partsKnown = false;
  std::time_t partsSecond = 0;
  std::tm parts{};
  // The clock seconds since midnight timer() gave for the epoch read last.
  double timerEpoch = -1;
  double timerValue = 0;

  // Files: why the last write failed (an errno value, 0 after a success), and the failure every
  // write is made to meet (failFileWrites; 0 none).
  int writeError = 0;
  int injectedWriteError = 0;
  // The entries of the directories searched for a name without regard to case, by host path, so
  // that looking up a new file's name does not read its whole directory again (station_files.cpp
  // keeps them matching the directories).
  struct DirectoryListing {
    dev_t device = 0;
    ino_t inode = 0;
    timespec modified{};  // the directory's times when `byUpper` was last known to match it
    timespec changed{};
    std::chrono::steady_clock::time_point read{};  // when the directory was last read whole
    // Each upper-case name with its entries in sorted order.
    std::unordered_map<std::string, std::vector<std::string>> byUpper;
  };
  std::unordered_map<std::string, DirectoryListing> listings;

  bool quit = false;
  int quitHolds = 0;  // holdQuit calls not yet released
  std::mt19937_64 random{0};
  std::optional<uint64_t> pendingSeed;  // the seed randomize() gave, not yet taken by rnd()

  // Helpers used across the implementation files.
  // The colour index `colour` stands for in the current mode.
  int colourOf(int colour) const {
    int c = ((colour % 16) + 16) % 16;
    if (colours == 2) return c ? 1 : 0;
    return c;
  }
  void markRows(int page, int64_t top, int64_t bottom);
  uint8_t* draw() {
    touched[drawPage] = true;
    return pages[drawPage].data();
  }
  const uint8_t* drawConst() const { return pages[drawPage].data(); }
  bool inside(int x, int y) const { return x >= 0 && y >= 0 && x < width && y < height; }
  void plot(int x, int y, int colour) {
    if (inside(x, y)) draw()[y * width + x] = static_cast<uint8_t>(colour);
  }
  void resetPalette();
  void resetText();
  std::array<uint32_t, 16> paletteRgb() const;
  void drawGlyph(int page, int row, int col, unsigned char ch, int fg, int bg);
  // Draws the pending text of `page` in the pixel rectangle top..bottom, left..right (any order,
  // any range).
  void settleText(int page, int64_t top, int64_t bottom, int64_t left = 0, int64_t right = kTextColumns * 8 - 1) {
    if (pendingText[page].total) drawPendingText(page, top, bottom, left, right);
  }
  void drawPendingText(int page, int64_t top, int64_t bottom, int64_t left, int64_t right);
  void settleText(int page) { settleText(page, 0, height - 1); }
  void settleDrawPage(int64_t top, int64_t bottom) { settleText(drawPage, top, bottom); }
  // Before a solid line of the drawing page on pixel row y from x a..b (a <= b), or down pixel
  // column x from row top..bottom (top <= bottom): the waiting cells it crosses take it into
  // their drawing.
  inline void lineOverPendingText(int64_t y, int64_t a, int64_t b, int colour);
  inline void columnOverPendingText(int64_t x, int64_t top, int64_t bottom, int colour);
  // Notes the part x0..x1, glyph rows y0..y1 of a line on text row `row` (0-based) over the cells
  // waiting there.
  // Returns whether it was noted (else the row's cells were drawn now).
  inline bool markPendingText(int64_t row, int64_t x0, int64_t x1, int y0, int y1, int colour, bool outline = false);
  // Before a solid box outline from left,top to right,bottom (both corners on the page, left <
  // right, top < bottom) is drawn on the drawing page. Returns whether every pixel of it is in a
  // cell waiting to be drawn with it, so that the page itself need not take it now.
  inline bool boxOverPendingText(int left, int top, int right, int bottom, int colour);
  void dropPendingText(int page);
  void putChar(int row, int col, unsigned char ch, int fg, int bg);
  // Whether an opaque cell on this row is queued for drawing later (the whole row on the page).
  bool queuedCell(int row, int bgColour) const { return bgColour >= 0 && row * cellHeight <= height; }
  // Prints `text` from (row, col) on to column 80 at most; returns the column after it.
  int putText(int row, int col, std::string_view text, int fg, int bg);
  void scrollText();
  // The cursor underline the window shows at `now` (-1 none, else packed as `shownCursor`).
  int64_t cursorAt(std::chrono::steady_clock::time_point now) const;
  // When the window next needs a frame: the frame spacing after the last one when something was
  // drawn or the cursor moved, the cursor's next blink when only it is showing, else never
  // (time_point::max()).
  std::chrono::steady_clock::time_point nextFrameDue(std::chrono::steady_clock::time_point now) const;
  // Presents the visible page when it changed (and, unless `force`, when a frame is due).
  void present(bool force);
};

namespace pending_columns {
// For each column c, the set of the columns left of it.
constexpr std::array<Platform::Impl::PendingText::Columns, kTextColumns + 1> kLeftOf = [] {
  std::array<Platform::Impl::PendingText::Columns, kTextColumns + 1> left{};
  for (int c = 1; c <= kTextColumns; ++c) {
    left[c] = left[c - 1];
    (c - 1 < 64 ? left[c].low : left[c].high) |= uint64_t{1} << ((c - 1) % 64);
  }
  return left;
}();
}  // namespace pending_columns

inline Platform::Impl::PendingText::Columns Platform::Impl::PendingText::Columns::span(int64_t first, int64_t last) {
  return pending_columns::kLeftOf[last + 1].without(pending_columns::kLeftOf[first]);
}

inline bool Platform::Impl::markPendingText(int64_t row, int64_t x0, int64_t x1, int y0, int y1, int colour,
                                            bool outline) {
  PendingText& t = pendingText[drawPage];
  if (!(t.waiting[row] & PendingText::Columns::span(x0 / 8, x1 / 8)).any()) return false;
  PendingText::RowLines& lines = t.lines[row];
  if (lines.count == lines.mark.size()) {
    // The row's cells are drawn now, under the line.
    settleText(drawPage, row * cellHeight, (row + 1) * cellHeight - 1);
    return false;
  }
  lines.mark[lines.count++] = {t.prints,
                               static_cast<int16_t>(x0),
                               static_cast<int16_t>(x1),
                               static_cast<uint8_t>(y0),
                               static_cast<uint8_t>(y1),
                               static_cast<uint8_t>(colour),
                               outline};
  return true;
}

inline void Platform::Impl::lineOverPendingText(int64_t y, int64_t a, int64_t b, int colour) {
  if (!pendingText[drawPage].total || y < 0 || y >= static_cast<int64_t>(textRows) * cellHeight) return;
  a = std::max<int64_t>(a, 0);
  b = std::min<int64_t>(b, kTextColumns * 8 - 1);
  if (a > b) return;
  int gy = static_cast<int>(y % cellHeight);
  markPendingText(y / cellHeight, a, b, gy, gy, colour);
}

inline void Platform::Impl::columnOverPendingText(int64_t x, int64_t top, int64_t bottom, int colour) {
  if (!pendingText[drawPage].total || x < 0 || x >= kTextColumns * 8) return;
  top = std::max<int64_t>(top, 0);
  bottom = std::min<int64_t>(bottom, static_cast<int64_t>(textRows) * cellHeight - 1);
  for (int64_t r = top / cellHeight; top <= bottom; ++r) {
    int64_t rowTop = r * cellHeight, rowBottom = std::min<int64_t>(rowTop + cellHeight - 1, bottom);
    markPendingText(r, x, x, static_cast<int>(top - rowTop), static_cast<int>(rowBottom - rowTop), colour);
    top = rowBottom + 1;
  }
}

inline bool Platform::Impl::boxOverPendingText(int left, int top, int right, int bottom, int colour) {
  if (!pendingText[drawPage].total) return false;
  int64_t row = top / cellHeight, rowTop = row * cellHeight;
  if (bottom < rowTop + cellHeight && row < textRows) {
    // A row box: one note for its outline.
    PendingText::Columns crossed = PendingText::Columns::span(left / 8, right / 8);
    bool allWaiting = !crossed.without(pendingText[drawPage].waiting[row]).any();
    return markPendingText(row, left, right, static_cast<int>(top - rowTop), static_cast<int>(bottom - rowTop), colour,
                           true) &&
           allWaiting;
  }
  lineOverPendingText(top, left, right, colour);
  lineOverPendingText(bottom, left, right, colour);
  if (bottom - top > 1) {
    columnOverPendingText(left, top + 1, bottom - 1, colour);
    columnOverPendingText(right, top + 1, bottom - 1, colour);
  }
  return false;
}

// Epoch seconds of the program's clock now.
double clockEpoch(const Platform::Impl& impl);
// The virtual clock's elapsed seconds after steps of `step` from `elapsed`, each taken while it
// ends short of `limit` seconds after `now`: exactly what adding the steps one by one gives.
double stepsShortOf(double elapsed, double step, double now, double limit);

// Starts the timing of a {wait N} when it is the next step of the key script.
void startWaitIfNext(Platform::Impl& p, double now);
// Whether the key script has a step to take at clock time `now` (elapsed seconds), and, when it
// has not, about how many seconds until it has (infinity when the script is done).
bool scriptStepDue(const Platform::Impl& p, double now);
double scriptStepDueIn(const Platform::Impl& p, double now);

// The read end of the pipe a quit signal writes to, so that a wait ends when one arrives (-1 when
// it could not be made); drainQuitPipe empties it once the signal is taken.
int quitPipeDescriptor();
void drainQuitPipe();

// The backends (headless/ and sdl/).
std::unique_ptr<Backend> makeHeadlessBackend();
// Null with `error` filled when no window can be opened.
std::unique_ptr<Backend> makeSdlBackend(std::string& error);
