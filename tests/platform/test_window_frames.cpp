// What the window is sent: frames only when something changed, only the rows that changed, the
// cursor drawn over the picture and not into the page, and frames no closer than the display
// needs. A recording backend stands in for the window and keeps the frames' clock.

#include <array>
#include <chrono>
#include <memory>
#include <utility>
#include <vector>

#include "platform/sdl/window_fit.h"
#include "platform_fixture.h"

namespace {

using Runs = std::vector<std::pair<int, int>>;
using std::chrono::milliseconds;

// What reached the window: each frame's rows, and the picture rebuilt from them alone.
struct Window {
  std::chrono::steady_clock::time_point now{milliseconds(266 * 1000)};  // the cursor's off phase
  std::vector<Runs> frames;
  std::vector<uint8_t> picture;
};

class RecordingBackend : public Backend {
 public:
  explicit RecordingBackend(Window& window) : window_(window) {}
  void present(const uint8_t* pixels, int width, int height, const std::array<uint32_t, 16>&,
               const std::vector<RowRun>& rows) override {
    Runs runs;
    window_.picture.resize(static_cast<size_t>(width) * height);
    for (const RowRun& run : rows) {
      runs.emplace_back(run.first, run.last);
      std::copy(pixels + run.first * width, pixels + (run.last + 1) * width,
                window_.picture.begin() + run.first * width);
    }
    window_.frames.push_back(runs);
  }
  std::chrono::steady_clock::time_point frameClock() const override { return window_.now; }
  void pumpEvents(std::vector<std::string>&) override {}
  bool quitRequested() override { return false; }
  void playTone(const Tone&) override {}
  bool isHeadless() const override { return false; }

 private:
  Window& window_;
};

struct WindowFrames : ::testing::Test {
  TempDir dir;
  Window window;
  std::unique_ptr<Platform> p;

  WindowFrames() {
    PlatformOptions o = headlessOptions(dir.path);
    o.backend = [this] { return std::make_unique<RecordingBackend>(window); };
    p = std::make_unique<Platform>(o);
  }

