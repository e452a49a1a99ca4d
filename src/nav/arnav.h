#pragma once
// ARNAV navigation units: their data arrives on the TNC port framed by start-of-text, then one line
// per value, the first character naming it ("A" latitude, "B" longitude, "C" course, "D" speed,
// "@b" altitude, "W" a waypoint). The own report is built from them.

#include <string>

struct Station;

// Reads the ARNAV lines waiting on the TNC port after the framed first line `line` (whose header
// ends at column `infoStart`) and rewrites `line` as that header + the own report + "/ARNAV data".
// A waypoint line leaves `extraLine` as a position report of the waypoint, to be decoded next.
void parseArnavData(Station& st, std::string& line, int infoStart, std::string& extraLine);
