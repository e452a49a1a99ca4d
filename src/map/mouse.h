#pragma once
// The two-button serial mouse on the auxiliary port: three-byte packets (first byte 192 or more,
// the others 128 or more) move the cursor; the left button is Enter (or picks a zoom from the zoom
// bar), the right button shows the zoom bar on the map and is Home elsewhere.

#include <string>

struct Station;

struct MouseInput {
  std::string key;  // "" none, "\r" Enter, "P", or the Home key
  int dx = 0;
  int dy = 0;
};

// Reads the packets waiting on the auxiliary port (each replaces the movement of the one before).
MouseInput readMouse(Station& st);
// The main loop's mouse step: a key goes to loop.rxLine for the dispatcher, a movement to
// moveCursor (dy reduced to its sign on the list screens).
void serviceMouse(Station& st);
// The scale factor of a zoom-bar click at cursor pixel x.
float zoomBarFactor(float x);
