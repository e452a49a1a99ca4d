// Fuzz target: the readers of sources users bring (GeoJSON, TopoJSON, places CSV, OpenStreetMap
// extracts and shapefiles) and the plan words, on any bytes.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "mapmaker/commands.h"
#include "mapmaker/local_sources.h"
#include "mapmaker/sources.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string text(reinterpret_cast<const char*>(data), size);
  MapFrame frame = makeFrame(38.9, 77.0, 60);
  auto geo = readGeoJsonText(text, 3, frame);
  for (const auto& line : geo.lines) clipToBox(frame, lineToFrame(frame, line));
  for (ArcChoice choice : {ArcChoice::all, ArcChoice::innerSamePrefix}) {
    auto topo = readTopoJsonText(text, {"", "counties", choice, 2, 8}, frame);
    std::vector<FrameLine> lines;
    for (const auto& line : topo.lines)
      for (auto& piece : clipToBox(frame, lineToFrame(frame, line))) lines.push_back(piece);
    fitToBudget(joinLines(lines, 0.002), 100, 0.01, 1);
  }
  std::string error;
  fitTopoJsonAreasText(text, "counties", error);
  for (const auto& area : readTopoJsonAreasText(text, "counties", error)) insideArea(area, 38.9, 77.0);
  static const std::string csv = (std::filesystem::temp_directory_path() / "mapmaker_fuzz.csv").string();
  std::ofstream(csv, std::ios::binary) << text;
  int skipped = 0;
  auto places = readPlacesCsv(csv, error, skipped);
  chooseLabels(frame, places, {32, 1, 20, 0});
  double d;
  for (const auto& word : splitWords(text)) readDegrees(word, d);
  // The same bytes as an extract in both OpenStreetMap forms, and split in three as the .shp,
  // .shx and .dbf of a shapefile.
  GeoBox box{38, 40, 76, 78};
  static const auto dir = std::filesystem::temp_directory_path();
  for (const char* name : {"mapmaker_fuzz.osm.pbf", "mapmaker_fuzz.osm"}) {
    std::ofstream((dir / name).string(), std::ios::binary) << text;
    readOsm((dir / name).string(), box);
  }
  size_t third = text.size() / 3;
  std::ofstream((dir / "mapmaker_fuzz.shp").string(), std::ios::binary) << text.substr(0, third);
  std::ofstream((dir / "mapmaker_fuzz.shx").string(), std::ios::binary) << text.substr(third, third);
  std::ofstream((dir / "mapmaker_fuzz.dbf").string(), std::ios::binary) << text.substr(2 * third);
  readTigerShapefile((dir / "mapmaker_fuzz.shp").string(), box);
  return 0;
}
