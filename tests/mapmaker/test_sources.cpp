// Reading GSHHG netCDF, GeoJSON and TopoJSON sources.
#include <gtest/gtest.h>
#include <netcdf.h>

#include <cmath>
#include <filesystem>
#include <fstream>

#include "mapmaker/sources.h"

namespace {

// The names are fixed, so a later run overwrites the files of an earlier one, and two tests must
// not use the same name for different content.
std::string tempPath(const std::string& name) { return (std::filesystem::temp_directory_path() / name).string(); }

// The stream is a temporary that is destroyed at the end of its statement, so the text is flushed
// and the file closed before a reader gets the path.
std::string writeTemp(const std::string& name, const std::string& text) {
  std::string path = tempPath(name);
  std::ofstream(path) << text;
  return path;
}

// Expects the file in define mode and leaves it there: it steps out only to write the data, so the
// next dimension or variable can be defined straight after. The values must fill the whole
// dimension, because nc_put_var_int reads as many as the variable holds, and they must fit the
// stored type. The function returns void because the ASSERT macros need that.
void putInts(int nc, const char* name, int dim, const std::vector<int>& values, nc_type type = NC_INT) {
  int var;
  ASSERT_EQ(nc_def_var(nc, name, type, 1, &dim, &var), NC_NOERR);
  ASSERT_EQ(nc_enddef(nc), NC_NOERR);
  ASSERT_EQ(nc_put_var_int(nc, var, values.data()), NC_NOERR);
  ASSERT_EQ(nc_redef(nc), NC_NOERR);
}

// A border file of 10-degree bins with one segment of three points in the bin whose south-west
// corner is 30N 80W (bins are numbered row by row from 90N, 0E eastward), and one in another bin.
std::string makeBorderFile(bool zeroBasedLevels) {
  // Each variant has its own file name, so neither overwrites the other.
  std::string path = tempPath(zeroBasedLevels ? "mapmaker_river.nc" : "mapmaker_border.nc");
  int nc;
  // EXPECT rather than ASSERT, since this function returns a value. NC_CLOBBER replaces a file
  // left by an earlier run.
  EXPECT_EQ(nc_create(path.c_str(), NC_CLOBBER | NC_NETCDF4, &nc), NC_NOERR);
  int scalar, bins, segs, pts;
  nc_def_dim(nc, "Dimension_of_scalar", 1, &scalar);
  // 18 rows of 36 columns, 10 degrees each way, make 648 bins.
  nc_def_dim(nc, "Dimension_of_bin_arrays", 648, &bins);
  nc_def_dim(nc, "Dimension_of_segment_arrays", 2, &segs);
  nc_def_dim(nc, "Dimension_of_point_arrays", 5, &pts);
  putInts(nc, "Bin_size_in_minutes", scalar, {600});
  putInts(nc, "N_bins_in_360_longitude_range", scalar, {36});
  // A bin without segments keeps first id 0, which is also the id of a real segment, so only the
  // count tells that it is empty.
  std::vector<int> first(648, 0), count(648, 0);
  int dcBin = 5 * 36 + 28;  // row 5 holds 30N-40N, column 28 holds 280E-290E (80W-70W)
  int tokyoBin = 5 * 36 + 13;
  first[dcBin] = 0;
  count[dcBin] = 1;
  first[tokyoBin] = 1;
  count[tokyoBin] = 1;
  putInts(nc, "Id_of_first_segment_in_a_bin", bins, first);
  putInts(nc, "N_segments_in_a_bin", bins, count);
  // Segment 0 owns points 0 to 2 and segment 1 owns points 3 and 4, which uses up the five points
  // of the dimension.
  putInts(nc, "N_points_for_a_segment", segs, {3, 2});
  // The same two levels in both numberings: the first segment is level 2 counted from one, stored
  // as 2 or as 1, and the second is level 1, stored as 1 or as 0.
  putInts(nc, "Hierarchial_level_of_a_segment", segs, {zeroBasedLevels ? 1 : 2, zeroBasedLevels ? 0 : 1});
  putInts(nc, "Id_of_first_point_in_a_segment", segs, {0, 3});
  // Offsets are in 1/65535 of the bin, unsigned, in a signed 16-bit variable.
  auto offsets = [](std::vector<int> v) {
    // 58982 does not fit a signed short and is stored as -6554, the same 16 bits.
    for (int& x : v) x = x > 32767 ? x - 65536 : x;
    return v;
  };
  // 19661 / 65535 * 10 is 3.00008 degrees, so the first point lies at 283E, and 32768 gives 285E.
  // Latitude 58982 gives 9.00008, which is 39N. The rounding explains the tolerances in the test.
  putInts(nc, "Relative_longitude_from_SW_corner_of_bin", pts, offsets({19661, 19661, 32768, 0, 6554}), NC_SHORT);
  putInts(nc, "Relative_latitude_from_SW_corner_of_bin", pts, offsets({58982, 58982, 58982, 0, 6554}), NC_SHORT);
  EXPECT_EQ(nc_close(nc), NC_NOERR);
  return path;
}

TEST(MapmakerSources, GshhgBinsAndRelativePointsGivePositions) {
  std::string path = makeBorderFile(false);
  MapFrame f = makeFrame(38.9, 77.0, 120);
  auto r = readGshhg(path, f, {2}, 6);
  ASSERT_TRUE(r.error.empty()) << r.error;
  ASSERT_EQ(r.lines.size(), 1u);  // the Tokyo bin is far from the box and has another level
  const auto& l = r.lines[0];
  EXPECT_EQ(l.code, 6);
  ASSERT_EQ(l.points.size(), 3u);
  EXPECT_NEAR(l.points[0].lat, 39.0, 1e-4);
  EXPECT_NEAR(l.points[0].lon, 77.0, 1e-4);  // 280E + 3 degrees = 283E = 77W
  EXPECT_NEAR(l.points[2].lon, 75.0, 1e-3);  // 285E
  // The only level 1 segment lies in the other bin, far from this frame.
  EXPECT_TRUE(readGshhg(path, f, {1}, 6).lines.empty());
  // Longitudes count positive to the west, so -139.5 is 139.5E. The segment runs from 30N 130E to
  // 31N 131E, hundreds of miles from this centre, so finding it shows that segments are picked by
  // bin and not by the distance of their points.
  EXPECT_EQ(readGshhg(path, makeFrame(36, -139.5, 100), {1}, 6).lines.size(), 1u);
}

// The wanted segment is stored as level 1 here. Without the shift by one, a request for level 2
// would match neither stored level and return nothing.
TEST(MapmakerSources, GshhgRiverLevelsCountFromOne) {
  std::string path = makeBorderFile(true);
  auto r = readGshhg(path, makeFrame(38.9, 77.0, 120), {2}, 3);
  ASSERT_EQ(r.lines.size(), 1u);
  EXPECT_EQ(r.lines[0].code, 3);
}

TEST(MapmakerSources, GshhgReportsFilesItCannotRead) {
  EXPECT_FALSE(readGshhg("/nonexistent.nc", makeFrame(0, 0, 10), {1}, 3).error.empty());
  // The text starts with the letters of a classic netCDF file but has no valid header after them,
  // so opening it has to fail too.
  std::string notGshhg = writeTemp("mapmaker_not.nc", "CDF garbage");
  EXPECT_FALSE(readGshhg(notGshhg, makeFrame(0, 0, 10), {1}, 3).error.empty());
}

// Six features give five lines: one from the LineString, two from the MultiLineString, one from
// the polygon ring and one from the last feature, which has no properties at all. The line at 10E
// 50N is outside the frame, and a Point draws nothing. A feature's own code property wins over the
// default of 4.
TEST(MapmakerSources, GeoJsonLinesAndRingsWithTheirCodes) {
  std::string path = writeTemp("mapmaker.geojson", R"({"type":"FeatureCollection","features":[
    {"type":"Feature","properties":{"name":"Route 1"},"geometry":{"type":"LineString",
      "coordinates":[[-77.05,38.85],[-77.0,38.9],[-76.95,38.95]]}},
    {"type":"Feature","properties":{"code":12},"geometry":{"type":"MultiLineString",
      "coordinates":[[[-77.1,38.8],[-77.0,38.8]],[[-77.1,38.7],[-77.0,38.7]]]}},
    {"type":"Feature","properties":{},"geometry":{"type":"Polygon",
      "coordinates":[[[-77,38],[-76,38],[-76,39],[-77,38]]]}},
    {"type":"Feature","properties":{},"geometry":{"type":"LineString","coordinates":[[10,50],[11,51]]}},
    {"type":"Feature","properties":{},"geometry":{"type":"Point","coordinates":[-77,38.9]}},
    {"type":"Feature","geometry":{"type":"LineString","coordinates":[[-77,"x"],[-77.01,38.9],[-77.02,38.91]]}}
  ]})");
  auto r = readGeoJson(path, 4, makeFrame(38.9, 77.0, 30));
  ASSERT_TRUE(r.error.empty());
  ASSERT_EQ(r.lines.size(), 5u);
  EXPECT_EQ(r.lines[0].code, 4);
  EXPECT_DOUBLE_EQ(r.lines[0].points[0].lon, 77.05);
  EXPECT_DOUBLE_EQ(r.lines[0].points[0].lat, 38.85);
  EXPECT_EQ(r.lines[1].code, 12);
  EXPECT_EQ(r.lines[2].code, 12);
  EXPECT_EQ(r.lines[3].points.size(), 4u);
  EXPECT_EQ(r.lines[4].points.size(), 2u);  // the position that is not a number is skipped
  EXPECT_FALSE(readGeoJson(writeTemp("mapmaker_bad.geojson", "{\"type\":"), 4, makeFrame(0, 0, 1)).error.empty());
}

