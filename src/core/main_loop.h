#pragma once
// The main loop: one thread, one polling pass after another, with the 5-second housekeeping.

#include <string>

struct Station;

void mainLoop(Station& st);      // never returns (EndProgram ends the program)
void mainLoopPass(Station& st);  // one pass
// One turn of the loop: a quit taken, a trapped pass, the tables checked, and on the virtual clock
// the passes that would find nothing skipped.
void mainLoopTurn(Station& st);
void housekeeping(Station& st);
void receiveTncLines(Station& st);
void showChannelLoad(Station& st);
// The notices shown after each key command: the NETCON caution and the NEW BULLETIN alert.
void afterCommandNotices(Station& st);
