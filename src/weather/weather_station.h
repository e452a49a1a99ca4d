#pragma once
// The own weather station on the auxiliary port: its newest data line becomes the own report's
// weather fields, and a report whose weather changed (or whose wind passed the alarm threshold)
// is sent at once instead of waiting for its turn.

#include <string>

struct Station;

// Reads the weather station's backlog and keeps its last line. A line of exactly 15 characters
// (a leading line feed dropped) is decoded into `reportLine`, a copy of the own record, from the
// symbol column on; any other line is shown on the status line and `reportLine` is the own record
// unchanged. Spends at most a few seconds however much the station floods the port.
void readWeatherStation(Station& st, std::string& reportLine);

// Makes the own position report due now when `weatherText` differs from the last station reading
// from its temperature on, or its wind speed is above the wind alarm threshold (0 switches that
// off), unless the report is due within the device's transmit period anyway. Remembers the text.
void weatherTransmitTrigger(Station& st, const std::string& weatherText);
