#pragma once
// The main loop: one thread, one polling pass after another, with the 5-second housekeeping.

#include <string>

struct Station;

void mainLoop(Station& st);      // never returns (EndProgram ends the program)
void mainLoopPass(Station& st);  // one pass
void housekeeping(Station& st);
void receiveTncLines(Station& st);
void showChannelLoad(Station& st);
// The notices shown after each key command: the NETCON caution and the NEW BULLETIN alert.
void afterCommandNotices(Station& st);
