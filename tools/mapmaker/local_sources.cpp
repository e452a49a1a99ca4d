// Reading OpenStreetMap extracts (libosmium) and TIGER/Line shapefiles (shapelib) for local maps.
#include "mapmaker/local_sources.h"

#include <fcntl.h>
#include <shapefil.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <limits>
#include <osmium/handler.hpp>
#include <osmium/handler/node_locations_for_ways.hpp>
#include <osmium/index/map/flex_mem.hpp>
#include <osmium/io/pbf_input.hpp>
#include <osmium/io/xml_input.hpp>
#include <osmium/visitor.hpp>
#include <stdexcept>
#include <utility>

namespace {

// A whole file mapped into memory for reading (its descriptor closed at once), unmapped when it goes.
struct MappedFile {
  const char* data = "";
  // Stays 0 until a mapping succeeds, and the destructor unmaps only when it is above 0, so a
  // failed open or an empty file leaves nothing to release.
  size_t size = 0;
  bool open(const std::string& path) {
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return false;
    struct stat info {};
    bool ok = fstat(fd, &info) == 0;
    // mmap refuses a length of 0, so an empty file skips the mapping and still counts as opened,
    // with size 0.
    if (ok && info.st_size > 0) {
      void* at = mmap(nullptr, static_cast<size_t>(info.st_size), PROT_READ, MAP_PRIVATE, fd, 0);
      ok = at != MAP_FAILED;
      if (ok) {
        data = static_cast<const char*>(at);
        size = static_cast<size_t>(info.st_size);
      }
    }
    ::close(fd);
    return ok;
  }
  ~MappedFile() {
    if (size > 0) munmap(const_cast<char*>(data), size);
  }
};

// A tag that is absent arrives as a null pointer and matches nothing, so callers can pass tag
// lookups straight in.
bool is(const char* value, const char* wanted) { return value && std::strcmp(value, wanted) == 0; }

bool anyOf(const char* value, std::initializer_list<const char*> wanted) {
  for (const char* w : wanted)
    if (is(value, w)) return true;
  return false;
}

// One point inside the box is enough to keep a line. Callers then store the whole line, its points
// outside the box included; nothing is clipped here.
bool anyInBox(const std::vector<GeoPoint>& points, const GeoBox& box) {
  for (const auto& p : points)
    if (box.holds(p)) return true;
  return false;
}

// Receives nodes and ways from osmium::apply and adds what it keeps to the LocalSource. It holds
// only references, so the box and the result must outlive it. Ways carry usable positions only if
// the location handler has run on them first.
class WayCollector : public osmium::handler::Handler {
 public:
  WayCollector(const GeoBox& box, LocalSource& out) : box_(box), out_(out) {}

  // osmPlace decides whether the node is a place and resets the record, so the position is filled
  // in afterwards. Longitude changes sign because OpenStreetMap counts east as positive.
  void node(const osmium::Node& node) {
    const auto& tags = node.tags();
    Place p;
    if (!osmPlace(tags["place"], tags["name"], tags["population"], tags["capital"], p)) return;
    if (!node.location().valid()) return;
    p.lat = node.location().lat();
    p.lon = -node.location().lon();
    if (box_.holds({p.lat, p.lon})) out_.places.push_back(std::move(p));
  }

  void way(const osmium::Way& way) {
    const auto& tags = way.tags();
    FeatureClass kind;
    if (!osmClass(tags["highway"], tags["waterway"], tags["natural"], kind)) return;
    LocalFeature f;
    f.kind = kind;
    for (const auto& node : way.nodes()) {
      const osmium::Location& at = node.location();
      if (!at.valid()) continue;  // a node the extract cut off
      f.points.push_back({at.lat(), -at.lon()});
    }
    // A way needs two usable points to draw as a line; one left with fewer after the invalid nodes
    // are passed over is dropped.
    if (f.points.size() >= 2 && anyInBox(f.points, box_)) out_.features.push_back(std::move(f));
  }

