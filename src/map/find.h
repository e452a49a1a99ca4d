#pragma once
// Finding a station or a grid square: the OPERATIONS "Find" command. A call sign (or its beginning)
// is looked up in the latest and the position lists and shown where the operator is looking (its
// list page with the row framed, or the map cursor on it); a grid square in brackets re-centres
// the map on the square and draws the grid-square lattice.
//
// Invariants: the own station (index 0) is never found; map.findRow stays within 4..24; nothing is
// changed when nothing is found.

#include <string>

struct Station;

// What a find answer found (map.findResult): nothing, the latest list on LSL, LSH or LSD, the
// position list, a position on the map, a grid square, a latest-list station on the map.
constexpr int foundNothing = 0;
constexpr int foundOnLatestList = 1;
constexpr int foundOnHeardList = 2;
constexpr int foundOnDigiList = 3;
constexpr int foundOnPositionList = 4;
constexpr int foundOnMap = 5;
constexpr int foundGridSquare = 6;
constexpr int foundLatestOnMap = 7;

// Looks the answer up and sets map.findResult, map.findRow and the list pages and indexes.
void findAnswer(Station& st, const std::string& answer);
// Shows what findAnswer found on the screen it belongs to.
void showFindResult(Station& st);
// The whole command: asks "Enter CALLSIGN or [GridSquare", finds and shows.
void findStation(Station& st);
