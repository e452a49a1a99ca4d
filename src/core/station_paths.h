#pragma once
// Where the station directory is: the one asked for, the current directory when it holds SYSTEM/,
// or a per-user directory made from the shipped station directory on the first run.

#include <string>

// The directory tarn ships with (data/station of the source tree).
std::string shippedStationDir();
// The station directory to use for `requested` ("" = the default). A directory that does not exist
// yet is made as a copy of the shipped one. Returns "" and fills `error` when that fails.
std::string stationDirectory(const std::string& requested, std::string& error);
