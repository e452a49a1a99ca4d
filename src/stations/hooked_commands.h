#pragma once
// Hooking one station and working on it: the hook under the map cursor or the list's cursor bar,
// stepping through the stations with "+" and "-", the three-line display of the station shown, the
// two hooked-command menus, centring the map on a station, following a tracked station and the
// search for the next weather station.
//
// Invariants: hookedStation is -1 or an index 0..positionCount; the own record 0 is never deleted
// from here; a record's kind changes only between "+", "*" and "_" by the operator's commands.

#include <string>

struct Station;

void hookAtCursor(Station& st);
// "+" (delta 1) or "-" (delta -1): the next or previous station becomes the cursor's station.
void stepStation(Station& st, int delta);
// The record index under the cursor bar for a list whose page starts at `pageStart`; -2 when the
// bar is outside rows 6-22.
int rowToIndex(const Station& st, int pageStart);
// The three lines about station `index` above the bottom row, and its ring on the map.
void showHooked(Station& st, int index);
// The beacon line, digipeater path and heard counts of latest-list record `latest` (blanks when
// it is -1), on the rows the hooked-station display uses; no frame.
void showBeaconLines(Station& st, int latest);
void positionCommands(Station& st);  // Enter on "POSITS"
void latestCommands(Station& st);    // Enter on "LSL", "LSH", "LSD"
void centreOnStation(Station& st);   // lists.currentStation
void zoomForSymbol(Station& st, char symbol);
// Moves the view ahead of a moving station; runs for the tracked station, or always when `forced`
// (the replay of a track).
void autotrack(Station& st, int index, float lat, float lon, bool forced = false);
void nextWeatherStation(Station& st);
// The hooked commands on a position record.
void killStation(Station& st, int index);
void uplinkStation(Station& st, int index);
void quitUplink(Station& st, int index);
