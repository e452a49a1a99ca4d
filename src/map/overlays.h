#pragma once
// The reference overlays of the map: the grid-square lattice with the cursor's locator, the CAP
// search grid, range rings with the great-circle bearing and distance to the cursor, the
// perpendicular bisectors of fade DF points, and the national grid reference of the cursor.
//
// Each overlay is drawn once over the current picture and keeps no state beyond it, except the CAP
// areas, which are read from "SYSTEM\CAPGRID.dat" the first time they are needed.

#include <string>

struct Station;

// The six-character locator of a position (longitude west positive).
std::string gridLocator(double lat, double lon);
// The lattice (20 x 10 degree fields from scale 600 up, else 2 x 1 degree squares); returns the
// cursor's locator, which is also shown on row 4.
std::string drawGridSquares(Station& st);

// Reads the CAP areas; false when the file cannot be read.
bool loadCapAreas(Station& st);
void drawCapGrid(Station& st);

struct BearingRange {
  double bearing = 0;   // degrees true, 0-360
  double distance = 0;  // nautical miles
};
// The great-circle bearing and distance from (lat1, lon1) to (lat2, lon2), west positive.
BearingRange greatCircle(double lat1, double lon1, double lat2, double lon2);
void drawRangeRings(Station& st);

void drawFadeBisectors(Station& st);

struct GridReference {
  long easting = 0;   // units of 100 m
  long northing = 0;  // units of 100 m
};
// Easting and northing on the national grid (transverse Mercator on the Airy 1830 ellipsoid).
GridReference nationalGrid(double lat, double lon);
// " NGR " + the two square letters + the easting and northing within the square (three digits each).
std::string ngrText(const GridReference& ref);
// The national grid row of the cursor read-out: written inside the grid's bounds, cleared outside.
void NGR(Station& st, float lat, float lon);
