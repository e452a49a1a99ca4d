#pragma once
// List maintenance: every insertion, deletion and reordering of the station tables goes through
// these procedures, so the parallel tables and the special indexes stay aligned with their records.

#include <string>
#include <string_view>

struct Station;

// Sets lists.currentStation to the first record 0..positionCount whose columns 1-10 equal
// `callsign10`, else -1.
void findPosition(Station& st, std::string_view callsign10);
// Sets lists.currentLatest likewise in latestList.
void findLatest(Station& st, std::string_view callsign10);
void addPosition(Station& st, std::string_view callsign10);
void addLatest(Station& st, std::string_view callsign10);
void appendAll(Station& st, std::string_view record);
// The commit of a decoded or entered report: lists.currentStation and loop.reportLine.
void stationRefresh(Station& st);
// Removes position record `index`; false when it was refused (an own uplink).
bool deletePosition(Station& st, int index);
void deleteLatest(Station& st);
void orderLists(Station& st);
void hourTick(Station& st);
void zeroMemory(Station& st);
