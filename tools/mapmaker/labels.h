#pragma once
// Places and the labels chosen from them. A map holds at most 199 labels; each label carries the
// largest view scale at which it is shown, so the biggest places are named on the widest views
// and smaller towns appear as the view closes in, without two labels covering each other at any
// scale they share.

#include <string>
#include <vector>

#include "mapmaker/geometry.h"

struct Place {
  std::string name;
  double lat = 0;
  double lon = 0;         // west positive
  double population = 0;  // 0 when not known
  int capital = 0;        // 0 none, 1 national capital, 2 state or provincial capital
};

struct MapLabel {
  std::string text;  // at most 12 characters
  double lat = 0;
  double lon = 0;
  double maxScale = 0;
};

constexpr int labelTextWidth = 12;

// Reads a CSV of places: name, latitude, longitude (east positive, as GIS programs write it),
// population, capital. A first line that does not hold a number in its latitude column is taken
// as the column titles. Lines that do not parse are counted in `skipped`.
std::vector<Place> readPlacesCsv(const std::string& path, std::string& error, int& skipped);

// A place name cut to the 12 characters of a label, with the usual abbreviations first.
std::string labelText(const std::string& name);

// Places of unknown population are most likely small towns: they are named only on views of
// about a county (this scale) or closer.
constexpr double unknownSizeTopScale = 16;

struct LabelChoice {
  double topScale = 0;     // the widest view at which labels of this map are shown
  double bottomScale = 0;  // the closest view considered
  int maxLabels = 199;
  double minPopulation = 0;  // places of known population below this are left out
};

// Chooses the labels of one map from the places inside its box, by rank (capitals first, then
// population): each place gets the largest scale, a power of two between bottomScale and
// topScale, at which its text clears every label already chosen. The same name near a label
// already chosen is the same place and is left out.
std::vector<MapLabel> chooseLabels(const MapFrame& frame, const std::vector<Place>& places, const LabelChoice& choice);
