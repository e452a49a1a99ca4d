#pragma once
// Map files: an 8-line header (origin latitude, origin longitude, units per degree, four unused
// numbers, and "Compressed" or any other text), a body of vector records, plain or compressed, and
// an optional label section after the "0,-1" marker. Loading puts a map into one of the four slots.
//
// Invariants: whatever the file holds, a slot ends with at most mapMaxRecords records and
// mapMaxLabels labels, unitsPerDegree > 0, and every number finite.

#include <string>
#include <vector>

#include "map/map_view.h"

struct Station;

// Reads the lines of a map file into `slot` (its name and usage untouched). Point records keep
// their Y times `verticalScale`, rounded.
void readMapFile(const std::vector<std::string>& lines, MapSlot& slot, float verticalScale);
// The record (X, Y) of one compressed point line (three characters).
void decodeCompressedPoint(const std::string& line, int& x, int& y);
// The DOS name of a map file: under "MAPS\" unless the name has a drive, begins with "\" or "..".
std::string mapFilePath(const std::string& fileName);
// Loads map-list entry `entry` into the next free slot or the least used one.
void loadMap(Station& st, int entry);
