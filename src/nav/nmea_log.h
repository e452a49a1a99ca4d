#pragma once
// The NMEA log: while it is on, every GGA sentence with a usable position and every RMC sentence
// parsed goes to "logs\NMEAhhmm.dd" (hour, minute and day of the moment it was opened) as one line:
// the 10-character callsign of its station followed by the sentence as received.

#include <string>

struct Station;

// The MODES menu's switch: opens a new log (replacing one of that name) or closes the open one,
// saying so at row 1.
void toggleNmeaLog(Station& st);
// Closes an open log (a backup being written closes it too).
void closeNmeaLog(Station& st);
void logNmeaSentence(Station& st, const std::string& callsign10, const std::string& line);