  // Polls `ms` later; the rows of the frame it presented (none when it presented nothing).
  Runs frameAfter(int ms) {
    window.now += milliseconds(ms);
    size_t before = window.frames.size();
    p->poll();
    return window.frames.size() > before ? window.frames.back() : Runs{};
  }
  Runs frame() { return frameAfter(20); }
};

TEST_F(WindowFrames, OnlyTheRowsThatChangedAreSent) {
  EXPECT_EQ(frame(), (Runs{{0, 349}}));  // the first picture whole
  EXPECT_EQ(frame(), Runs{});            // nothing drawn, nothing sent
  p->printAt(5, 10, "abc", 15, 1);
  EXPECT_EQ(frame(), (Runs{{56, 69}}));
  // Two places apart are two runs, not the rows between them.
  p->printAt(2, 1, "x", 15, 1);
  p->printAt(20, 70, "y", 15, 1);
  EXPECT_EQ(frame(), (Runs{{14, 27}, {266, 279}}));
  p->printAt(5, 10, "abc", 15, 1);  // printed again as it is
  EXPECT_EQ(frame(), Runs{});
  p->line(0, 100, 639, 100, 14);
  EXPECT_EQ(frame(), (Runs{{100, 100}}));
  EXPECT_EQ(p->framesPresented().frames, 4);
  EXPECT_EQ(p->framesPresented().rows, 350 + 14 + 28 + 1);
}

TEST_F(WindowFrames, TheBlinkingCursorSendsOnlyItsRowAndStaysOutOfThePage) {
  frame();
  p->locate(10, 5);
  p->showTextCursor(true);
  auto row = [this](int y) {
    return std::vector<uint8_t>(&window.picture[y * 640 + 32], &window.picture[y * 640 + 40]);
  };
  window.now = std::chrono::steady_clock::time_point(milliseconds(266 * 1001));  // on
  EXPECT_EQ(frameAfter(0), (Runs{{138, 138}}));
  EXPECT_EQ(row(138), std::vector<uint8_t>(8, 15));
  EXPECT_EQ(p->point(32, 138), 0);
  EXPECT_EQ(frameAfter(100), Runs{});              // still on
  EXPECT_EQ(frameAfter(166), (Runs{{138, 138}}));  // off
  EXPECT_EQ(row(138), std::vector<uint8_t>(8, 0));
  // Text typed at the prompt while the cursor shows: the cell's rows, the underline kept over it.
  window.now += milliseconds(266);
  p->printAt(10, 1, "FIND", 7, 1);
  p->locate(10, 5);
  EXPECT_EQ(frameAfter(0), (Runs{{126, 139}}));
  EXPECT_EQ(row(138), std::vector<uint8_t>(8, 15));
  EXPECT_EQ(p->point(32, 138), 0);
}

TEST_F(WindowFrames, FramesAreSpacedAndWhatIsDrawnBetweenJoinsTheNext) {
  frame();
  EXPECT_EQ(frame(), Runs{});
  p->printAt(1, 1, "a", 15, 1);
  EXPECT_EQ(frameAfter(0), (Runs{{0, 13}}));  // after a quiet spell a change goes at once
  p->printAt(25, 1, "b", 15, 1);
  EXPECT_EQ(frameAfter(5), Runs{});
  p->printAt(13, 1, "c", 15, 1);
  EXPECT_EQ(frameAfter(5), Runs{});
  EXPECT_EQ(frameAfter(7), (Runs{{168, 181}, {336, 349}}));
}

// Whatever is drawn, the picture the window builds from the rows it was sent is the page.
TEST_F(WindowFrames, TheRowsSentRebuildThePage) {
  auto shows = [this](const char* what) {
    frame();
    EXPECT_EQ(window.picture, p->pagePixels(p->visiblePage())) << what;
  };
  shows("start");
  p->fillBox(100, 40, 300, 90, 4);
  shows("filled box");
  p->circle(320, 200, 60, 11);
  p->paint(320, 200, 2, 11);
  shows("painted circle");
  p->putXor(10, 10, p->getBlock(300, 150, 400, 250));
  shows("block");
  p->locate(25, 1);
  for (int i = 0; i < 3; ++i) p->print("scrolling up", true);
  shows("scrolled");
  p->setPages(1, 0);
  p->printAt(4, 4, "on the hidden page", 14, 2);
  shows("drawn on the hidden page");
  p->setPages(1, 1);
  shows("page turned");
  size_t before = window.frames.size();
  p->setPalette(1, 9);
  shows("palette");
  ASSERT_GT(window.frames.size(), before);
  EXPECT_EQ(window.frames.back(), (Runs{{0, 349}}));  // a palette change repaints every row
  p->setPages(0, 0);
  p->clearScreen();
  shows("cleared");
}

TEST(WindowFit, EveryPageRowIsShownAndKnowsItsWindowRows) {
  for (auto [w, h] :
       {std::pair{640, 480}, {1280, 960}, {1920, 1080}, {800, 600}, {1000, 1000}, {3840, 2160}, {500, 400}}) {
    for (int pageHeight : {350, 200}) {
      WindowFit fit = fitWindow(w, h, 640, pageHeight);
      SCOPED_TRACE(std::to_string(w) + "x" + std::to_string(h) + " page " + std::to_string(pageHeight));
      EXPECT_TRUE(fit.x >= 0 && fit.y >= 0 && fit.x + fit.width <= w && fit.y + fit.height <= h);
      EXPECT_LE(std::abs(fit.width * 3 - fit.height * 4), 4);
      if (fit.across >= 1) {
        EXPECT_EQ(fit.width, fit.across * 640);
      }
      ASSERT_EQ(static_cast<int>(fit.rows.size()), fit.height);
      // A change of page row r must redraw exactly the window rows made with it.
      for (int r = 0; r < pageHeight; ++r) {
        int first = fit.height, last = -1;
        for (int j = 0; j < fit.height; ++j) {
          const WindowFit::Row& row = fit.rows[j];
          if (row.upper == r || (row.weight > 0 && row.lower == r)) {
            first = std::min(first, j);
            last = std::max(last, j);
          }
        }
        EXPECT_EQ(fit.first[r], first) << r;
        EXPECT_EQ(fit.last[r], last) << r;
        if (fit.height >= pageHeight) {
          EXPECT_LE(first, last) << "page row " << r << " is not shown";
        }
      }
    }
  }
}

// A window painted whole from one page, then only where the page rows changed, is the window
// painted whole from the changed page.
TEST(WindowFit, PaintingTheChangedRowsEqualsPaintingTheWhole) {
  const std::array<uint32_t, 3> colours = {0xFF000000u, 0xFFFF5555u, 0xFF55FFFFu};
  for (auto [w, h] : {std::pair{1280, 960}, {1920, 1080}, {500, 400}}) {
    WindowFit fit = fitWindow(w, h, 640, 350);
    std::vector<uint32_t> page(640 * 350, colours[0]);
    for (size_t i = 0; i < page.size(); ++i) page[i] = colours[i / 640 % 3];
    std::vector<uint32_t> window(static_cast<size_t>(w) * h, 0), whole(window);
    fit.draw(page.data(), 640, window.data(), w, 0, fit.height - 1);
    for (auto [first, last] : {std::pair{0, 0}, {13, 13}, {100, 140}, {349, 349}}) {
      for (int r = first; r <= last; ++r) std::fill_n(&page[r * 640 + r % 7], 9, colours[(r + 1) % 3]);
      auto [from, to] = fit.windowRows(first, last);
      fit.draw(page.data(), 640, window.data(), w, from, to);
    }
    fit.draw(page.data(), 640, whole.data(), w, 0, fit.height - 1);
    EXPECT_TRUE(window == whole) << w << "x" << h;
  }
}

}  // namespace
