#pragma once
// State owned by the ui subsystem: the key dispatcher, its menus and the list screens it opens.
//
// Invariants: the page starts are indexes into their tables and are brought back into range by
// every drawing of a list; `showJustText` is empty while the SHOW JUST selection is off.
//
// Calls config/, files/, map/, stations/ and tnc/: every command ends in one of them.
// Called by core/ only (the main loop hands it each key).

#include <string>

struct UiState {
  // Dispatcher.
  double lastXmtTime = -1000;  // clock of the last accepted XMT command
  int fadePass = 0;            // 0..26
  int fadePoint = 0;           // 0..9

  // SHOW JUST: "" off, "DoL", "DoM", "DoW" or a symbol; the last class chosen is kept for "#"/"*".
  std::string showJustText;
  std::string showJustLast;
  bool phgCircles = false;  // power-height-gain circles on the next map redraw
  int signalPlot = 0;       // 0 off, else the signal-report plot: 'D', 'H' or 'N'
  bool netconCautionShown = false;

  // List screens: one page start per screen family, the end of the page last drawn.
  int positionPage = 0;
  int latestPage = 0;
  int dxMailPage = 0;
  int allPage = 0;
  int pageEnd = 0;
  int allNextRow = 0;      // the ALL screen's row after its last shown line, where a new DX spot is printed
  bool fullLines = false;  // the latest list at full record length (key ">")
  int barDirection = 1;    // +1 after Down, -1 after Up: Left and Right follow it

  // Stepping through stations and the weather-station search.
  int stepIndex = 0;
  int weatherSearch = 0;
  bool hookRingShown = false;  // a ring is drawn around the station shown last
  float ringX = 0;
  float ringY = 0;
};
