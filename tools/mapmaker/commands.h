#pragma once
// The mapmaker's commands: "list" starts a map list, "map" builds one map file (and adds it to a
// list), "fit" prints the square around every area of a TopoJSON object, "define" names a set of
// options for later "map" lines (used as @NAME). A plan file holds one command per line; map
// lists are written once every command has run, their entries ordered from large to small.

#include <map>
#include <ostream>
#include <string>
#include <vector>

#include "mapmaker/map_writer.h"
#include "mapmaker/sources.h"

struct MapList {
  MapListHeader header;
  std::vector<MapListEntryText> entries;
};

struct Mapmaker {
  std::string outputDir;                                      // relative output paths start here
  std::map<std::string, std::string> variables;               // $NAME in plan lines
  std::map<std::string, std::vector<std::string>> sets;       // define NAME ...
  std::map<std::string, std::vector<Place>> placeFiles;       // read once per run
  std::map<std::string, std::vector<AreaOutline>> areaFiles;  // PATH:OBJECT, read once per run
  std::map<std::string, MapList> lists;                       // by output path
  std::vector<std::string> listOrder;
  int failures = 0;
};

// Splits a plan line into words (double quotes group words, # starts a comment).
std::vector<std::string> splitWords(const std::string& line);
// Reads a position such as 38.9N or 77.0W; plain numbers are north and west positive.
bool readDegrees(const std::string& text, double& out);
bool runCommand(Mapmaker& mm, std::vector<std::string> words, std::ostream& log);
bool runPlan(Mapmaker& mm, const std::string& path, std::ostream& log);
bool writeLists(Mapmaker& mm, std::ostream& log);
