// Local map sets from an OpenStreetMap extract and TIGER/Line shapefiles the tests write
// themselves: the nested maps and their list, roads by class in the road codes, and every vector
// where its source put it.
#include <gtest/gtest.h>
#include <shapefil.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <osmium/builder/attr.hpp>
#include <osmium/io/pbf_output.hpp>
#include <osmium/io/writer.hpp>
#include <sstream>

#include "mapmaker/commands.h"
#include "mapmaker/local_sources.h"
#include "text_lines.h"

namespace fs = std::filesystem;

namespace {

struct Dir {
  fs::path path;
  Dir() {
    std::string pattern = (fs::temp_directory_path() / "mapmaker-local-XXXXXX").string();
    // mkdtemp replaces the X characters in place, so it needs a writable buffer, and it creates
    // the directory under a name not yet in use. Tests running at the same time therefore do not
    // share files.
    path = mkdtemp(pattern.data());
  }
  ~Dir() {
    // Taking the error code keeps remove_all from throwing on a failed removal, since an exception
    // leaving a destructor would end the whole test program.
    std::error_code ignored;
    fs::remove_all(path, ignored);
  }
};

// Around Annapolis (38.98 N, 76.49 W): a motorway running east-west through the centre, a
// residential street just north of it, a river to the south, a footpath no map carries, the city
// as a place and a locality that is no town.
void writeOsm(const std::string& path) {
  using namespace osmium::builder::attr;
  osmium::memory::Buffer buffer{4096, osmium::memory::Buffer::auto_grow::yes};
  auto node = [&](int64_t id, double lat, double lonWest) {
    // osmium's Location takes longitude first and counts east as positive, so the west-positive
    // value changes sign here.
    osmium::builder::add_node(buffer, _id(id), _version(1), _location(osmium::Location{-lonWest, lat}));
  };
  // Ways hold node ids and no positions of their own, so the nodes are written first and a reader
  // knows each place by the time a way refers to it.
  node(1, 38.98, 76.60);
  node(2, 38.98, 76.49);
  node(3, 38.98, 76.38);
  node(4, 38.99, 76.50);
  node(5, 38.99, 76.48);
  node(6, 38.90, 76.60);
  node(7, 38.90, 76.40);
  node(8, 38.985, 76.495);
  node(9, 38.985, 76.485);
  osmium::builder::add_node(buffer, _id(20), _version(1), _location(osmium::Location{-76.49, 38.978}),
                            _tag("place", "city"), _tag("name", "Annapolis"), _tag("capital", "4"));
  osmium::builder::add_node(buffer, _id(21), _version(1), _location(osmium::Location{-76.47, 38.95}),
                            _tag("place", "locality"), _tag("name", "Old Field"));
  osmium::builder::add_way(buffer, _id(10), _version(1), _nodes({1, 2, 3}), _tag("highway", "motorway"));
  osmium::builder::add_way(buffer, _id(11), _version(1), _nodes({4, 5}), _tag("highway", "residential"));
  osmium::builder::add_way(buffer, _id(12), _version(1), _nodes({6, 7}), _tag("waterway", "river"));
  osmium::builder::add_way(buffer, _id(13), _version(1), _nodes({8, 9}), _tag("highway", "footway"));
  osmium::io::Header header;
  // The writer picks its format from the file name's ending, so the path has to end in .osm.pbf to
  // get that format.
  osmium::io::Writer writer{path, header, osmium::io::overwrite::allow};
  writer(std::move(buffer));
  // Closing explicitly writes out what is still buffered and lets a write error surface as an
  // exception, which the destructor would swallow.
  writer.close();
}

// A TIGER/Line roads file: a primary road north-south through the centre (MTFCC S1200) and a
// walkway (S1710) that is left out.
void writeTigerRoads(const std::string& base) {
  // Both files are made from the same base name, and a shape and its attributes are tied together
  // by record number alone.
  SHPHandle shp = SHPCreate(base.c_str(), SHPT_ARC);
  DBFHandle dbf = DBFCreate(base.c_str());
  int field = DBFAddField(dbf, "MTFCC", FTString, 5, 0);
  auto road = [&](double lat1, double lat2, double lonWest, const char* mtfcc) {
    double x[] = {-lonWest, -lonWest}, y[] = {lat1, lat2};
    SHPObject* o = SHPCreateSimpleObject(SHPT_ARC, 2, x, y, nullptr);
    // An index of -1 appends the shape, and the number returned is used for the attribute row so
    // that the two files stay in step.
    int id = SHPWriteObject(shp, -1, o);
    SHPDestroyObject(o);
    DBFWriteStringAttribute(dbf, id, field, mtfcc);
  };
  road(38.80, 39.10, 76.49, "S1200");
  road(38.95, 39.00, 76.45, "S1710");
  // Closing completes the file headers, so both files must be closed before a command reads them.
  SHPClose(shp);
  DBFClose(dbf);
}

struct Polyline {
  int code = 0;
  std::vector<std::pair<double, double>> points;  // lat, lon west positive
};

// The polylines of a plain map file with each record turned back into a position, as the
// station reads it.
std::vector<Polyline> readMap(const fs::path& path) {
  std::vector<std::string> lines = readLines(path.string());
  std::vector<Polyline> out;
  // The lines of the map start after an eight-line header, so anything shorter yields no
  // polylines, and callers see an empty list.
  if (lines.size() < 8) return out;
  double originLat = std::stod(lines[0]), originLon = std::stod(lines[1]), units = std::stod(lines[2]);
  for (size_t i = 8; i < lines.size(); ++i) {
    if (lines[i] == "0,-1") break;
    if (lines[i] == "0,0") {
      // A "0,0" record starts a new polyline, and the line after it holds the code. The index is
      // advanced here so that the code is not read as a point.
      out.push_back({std::stoi(lines[++i]), {}});
      continue;
    }
    // stoi stops at the comma, so the whole line can be passed to read x.
    int x = std::stoi(lines[i]), y = std::stoi(lines[i].substr(lines[i].find(',') + 1));
    // x grows eastward and y southward from the origin, so both are subtracted: with an origin of
    // 40 and 100 units to a degree, a y of 50 is latitude 39.5. Points before the first "0,0" have
    // no polyline to join and are dropped.
    if (!out.empty()) out.back().points.push_back({originLat - y / units, originLon - x / units});
  }
  return out;
}

// Whether some polyline of `code` passes within `nm` nautical miles of the position.
bool passesNear(const std::vector<Polyline>& map, int code, double lat, double lon, double nm) {
  for (const auto& p : map) {
    if (p.code != code) continue;
    for (size_t k = 1; k < p.points.size(); ++k) {
      auto [la1, lo1] = p.points[k - 1];
      auto [la2, lo2] = p.points[k];
      // The position becomes the origin of a flat plane in nautical miles, with 60 to a degree and
      // longitudes narrowed by the cosine of the latitude. That is accurate enough over the short
      // distances tested here.
      double c = std::cos(lat / 57.29578);
      double ax = (lo1 - lon) * 60 * c, ay = (la1 - lat) * 60, bx = (lo2 - lon) * 60 * c, by = (la2 - lat) * 60;
      double dx = bx - ax, dy = by - ay, len2 = dx * dx + dy * dy;
      // t is the nearest point's share of the way along the segment, held between the two ends,
      // and 0 for a segment of no length. For the motorway between 76.49 and 76.38, the position
      // 76.47 gives 0.02 / 0.11, about 0.18.
      double t = len2 > 0 ? std::clamp(-(ax * dx + ay * dy) / len2, 0.0, 1.0) : 0;
      if (std::hypot(ax + t * dx, ay + t * dy) <= nm) return true;
    }
  }
  return false;
}

bool hasCode(const std::vector<Polyline>& map, int code) {
  for (const auto& p : map)
    if (p.code == code) return true;
  return false;
}

}  // namespace

