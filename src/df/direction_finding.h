#pragma once
// Direction finding: the own station's power-height-gain figures, its typed DF bearings and
// omnidirectional signal reports, bearings from a DF unit on the auxiliary port, and the map plot
// of every station's signal report.
//
// A bearing report has the DF symbol "\" in column 44 and, from column 52, "/" bearing "/" N R Q
// (hits, range digit, quality) and a comment saying where it came from; a PHG or DFS field takes
// columns 45-52 ("PHG" or "DFS" and four digits, then "/"). Every procedure here keeps the record at
// its width and writes only digits it has read from a number, so no answer or device byte can put
// anything else into those fields.

#include <string>

struct Station;

enum class PhgMode { Phg, Dfs };

// Asks for the power (Phg) or the relative signal strength (Dfs), the antenna height, gain and best
// direction, and writes the field into `record` (a copy of the own record the caller writes back).
void enterPhg(Station& st, PhgMode mode, std::string& record);

// INPUTS "DF-brg/sig": a bearing (true, relative to the own course with "R", magnetic with "M"),
// its quality, whether it is permanent, and a frequency; or, for an empty answer or 0, an
// omnidirectional signal report. Edits `record`, a copy of the own record the caller commits, or
// of an object's record (`ownStation` false), which leaves the own station's schedules alone.
void enterDfBearing(Station& st, std::string& record, bool ownStation = true);

// The hourly chore: a temporary typed bearing older than three hours is taken out of the own record.
void cancelTemporaryBearing(Station& st);

// Reads the bearings the DF unit sent since the last reading (a RIDGE unit or a Doppler set, as the
// set-up chose) into `reportLine`, a copy of the own record; with no bearing read it stays the own
// record. `elapsed` is the time since the previous reading: past the device's transmit period the
// own report is made due now.
void readDfUnit(Station& st, std::string& reportLine, double elapsed);

// The signal-report plot of the map redraw: every station reporting "DFS", drawn as a filled circle
// by its strength, weakest first. `mode` 'D' draws all, 'H' the stations that heard the signal,
// 'N' those that did not.
void plotSignalReports(Station& st, int mode);
