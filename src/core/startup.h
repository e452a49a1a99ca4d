#pragma once
// Start-up: from nothing to the first pass of the main loop.

#include <string>

struct Station;

// Runs start-up with the DOS-style command tail ("/B", "/XXX") and enters the main loop.
void startUp(Station& st, const std::string& commandTail);
// The start-up steps up to (not including) the main loop; tests and benchmarks use it.
void startStation(Station& st, const std::string& commandTail);
// The display probe of start-up: the best mode the display offers, its rows and pages.
void probeDisplay(Station& st);
void initDefaults(Station& st, const std::string& commandTail);
void setTextRows(Station& st);
void updateTimeStamps(Station& st);