 private:
  const GeoBox& box_;
  LocalSource& out_;
};

// Owns both shapelib handles, so each return from the reader closes whichever of them was opened.
struct ShapeFile {
  SHPHandle shp = nullptr;
  DBFHandle dbf = nullptr;
  ~ShapeFile() {
    if (shp) SHPClose(shp);
    if (dbf) DBFClose(dbf);
  }
};

// Owns one shape read from the file. Declared inside the record loop, it is freed on each pass,
// also when a `continue` leaves the pass early.
struct ShapeObject {
  SHPObject* obj = nullptr;
  ~ShapeObject() {
    if (obj) SHPDestroyObject(obj);
  }
};

// The plain, Z and M variants are treated alike because only the X and Y arrays are read.
bool isLine(int type) { return type == SHPT_ARC || type == SHPT_ARCZ || type == SHPT_ARCM; }
bool isArea(int type) { return type == SHPT_POLYGON || type == SHPT_POLYGONZ || type == SHPT_POLYGONM; }

// The parts of one shape as lines of positions.
std::vector<std::vector<GeoPoint>> shapeParts(const SHPObject& s) {
  std::vector<std::vector<GeoPoint>> parts;
  if (s.nVertices <= 0 || !s.padfX || !s.padfY) return parts;
  // A shape without a part table is taken as one part running over all its vertices.
  int count = s.nParts > 0 && s.panPartStart ? s.nParts : 1;
  for (int p = 0; p < count; ++p) {
    int begin = count == 1 ? 0 : s.panPartStart[p];
    // A part ends where the next begins, and the last at the vertex count: starts 0 and 5 with 12
    // vertices give 0 to 4 and 5 to 11.
    int end = p + 1 < count ? s.panPartStart[p + 1] : s.nVertices;
    // Part starts come from the file, so a range that is empty, reversed or beyond the vertex
    // arrays is passed over before anything is indexed with it.
    if (begin < 0 || end > s.nVertices || begin >= end) continue;
    std::vector<GeoPoint> line;
    for (int i = begin; i < end; ++i) {
      double lon = s.padfX[i], lat = s.padfY[i];
      // Drops values that cannot be degrees, such as NaN or coordinates in metres from a projected
      // file.
      if (std::isfinite(lat) && std::isfinite(lon) && std::fabs(lat) <= 90 && std::fabs(lon) <= 180)
        line.push_back({lat, -lon});
    }
    if (line.size() >= 2) parts.push_back(std::move(line));
  }
  return parts;
}

}  // namespace

int featureCode(FeatureClass c) {
  switch (c) {
    case FeatureClass::motorway:
    case FeatureClass::trunk:
      return 12;
    case FeatureClass::primary:
    case FeatureClass::secondary:
      return 4;
    case FeatureClass::tertiary:
    case FeatureClass::residential:
      return 7;
    case FeatureClass::water:
    case FeatureClass::coast:
      return 3;
    case FeatureClass::boundary:
      return 8;
  }
  return 7;
}

// Motorways, trunk roads, water and coast fall to the default and get infinity, so no map is too
// wide for them.
double widestRangeFor(FeatureClass c) {
  switch (c) {
    case FeatureClass::primary:
      return 64;
    case FeatureClass::secondary:
    case FeatureClass::boundary:
      return 32;
    case FeatureClass::tertiary:
      return 16;
    case FeatureClass::residential:
      return 4;
    default:
      return std::numeric_limits<double>::infinity();
  }
}

// The tests run in order and the first match wins, so a way tagged both as a road and as a
// waterway becomes a road. `out` is written only when the result is true.
bool osmClass(const char* highway, const char* waterway, const char* natural, FeatureClass& out) {
  if (anyOf(highway, {"motorway", "motorway_link"})) return out = FeatureClass::motorway, true;
  if (anyOf(highway, {"trunk", "trunk_link"})) return out = FeatureClass::trunk, true;
  if (anyOf(highway, {"primary", "primary_link"})) return out = FeatureClass::primary, true;
  if (anyOf(highway, {"secondary", "secondary_link"})) return out = FeatureClass::secondary, true;
  if (anyOf(highway, {"tertiary", "tertiary_link"})) return out = FeatureClass::tertiary, true;
  if (anyOf(highway, {"residential", "unclassified", "living_street"})) return out = FeatureClass::residential, true;
  if (anyOf(waterway, {"river", "canal", "stream"}) || is(natural, "water")) return out = FeatureClass::water, true;
  if (is(natural, "coastline")) return out = FeatureClass::coast, true;
  return false;
}

bool osmPlace(const char* place, const char* name, const char* population, const char* capital, Place& out) {
  static const std::pair<const char*, double> typical[] = {
      {"city", 100000}, {"town", 10000}, {"suburb", 5000}, {"village", 1000}, {"hamlet", 100}};
  if (!place || !name || !*name) return false;
  // -1 marks a kind not found in the table; such nodes are refused below, before `out` is touched.
  double size = -1;
  for (const auto& [kind, people] : typical)
    if (is(place, kind)) size = people;
  if (size < 0) return false;
  out = Place{};
  out.name = name;
  if (population) {
    char* end = nullptr;
    double n = std::strtod(population, &end);
    // The tag replaces the typical size only when it starts with a positive finite number: a town
    // tagged 2500 gets 2500, while one with no tag, or with text or 0 in it, keeps 10000.
    if (end != population && std::isfinite(n) && n > 0) size = n;
  }
  out.population = size;
  out.capital = is(capital, "yes") || is(capital, "2") ? 1 : is(capital, "4") ? 2 : 0;
  return true;
}