TEST(MapmakerLocal, OsmPlacesBecomeLabelPlaces) {
  // One Place serves all the calls, so the values expected below must be set afresh each time: the
  // village has to replace the town's 16500 with its own 1000.
  Place p;
  EXPECT_TRUE(osmPlace("town", "Easton", "16500", nullptr, p));
  EXPECT_EQ(p.population, 16500);
  EXPECT_TRUE(osmPlace("village", "Oxford", nullptr, "yes", p));
  EXPECT_EQ(p.population, 1000) << "a village of unknown size";
  EXPECT_EQ(p.capital, 1);
  EXPECT_TRUE(osmPlace("city", "Annapolis", "about forty thousand", "4", p));
  EXPECT_EQ(p.population, 100000) << "an unreadable population";
  // The administrative level "4" gives rank 2, while a plain "yes" above gives 1.
  EXPECT_EQ(p.capital, 2);
  EXPECT_FALSE(osmPlace("locality", "Old Field", nullptr, nullptr, p));
  EXPECT_FALSE(osmPlace("town", "", nullptr, nullptr, p));
  EXPECT_FALSE(osmPlace("town", nullptr, nullptr, nullptr, p));
}

TEST(MapmakerLocal, ClassesOfOsmWaysAndTigerRoads) {
  struct Case {
    const char* highway;
    const char* waterway;
    const char* natural;
    bool taken;
    int code;
  };
  for (Case c : {Case{"motorway", nullptr, nullptr, true, 12}, Case{"trunk_link", nullptr, nullptr, true, 12},
                 Case{"primary", nullptr, nullptr, true, 4}, Case{"secondary", nullptr, nullptr, true, 4},
                 Case{"tertiary", nullptr, nullptr, true, 7}, Case{"residential", nullptr, nullptr, true, 7},
                 Case{nullptr, "stream", nullptr, true, 3}, Case{nullptr, nullptr, "coastline", true, 3},
                 Case{nullptr, nullptr, "water", true, 3}, Case{"footway", nullptr, nullptr, false, 0},
                 Case{nullptr, nullptr, "wood", false, 0}}) {
    FeatureClass k;
    ASSERT_EQ(osmClass(c.highway, c.waterway, c.natural, k), c.taken) << (c.highway ? c.highway : "-");
    // The class is read only when the feature was taken, so the code 0 in the refused rows is
    // never compared.
    if (c.taken) {
      EXPECT_EQ(featureCode(k), c.code) << (c.highway ? c.highway : "-");
    }
  }
  FeatureClass k;
  EXPECT_TRUE(tigerRoadClass("S1100", k));
  EXPECT_EQ(featureCode(k), 12);
  EXPECT_TRUE(tigerRoadClass("S1400", k));
  EXPECT_EQ(featureCode(k), 7);
  EXPECT_FALSE(tigerRoadClass("S1710", k));
}