// Two squares side by side, 01001 and 01003 in one state and 02001 in the next: arc 0 is the
// line between the first two, arc 1 between the second and third.
const char* topology = R"({"type":"Topology",
  "transform":{"scale":[0.01,0.01],"translate":[-78,38]},
  "objects":{"counties":{"type":"GeometryCollection","geometries":[
    {"type":"Polygon","id":"01001","properties":{"name":"West"},"arcs":[[0,2]]},
    {"type":"Polygon","id":"01003","properties":{"name":"Middle"},"arcs":[[-1,1,3]]},
    {"type":"MultiPolygon","id":"02001","properties":{"name":"East"},"arcs":[[[-2,4]]]}]}},
  "arcs":[[[50,0],[0,50]],[[100,0],[0,50]],[[50,50],[-50,0],[0,-50],[50,0]],
          [[100,50],[-50,0],[0,-50],[50,0]],[[100,0],[50,0],[0,50],[-50,0]]]})";

// Arcs 0 and 1 are each used by two areas, and arcs 2, 3 and 4 by one. A negative index is an arc
// walked backwards, -1 being arc 0 and -2 arc 1, so both signs must count as the same arc.
TEST(MapmakerSources, TopoJsonArcsByHowManyAreasShareThem) {
  std::string path = writeTemp("mapmaker.topojson", topology);
  MapFrame f = makeFrame(38.25, 77.25, 60);
  auto choose = [&](ArcChoice choice, int prefix) { return readTopoJson({path, "counties", choice, prefix, 8}, f); };
  EXPECT_EQ(choose(ArcChoice::all, 0).lines.size(), 5u);
  auto inner = choose(ArcChoice::inner, 0);
  ASSERT_EQ(inner.lines.size(), 2u);
  EXPECT_DOUBLE_EQ(inner.lines[0].points[0].lon, 77.5);  // quantised 50 * 0.01 - 78 = -77.5
  // Positions after the first are steps from the one before: 0 + 50 = 50, and 50 * 0.01 + 38 =
  // 38.5.
  EXPECT_DOUBLE_EQ(inner.lines[0].points[1].lat, 38.5);
  EXPECT_EQ(choose(ArcChoice::outer, 0).lines.size(), 3u);
  // Arc 0 parts 01001 and 01003, which share the prefix 01. Arc 1 parts 01003 and 02001, so it is
  // dropped. The longitude tells them apart, since arc 1 starts at 77.0.
  auto sameState = choose(ArcChoice::innerSamePrefix, 2);
  ASSERT_EQ(sameState.lines.size(), 1u);
  EXPECT_DOUBLE_EQ(sameState.lines[0].points[0].lon, 77.5);
  EXPECT_FALSE(readTopoJson({path, "states", ArcChoice::all, 0, 6}, f).error.empty());
}

TEST(MapmakerSources, FitGivesEachAreaItsCentreAndRange) {
  std::string error;
  auto areas = fitTopoJsonAreas(writeTemp("mapmaker_fit.topojson", topology), "counties", error);
  ASSERT_TRUE(error.empty());
  ASSERT_EQ(areas.size(), 3u);
  EXPECT_EQ(areas[0].id, "01001");
  EXPECT_EQ(areas[0].name, "West");
  EXPECT_NEAR(areas[0].lat, 38.25, 1e-9);
  EXPECT_NEAR(areas[0].lon, 77.75, 1e-9);
  // Half a quarter degree of latitude is 15 nm; the range adds a margin.
  EXPECT_EQ(areas[0].range, std::ceil(15 * 1.08 + 4));
}

}  // namespace
