#pragma once
// Readers of the geographic sources a map is built from. Each returns polylines in geographic
// positions (longitude west positive) with the colour code the caller gives, restricted to what
// can reach the map's box; a source that cannot be read gives an error text, never a partial
// result presented as whole.

#include <set>
#include <string>
#include <vector>

#include "mapmaker/geometry.h"

struct SourceResult {
  std::vector<GeoLine> lines;
  std::string error;  // empty when the source was read
};

// GSHHG, the binned netCDF files GMT ships: shorelines ("binned_GSHHS_*.nc", levels 1 coast,
// 2 lakes, 3 islands in lakes, 4 ponds, 6 the Antarctic grounding line), borders ("binned_border_*.nc", 1 national, 2
// internal, 3 maritime) and rivers ("binned_river_*.nc", 1 double-lined ... 11 canals).
SourceResult readGshhg(const std::string& path, const MapFrame& frame, const std::set<int>& levels, int code);

// How arcs of a TopoJSON object are chosen: all of them, those on the outline of the whole
// object (used by one geometry), those between two geometries, or those between two geometries
// whose ids begin with the same `idPrefix` characters (county lines inside one state).
enum class ArcChoice { all, outer, inner, innerSamePrefix };

struct TopoLayer {
  std::string path;
  std::string object;
  ArcChoice choice = ArcChoice::all;
  int idPrefix = 0;
  int code = 0;
};

SourceResult readTopoJson(const TopoLayer& layer, const MapFrame& frame);
SourceResult readTopoJsonText(const std::string& text, const TopoLayer& layer, const MapFrame& frame);
// Every line and polygon ring of a GeoJSON file (longitudes east positive, as GIS programs write
// them); a feature property "code" (or "colour"/"color") of 1..15 overrides the layer's code.
SourceResult readGeoJson(const std::string& path, int code, const MapFrame& frame);
SourceResult readGeoJsonText(const std::string& text, int code, const MapFrame& frame);

// One area of a TopoJSON object with the square that holds it (for one map per state).
struct FittedArea {
  std::string id;
  std::string name;
  double lat = 0;
  double lon = 0;
  double range = 0;
};
std::vector<FittedArea> fitTopoJsonAreas(const std::string& path, const std::string& object, std::string& error);
std::vector<FittedArea> fitTopoJsonAreasText(const std::string& text, const std::string& object, std::string& error);

// The outline of one area of a TopoJSON object (a state), for telling whether a place lies in it.
struct AreaOutline {
  std::string id;
  std::string name;
  std::vector<std::vector<GeoPoint>> rings;
  double south = 90, north = -90;
  double refLon = 0;               // longitudes below are measured from this one
  double minD = 360, maxD = -360;  // degrees west of refLon
};
std::vector<AreaOutline> readTopoJsonAreas(const std::string& path, const std::string& object, std::string& error);
std::vector<AreaOutline> readTopoJsonAreasText(const std::string& text, const std::string& object, std::string& error);
bool insideArea(const AreaOutline& area, double lat, double lon);

// Points of a grid inside the areas of a TopoJSON object: latitudes every `step` degrees and
// longitudes about as far apart on the ground, with the id of the area holding each.
struct GridPoint {
  std::string id;
  double lat = 0;
  double lon = 0;  // west positive
};
std::vector<GridPoint> gridTopoJsonAreas(const std::string& path, const std::string& object, double step,
                                         std::string& error);
