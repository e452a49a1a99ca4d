#pragma once
// The sources of a local map set that a user downloads for an area: OpenStreetMap extracts
// (.osm.pbf or .osm, read with libosmium) and US Census TIGER/Line shapefiles (read with shapelib).
// Each feature is sorted into a class; the class decides the colour code it is drawn in and the
// widest map of the set that still carries it, so the big roads are on every map and the streets
// only on the closest ones.
//
// Invariants: positions are decimal degrees, longitude west positive; a feature outside the area
// asked for is not kept; a source that cannot be read gives an error text and no features.

#include <string>
#include <vector>

#include "mapmaker/geometry.h"
#include "mapmaker/labels.h"

// What a road or water feature is; the order runs from the most to the least important.
enum class FeatureClass { motorway, trunk, primary, secondary, tertiary, residential, water, coast, boundary };

// Colour codes: roads in the three road codes the FEATURES "R" switch acts on, water in the
// water code, boundaries (county subdivisions) dashed like county lines.
int featureCode(FeatureClass c);
// The widest map range (nautical miles) whose map still carries this class.
double widestRangeFor(FeatureClass c);

struct LocalFeature {
  FeatureClass kind = FeatureClass::residential;
  std::vector<GeoPoint> points;
};

struct LocalSource {
  std::vector<LocalFeature> features;
  std::vector<Place> places;  // named places for the labels
  std::string error;          // empty when the source was read
};

// The box a local map set covers: latitudes south..north, longitudes (west positive) east..west.
struct GeoBox {
  double south = 0, north = 0, east = 0, west = 0;
  bool holds(const GeoPoint& p) const { return p.lat >= south && p.lat <= north && p.lon >= east && p.lon <= west; }
};

// The OpenStreetMap class of a way from its tags; false when the way is none of them.
bool osmClass(const char* highway, const char* waterway, const char* natural, FeatureClass& out);
// A named OpenStreetMap place node (place=city, town, village, hamlet or suburb) as a label place:
// its population tag, or a size typical of its kind when it has none; capital=yes or 2 is a
// national capital, 4 a state capital. False for other nodes.
bool osmPlace(const char* place, const char* name, const char* population, const char* capital, Place& out);
// Roads, waterways, water areas, the coastline and the named places of an OpenStreetMap file
// (.osm.pbf, .osm).
LocalSource readOsm(const std::string& path, const GeoBox& box);
// The TIGER/Line class of a road from its MAF/TIGER feature class code (MTFCC).
bool tigerRoadClass(const std::string& mtfcc, FeatureClass& out);
// The lines of a TIGER/Line shapefile: roads (an MTFCC field) by class, and the outlines of
// areas (county subdivisions, places) as boundaries.
LocalSource readTigerShapefile(const std::string& path, const GeoBox& box);
