#pragma once
// The four lines of state around the map and list screens: the countdown line (row 1), the mode
// word under it, the settings line and the controls line at the bottom, and the screen saver.
//
// The lines keep no state of their own: each call redraws them from the program state, so a switch
// shows in upper case when on and in lower case when off the moment the line is next drawn.

#include <string>

struct Station;

// The countdown cell of `seconds` to a transmission: up to two digits, "4m", or ">9".
std::string countdownCell(double seconds);
// The mode word of the line under the countdowns ("" when no mode applies).
std::string modeWord(const Station& st);
// The texts of the two bottom lines, as drawn.
std::string settingsLineText(const Station& st);
std::string controlsLineText(Station& st);

void drawCountdownLine(Station& st);
void drawSettingsLine(Station& st);
void drawControlsLine(Station& st);
// The port-trouble cell on row 1 ("COM1: not opened: no such device"), drawn over the clock and
// the countdowns while it shows: from the moment a port fails until it opens or comes back, or
// until the next key.
bool portNoticeShowing(Station& st);
void drawPortNotice(Station& st);
// Takes the port notice off the status line once its port is back (the countdown line is redrawn).
void erasePortNotice(Station& st);
// Blanks the screen after 300 s without a key; answers whether it did.
bool screenSaver(Station& st);
