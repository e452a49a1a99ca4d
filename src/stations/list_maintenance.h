#pragma once
// List maintenance: every insertion, deletion and reordering of the station tables goes through
// these procedures, so the parallel tables and the special indexes stay aligned with their records.
// No operation fails on a full table: record 1, the oldest, makes room. Whatever text is given is
// stored cut or blank-padded to the table's width.

#include <string>
#include <string_view>

struct Station;

// Sets lists.currentStation to the first record 0..positionCount whose columns 1-10 equal
// `callsign10`, else -1.
void findPosition(Station& st, std::string_view callsign10);
// Sets lists.currentLatest likewise in latestList.
void findLatest(Station& st, std::string_view callsign10);
// A new position record from the template at the end of the list (record 1 dropped when full);
// lists.currentStation is its index.
void addPosition(Station& st, std::string_view callsign10);
// A new latest record ("NEW", or "DXcluster user" when decode.lastEventTag is "DX") with a blank
// header and no heard counts (record 1 dropped when full); lists.currentLatest is its index.
void addLatest(Station& st, std::string_view callsign10);
// Appends to the ALL list; at its bound record 1 is dropped, and the beacon log is asked for
// (lists.beaconLogDue) when the records about to go were not written to it yet.
void appendAll(Station& st, std::string_view record);
// The commit of a decoded or entered report: lists.currentStation and loop.reportLine.
void stationRefresh(Station& st);
// Removes position record `index`; false when it was refused (an own uplink, with the message on
// the prompt row) or when `index` is not a record 1..positionCount.
bool deletePosition(Station& st, int index);
// Removes latest record lists.currentLatest with its header and heard counts.
void deleteLatest(Station& st);
// Sorts the latest and the position lists by receipt time, oldest first.
void orderLists(Station& st);
// Starts a new hour of the heard log (keeping the last 23) and marks the hour in the mail ring.
void hourTick(Station& st);
// Empties every list but the own records; the next key shows the latest list.
void zeroMemory(Station& st);
