// The serial mouse: packets, buttons and the zoom bar.

#include <gtest/gtest.h>

#include <deque>

#include "map/mouse.h"
#include "map/projection.h"
#include "map_fixture.h"

namespace {

class FakePort : public SerialPort {
 public:
  std::deque<char> bytes;
  void feed(std::initializer_list<int> values) {
    for (int v : values) bytes.push_back(static_cast<char>(v));
  }
  int waiting() override { return static_cast<int>(bytes.size()); }
  std::string read(int maxBytes) override {
    std::string out;
    while (maxBytes-- > 0 && !bytes.empty()) {
      out += bytes.front();
      bytes.pop_front();
    }
    return out;
  }
  void write(std::string_view) override {}
  int modemControl() override { return 0; }
  void setModemControl(int) override {}
  std::string description() const override { return "fake"; }
};

FakePort& attachMouse(MapFixture& f) {
  auto port = std::make_unique<FakePort>();
  FakePort& ref = *port;
  f.st.ports.aux = std::move(port);
  f.st.ports.mouseOnAux = true;
  return ref;
}

}  // namespace

TEST(Mouse, TwoPacketsInOneCallGiveTheSecondMovement) {
  MapFixture f;
  FakePort& port = attachMouse(f);
  port.feed({192, 128 + 5, 128 + 3});   // right 5, down 3
  port.feed({195, 128 + 61, 128 + 7});  // high bits of x set: left 3, down 7
  MouseInput in = readMouse(f.st);
  EXPECT_EQ(in.key, "");
  EXPECT_EQ(in.dx, -3);
  EXPECT_EQ(in.dy, 7);
}

TEST(Mouse, ResynchronisesOnTheFirstByteAndNeedsThreeBytes) {
  MapFixture f;
  FakePort& port = attachMouse(f);
  port.feed({130, 5, 192 + 8, 128 + 2, 128 + 16});  // noise, then up: dy high bit 128 - 256
  MouseInput in = readMouse(f.st);
  EXPECT_EQ(in.dx, 2);
  EXPECT_EQ(in.dy, 16 + 128 - 256);
  port.feed({192, 129});  // an unfinished packet waits
  EXPECT_EQ(readMouse(f.st).dx, 0);
  EXPECT_EQ(port.waiting(), 2);
}

TEST(Mouse, LeftButtonIsEnterAndFlushesTheNextRead) {
  MapFixture f;
  FakePort& port = attachMouse(f);
  f.st.screen.screenCode = ScreenCode::MAP;
  f.st.map.view.cursorX = 320;
  f.st.map.view.cursorY = 175;
  port.feed({192 + 32, 128 + 9, 128 + 9});
  MouseInput in = readMouse(f.st);
  EXPECT_EQ(in.key, "\r");
  EXPECT_EQ(in.dx, 0);  // a button press does not move the cursor
  EXPECT_TRUE(f.st.map.mouseFlushPending);
  port.feed({192, 128 + 9, 128 + 9});
  EXPECT_EQ(readMouse(f.st).dx, 0);  // the release and whatever follows are dropped
  EXPECT_EQ(port.waiting(), 0);
  f.st.map.view.cursorX = 50;  // in the read-out corner the left button is "P"
  f.st.map.view.cursorY = 20;
  port.feed({192 + 32, 128, 128});
  EXPECT_EQ(readMouse(f.st).key, "P");
}

TEST(Mouse, RightButtonZoomBarThenLeftClickPicksTheScale) {
  MapFixture f;
  FakePort& port = attachMouse(f);
  f.st.screen.screenCode = ScreenCode::MAP;
  MapView& v = f.st.map.view;
  v.centreLat = v.cursorLat = 38;
  v.centreLon = v.cursorLon = 77;
  v.scale = 64;
  updateViewFactors(f.st);
  port.feed({192 + 16, 128, 128});
  EXPECT_EQ(readMouse(f.st).key, "");
  EXPECT_TRUE(f.st.map.zoomBarShown);
  EXPECT_EQ(f.row(12).substr(26, 29), "ZOOM .1 .2 .5  1  2  4  8  16");
  f.st.map.mouseFlushPending = false;
  v.cursorLat = 39;  // the cursor wanders to the bar, x 380: times 4
  v.cursorX = 380;
  v.cursorY = 160;
  port.feed({192 + 32, 128, 128});
  MouseInput in = readMouse(f.st);
  EXPECT_EQ(in.key, std::string("\0G", 2));  // Home: re-centre and redraw
  EXPECT_EQ(v.scale, 256);
  EXPECT_EQ(v.cursorLat, 38);  // back where the bar appeared
  EXPECT_FALSE(f.st.map.zoomBarShown);
  f.st.screen.screenCode = ScreenCode::POSITS;
  f.st.map.mouseFlushPending = false;
  port.feed({192 + 16, 128, 128});
  EXPECT_EQ(readMouse(f.st).key, std::string("\0G", 2));  // off the map the right button is Home
}

TEST(Mouse, ZoomBarBandsIncludeTheirUpperBound) {
  struct Case {
    float x, factor;
  };
  for (Case c : {Case{100, 1.0f / 32}, Case{224, 1.0f / 32}, Case{225, 1.0f / 16}, Case{320, 0.5f}, Case{321, 1},
                 Case{344, 1}, Case{345, 2}, Case{440, 16}, Case{441, 32}}) {
    EXPECT_EQ(zoomBarFactor(c.x), c.factor) << c.x;
  }
}
