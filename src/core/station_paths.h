#pragma once
// Where the station directory is: the one asked for, the current directory when it holds SYSTEM/,
// or a per-user directory made from the shipped station directory on the first run. A station
// directory made here holds the shipped maps, map lists, TNC command files and help texts but no
// configuration, so the new station asks its first-time questions.

#include <string>

// The directory of shipped data (holding station/ and demo/), found from where the program itself
// is: share/tarn beside the installed bin/, or data/ beside the program in the build tree. "" when
// neither is there.
std::string shippedDataDir();
// The station directory tarn ships with: shippedDataDir() + "/station".
std::string shippedStationDir();
// The station directory to use for `requested` ("" = the default). A directory that does not exist
// yet, or is empty, is filled from the shipped one. Returns "" and fills `error` when that fails.
std::string stationDirectory(const std::string& requested, std::string& error);