// One command makes the nested set from 16 miles down to 2: every map in the list, the roads in
// the road codes where the sources put them, residential streets only on the closest map, and the
// wider maps of the list it was given above them.
TEST(MapmakerLocal, NestedMapsWithRoadsWhereTheSourcesPutThem) {
  Dir d;
  std::string osm = (d.path / "area.osm.pbf").string();
  // The writer needs the base name without an ending, as it makes several files from it. The
  // command below is given the .shp file.
  std::string tiger = (d.path / "tl_roads").string();
  writeOsm(osm);
  writeTigerRoads(tiger);
  std::ofstream(d.path / "MAPLIST.USA") << "39\n96\n1024\n0\n* BEGIN *\nUSA.MAP,39,96,1200, United States\n"
                                        << "MD.MAP,38.82,77.269,116, Maryland\nDC.MAP,38.9,77.03,9, Washington DC\n";
  fs::create_directories(d.path / "MAPS");
  Mapmaker mm;
  mm.outputDir = d.path.string();
  std::ostringstream log;
  ASSERT_TRUE(runCommand(mm,
                         {"local", "--centre", "38.98,76.49", "--range", "16", "--osm", osm, "--tiger", tiger + ".shp",
                          "--base", "MAPLIST.USA", "--no-gshhg"},
                         log))
      << log.str();
  ASSERT_TRUE(writeLists(mm, log)) << log.str();
  // The four are the motorway, the residential street, the river and the TIGER primary road; the
  // footway and the walkway are refused. The one place is Annapolis, since a locality gives no
  // label.
  EXPECT_NE(log.str().find("local: 4 maps from 4 roads and waters and 1 places in "), std::string::npos) << log.str();
  auto lines = readLines((d.path / "MAPS/LOC16.MAP").string());
  EXPECT_NE(std::find(lines.begin(), lines.end(), "Annapolis,38.978,76.49,16"), lines.end()) << "the city is named";

  std::ifstream listFile(d.path / "MAPLIST.LOC");
  std::stringstream list;
  list << listFile.rdbuf();
  EXPECT_NE(list.str().find("USA.MAP,39,96,1200"), std::string::npos);
  EXPECT_NE(list.str().find("MD.MAP,38.82,77.269,116"), std::string::npos);
  // At 9 miles DC.MAP is within the range of 16 that the new maps cover, while the maps at 116 and
  // 1200 miles are wider and stay.
  EXPECT_EQ(list.str().find("DC.MAP"), std::string::npos) << "the base list's maps within the range are left out";
  size_t at = list.str().find("* BEGIN *");
  ASSERT_NE(at, std::string::npos);
  // The wider map has to stand before the closer one in the list.
  EXPECT_LT(list.str().find("LOC16.MAP,38.98,76.49,16"), list.str().find("LOC2.MAP,38.98,76.49,2"));

  for (const char* name : {"LOC16.MAP", "LOC8.MAP", "LOC4.MAP", "LOC2.MAP"}) {
    auto map = readMap(d.path / "MAPS" / name);
    ASSERT_FALSE(map.empty()) << name;
    // The position lies between two nodes of the motorway, so the line itself must pass there, not
    // just one of its ends.
    EXPECT_TRUE(passesNear(map, 12, 38.98, 76.47, 0.05)) << name << ": the motorway";
    EXPECT_TRUE(passesNear(map, 4, 38.97, 76.49, 0.05)) << name << ": the TIGER primary road";
    // The footway is 0.3 nautical miles south of the residential street, which also has code 7 and
    // is drawn on the closest maps. The radius of 0.15 keeps that street from being mistaken for
    // it.
    EXPECT_FALSE(passesNear(map, 7, 38.985, 76.49, 0.15)) << name << ": no footway";
    EXPECT_FALSE(passesNear(map, 7, 38.97, 76.45, 0.15)) << name << ": no walkway";
  }
  EXPECT_TRUE(passesNear(readMap(d.path / "MAPS/LOC16.MAP"), 3, 38.90, 76.5, 0.05)) << "the river";
  EXPECT_TRUE(hasCode(readMap(d.path / "MAPS/LOC4.MAP"), 7)) << "residential streets on the 4-mile map";
  EXPECT_TRUE(passesNear(readMap(d.path / "MAPS/LOC2.MAP"), 7, 38.99, 76.49, 0.05));
  EXPECT_FALSE(hasCode(readMap(d.path / "MAPS/LOC8.MAP"), 7)) << "but not on the wider maps";
}