LocalSource readOsm(const std::string& path, const GeoBox& box) {
  LocalSource result;
  try {
    using Index = osmium::index::map::FlexMem<osmium::unsigned_object_id_type, osmium::Location>;
    Index index;
    osmium::handler::NodeLocationsForWays<Index> locations{index};
    // An extract can hold ways whose nodes lie outside it. Without this call such a way would
    // raise an exception and fail the whole file; with it the location stays invalid and the
    // collector skips that node.
    locations.ignore_errors();
    WayCollector collector{box, result};
    // A PBF file is read through a mapping of it: the library's PBF reader leaves the descriptor
    // it opened itself open when the file turns out broken.
    osmium::io::File file{path};
    // Declared before the reader so that it is destroyed after it: the reader takes its input from
    // this memory while it exists.
    MappedFile mapped;
    if (file.format() == osmium::io::file_format::pbf) {
      if (!mapped.open(path)) throw std::runtime_error(std::string("cannot read: ") + std::strerror(errno));
      file = osmium::io::File{mapped.data, mapped.size, "pbf"};
    }
    // Relations are not requested, so an area described only by a relation yields no feature.
    osmium::io::Reader reader{file, osmium::osm_entity_bits::node | osmium::osm_entity_bits::way};
    // The order of the handlers matters: `locations` stores each node's position and fills in the
    // nodes of each way before `collector` sees that way.
    osmium::apply(reader, locations, collector);
    // Closing explicitly lets a late read error reach the catch below; the reader's destructor
    // would swallow it.
    reader.close();
  } catch (const std::exception& e) {
    // The collector may have added features before the failure; they are discarded so that an
    // error never comes with a partial result.
    result.features.clear();
    result.places.clear();
    result.error = path + ": " + e.what();
  }
  return result;
}

bool tigerRoadClass(const std::string& mtfcc, FeatureClass& out) {
  if (mtfcc == "S1100") return out = FeatureClass::motorway, true;
  if (mtfcc == "S1200") return out = FeatureClass::primary, true;
  if (mtfcc == "S1630") return out = FeatureClass::secondary, true;  // ramps
  if (mtfcc == "S1400") return out = FeatureClass::residential, true;
  if (!mtfcc.empty() && mtfcc[0] == 'H') return out = FeatureClass::water, true;
  return false;
}

// Record i of the .shp file is matched with row i of the .dbf table, which supplies the class
// code. A shape is classified once, then its parts are tested against the box one by one, so a
// shape can be kept in part.
LocalSource readTigerShapefile(const std::string& path, const GeoBox& box) {
  LocalSource result;
  ShapeFile file;
  file.shp = SHPOpen(path.c_str(), "rb");
  if (!file.shp) {
    result.error = "cannot open shapefile " + path;
    return result;
  }
  file.dbf = DBFOpen(path.c_str(), "rb");
  // The attribute table is optional. Without it, or without this column, the code stays empty:
  // lines are then all skipped, while areas are still kept as boundaries.
  int mtfccField = file.dbf ? DBFGetFieldIndex(file.dbf, "MTFCC") : -1;
  int count = 0, type = 0;
  SHPGetInfo(file.shp, &count, &type, nullptr, nullptr);
  int records = file.dbf ? DBFGetRecordCount(file.dbf) : 0;
  for (int i = 0; i < count; ++i) {
    ShapeObject shape;
    shape.obj = SHPReadObject(file.shp, i);
    if (!shape.obj) continue;
    std::string mtfcc;
    // The table may hold fewer rows than there are shapes, so the row number is checked before
    // reading.
    if (mtfccField >= 0 && i < records) {
      const char* v = DBFReadStringAttribute(file.dbf, i, mtfccField);
      if (v) mtfcc = v;
    }
    FeatureClass kind;
    if (isLine(shape.obj->nSHPType)) {
      if (!tigerRoadClass(mtfcc, kind)) continue;
    } else if (isArea(shape.obj->nSHPType)) {
      // Areas with an H code are water; the rest, those without a code included, are boundaries.
      kind = !mtfcc.empty() && mtfcc[0] == 'H' ? FeatureClass::water : FeatureClass::boundary;
    } else {
      continue;
    }
    for (auto& part : shapeParts(*shape.obj))
      if (anyInBox(part, box)) result.features.push_back({kind, std::move(part)});
  }
  return result;
}
