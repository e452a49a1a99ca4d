// The serial mouse and its zoom bar.

#include "map/mouse.h"

#include <cmath>

#include "core/station_state.h"
#include "map/cursor.h"
#include "map/projection.h"

namespace {

// The explicit length 2 is needed because the leading zero byte would otherwise end the string at
// once.
const std::string homeKey = std::string("\0G", 2);

// Going through unsigned char keeps bytes of 128 and more positive. The -1 for an empty read fails
// every range test in readMouse.
int readByte(SerialPort& port) {
  std::string b = port.read(1);
  return b.empty() ? -1 : static_cast<unsigned char>(b[0]);
}

// Reads 0..255 as an 8-bit two's complement number: 127 stays 127, 128 becomes -128 and 255
// becomes -1.
int signedMove(int v) { return v > 127 ? v - 256 : v; }

void leftButton(Station& st, MouseInput& in) {
  MapState& m = st.map;
  in.key = "\r";
  m.mouseFlushPending = true;
  // An open zoom bar takes the click before the read-out test. The cursor returns to where it
  // stood when the bar opened, so choosing a zoom does not move it.
  if (m.zoomBarShown) {
    m.zoomBarShown = false;
    m.view.scale *= zoomBarFactor(m.view.cursorX);
    in.key = homeKey;
    m.view.cursorLat = m.zoomBarLat;
    m.view.cursorLon = m.zoomBarLon;
    return;
  }
  bool inReadout = m.view.cursorX < 104 && m.view.cursorY < 42 * st.screen.verticalScale;
  if (inReadout && st.screen.screenCode == ScreenCode::MAP) in.key = "P";
}

void rightButton(Station& st, MouseInput& in) {
  MapState& m = st.map;
  m.mouseFlushPending = true;
  if (st.screen.screenCode != ScreenCode::MAP) {
    in.key = homeKey;
    return;
  }
  float vs = st.screen.verticalScale;
  st.platform.printAt(st.screen.textRows / 2, 27, "ZOOM .1 .2 .5  1  2  4  8  16", st.screen.textColour,
                      st.screen.backgroundColour);
  st.platform.box(194, static_cast<int>(std::lround(154 * vs)), 448, static_cast<int>(std::lround(168 * vs)), kYellow);
  m.zoomBarShown = true;
  m.zoomBarLat = m.view.cursorLat;
  m.zoomBarLon = m.view.cursorLon;
  if (inDrawingArea(st, m.view.cursorX, m.view.cursorY)) {
    // Drawing the sprite a second time with XOR removes it from the screen.
    st.platform.putXor(static_cast<int>(std::lround(m.view.cursorX)) - 4,
                       static_cast<int>(std::lround(m.view.cursorY)) - 3, m.cursorSprite);
  }
  // The sprite is gone, so the next cursor plot must not put it back at the old place.
  m.view.cursorX = m.view.cursorY = 0;
}

}  // namespace

// Each bound is the right edge of a 24-pixel cell: x = 330 passes 320, stops at 344 and gives
// factor 1. Anything left of 224 gives 1/32.
float zoomBarFactor(float x) {
  static const float bounds[] = {224, 248, 272, 296, 320, 344, 368, 392, 416, 440};
  static const float factors[] = {1.0f / 32, 1.0f / 16, 1.0f / 8, 1.0f / 4, 1.0f / 2, 1, 2, 4, 8, 16};
  for (int i = 0; i < 10; ++i) {
    if (x <= bounds[i]) return factors[i];
  }
  return 32;
}

MouseInput readMouse(Station& st) {
  MouseInput in;
  SerialPort* port = st.ports.aux.get();
  if (!port) return in;
  MapState& m = st.map;
  // After a button, the next call throws away what has queued up, so the same press is not acted
  // on again. The loop also stops when a read returns nothing, or it could spin forever.
  if (m.mouseFlushPending) {
    while (port->waiting() > 0 && !port->read(port->waiting()).empty()) {
    }
    m.mouseFlushPending = false;
    return in;
  }
  bool left = false, right = false;
  while (port->waiting() > 2) {
    int b = readByte(*port);
    // Skips bytes until one can start a packet, which brings the reader back in step after a lost
    // byte.
    if (b < 192) continue;
    // The low six bits hold left button (32), right button (16), the top two bits of dy (8 and 4)
    // and the top two of dx (2 and 1). Bytes 195, 191, 128 give dxHigh 192, then 63 + 192 = 255,
    // so dx is -1 and dy is 0.
    int v = b - 192;
    if (v > 31) left = true, v -= 32;
    if (v > 15) right = true, v -= 16;
    int dyHigh = 0;
    if (v > 7) dyHigh = (v / 8) * 128, v -= 8;
    if (v > 3) dyHigh += (v / 4) * 64, v -= 4;
    int dxHigh = v * 64;
    int second = readByte(*port);
    if (second >= 128) in.dx = signedMove(second - 128 + dxHigh);
    int third = readByte(*port);
    if (third >= 128) in.dy = signedMove(third - 128 + dyHigh);
  }
  if (left) leftButton(st, in);
  // Left wins when both buttons were seen in the batch, and a click cancels any movement read with
  // it.
  if (!left && right) rightButton(st, in);
  if (!in.key.empty()) in.dx = in.dy = 0;
  return in;
}

void serviceMouse(Station& st) {
  MouseInput in = readMouse(st);
  if (!in.key.empty()) st.loop.rxLine = in.key;
  if (in.dx == 0 && in.dy == 0) return;
  ScreenCode code = st.screen.screenCode;
  bool listBar = onLatestList(code) || code == ScreenCode::POSITS;
  float dy = static_cast<float>(in.dy);
  if (listBar) dy = in.dy > 0 ? 1.0f : (in.dy < 0 ? -1.0f : 0.0f);
  moveCursor(st, static_cast<float>(in.dx), dy);
}