TEST(MapmakerLocal, RefusesWhatItCannotBuild) {
  Dir d;
  Mapmaker mm;
  mm.outputDir = d.path.string();
  std::ostringstream log;
  // Each command from here on has one thing wrong, starting with a missing centre, so each refusal
  // has a single cause. The log is shared and gathers the messages of them all.
  EXPECT_FALSE(runCommand(mm, {"local", "--range", "16"}, log));
  EXPECT_FALSE(runCommand(mm, {"local", "--centre", "38.98,76.49", "--range", "1"}, log));
  EXPECT_FALSE(runCommand(mm, {"local", "--centre", "38.98,76.49", "--range", "16", "--list", "LOCAL.LST"}, log));
  EXPECT_FALSE(runCommand(mm, {"local", "--centre", "38.98,76.49", "--range", "16", "--name", "TOOLONG"}, log));
  std::ofstream(d.path / "junk.osm.pbf") << "not an extract";
  EXPECT_FALSE(runCommand(
      mm, {"local", "--centre", "38.98,76.49", "--range", "16", "--osm", (d.path / "junk.osm.pbf").string()}, log));
  EXPECT_FALSE(
      runCommand(mm, {"local", "--centre", "38.98,76.49", "--range", "16", "--tiger", "/nonexistent.shp"}, log));
  EXPECT_NE(log.str().find("cannot open shapefile /nonexistent.shp"), std::string::npos) << log.str();
  // No refused command may leave a map behind, including those whose sources fail when they are
  // opened or read.
  EXPECT_FALSE(fs::exists(d.path / "MAPS" / "LOC16.MAP"));
}

// A broken or missing extract is an error, and reading one leaves no file open behind it: a
// session that tries many files must not run out of descriptors.
TEST(MapmakerLocal, BrokenExtractsAreRefusedWithoutKeepingTheFileOpen) {
  // Linux lists the open descriptors of the process in this directory. The one used for the
  // listing itself is counted too, but equally before and after, so the comparison holds.
  auto openFiles = [] { return std::distance(fs::directory_iterator("/proc/self/fd"), fs::directory_iterator{}); };
  Dir d;
  GeoBox box{38, 40, 76, 78};
  struct Case {
    const char* name;
    std::string bytes;
  };
  // The header case passes its length of 8 because the bytes contain zeros; without it the string
  // would end after the first byte.
  const Case cases[] = {{"empty.osm.pbf", ""},
                        {"short.osm.pbf", "AA"},
                        {"header.osm.pbf", std::string("\x7f\x00\x00\x00junk", 8)},
                        {"text.osm", "<osm><node"}};
  for (const Case& c : cases) {
    std::string path = (d.path / c.name).string();
    // The temporary stream is closed at the end of this statement, so it is not among the files
    // counted next.
    std::ofstream(path, std::ios::binary) << c.bytes;
    auto before = openFiles();
    // With twenty attempts, a descriptor kept open by each would raise the count by twenty.
    for (int i = 0; i < 20; ++i) EXPECT_FALSE(readOsm(path, box).error.empty()) << c.name;
    EXPECT_EQ(openFiles(), before) << c.name;
  }
  EXPECT_FALSE(readOsm((d.path / "missing.osm.pbf").string(), box).error.empty());
}
