#pragma once
// Writing map files and map lists in the station's text formats (lines ended by CR LF).
//
// A map file: eight header lines (origin latitude, origin longitude west positive, vector units
// per degree, four numbers the station does not use, and the body form "Plain" or "Compressed"),
// then the vector records, then the label section. A record is a point X,Y in units from the
// origin (X east, Y south); X = 0 marks the start of a polyline and is followed by the polyline's
// colour line. The label section starts with the marker 0,-1 and its colour line.
//
// Invariants: a written map never holds more than 3000 records (markers included) nor more than
// 199 labels; no point record has X = 0 (it would read as a marker); every value fits 16 bits.

#include <cstdint>
#include <string>
#include <vector>

#include "mapmaker/geometry.h"
#include "mapmaker/labels.h"

constexpr int maxMapRecords = 3000;
constexpr int maxMapLabels = 199;

struct MapRecord {
  int x = 0;  // 0 for a polyline marker
  int y = 0;  // the colour code for a marker
};

struct MapFile {
  double originLat = 0;
  double originLon = 0;
  double unitsPerDegree = 1;
  double range = 0;
  std::vector<MapRecord> records;
  std::vector<MapLabel> labels;
  std::string description;  // free text of header line 7
};

// The units per degree a frame's box can hold in 16-bit records, rounded down to two figures.
double unitsPerDegreeFor(const MapFrame& f);
// Turns simplified lines into records relative to an origin.
std::vector<MapRecord> toRecords(const MapFrame& f, const std::vector<FrameLine>& lines, double originLat,
                                 double originLon, double unitsPerDegree);
std::string mapFileText(const MapFile& map, bool compressed);
// The three characters of a compressed point record; empty when X or Y is out of the compressed
// range (X 0 .. 3600, Y 0 .. 1800).
std::string compressedPoint(int x, int y);
// The origin, resolution and records of a map in compressed form: the origin is put at the
// north-west corner of the box so every point has X and Y of 0 or more.
MapFile compressedLayout(const MapFrame& f, const std::vector<FrameLine>& lines);

struct MapListEntryText {
  std::string fileName;
  double lat = 0;
  double lon = 0;
  double range = 0;
  std::string title;
};

struct MapListHeader {
  double lat = 0;
  double lon = 0;
  double scale = 0;
  bool isDefault = false;
  std::string title;
  std::vector<std::string> comments;  // lines skipped by the station before "* BEGIN *"
};

// The map list with its entries ordered from the largest range to the smallest.
std::string mapListText(const MapListHeader& header, std::vector<MapListEntryText> entries);
std::string numberText(double value, int decimals);
bool writeTextFile(const std::string& path, const std::string& text, std::string& error);
