// Reads GeoJSON files (any GIS exports them) and TopoJSON files (the US Census and Natural Earth
// atlases), through nlohmann-json. Positions in both are [longitude east positive, latitude].
#include <algorithm>
#include <cmath>
#include <fstream>
#include <functional>
#include <map>
#include <nlohmann/json.hpp>

#include "mapmaker/sources.h"

using nlohmann::json;

namespace {

// Parsing runs with exceptions switched off, so malformed text gives a discarded value that is
// tested here instead of a throw. `error` is written only on failure, which lets callers pass in a
// result's own error field.
bool loadJson(const std::string& path, json& doc, std::string& error) {
  std::ifstream in(path);
  if (!in) {
    error = "cannot open " + path;
    return false;
  }
  doc = json::parse(in, nullptr, false);
  if (doc.is_discarded()) {
    error = path + " is not JSON";
    return false;
  }
  return true;
}

// The in-memory twin of loadJson; with no path to name, its message says only what is wrong with
// the text.
bool parseText(const std::string& text, json& doc, std::string& error) {
  doc = json::parse(text, nullptr, false);
  if (doc.is_discarded()) {
    error = "not JSON";
    return false;
  }
  return true;
}

// A pair of numbers from an array such as [x, y].
bool numberPair(const json& pair, double& a, double& b) {
  // Further elements, such as a height after longitude and latitude, are ignored. `a` and `b` may
  // already be overwritten when the result is false because a number is not finite.
  if (!pair.is_array() || pair.size() < 2 || !pair[0].is_number() || !pair[1].is_number()) return false;
  a = pair[0].get<double>();
  b = pair[1].get<double>();
  return std::isfinite(a) && std::isfinite(b);
}

// Longitudes may run past a full turn because callers fold them with wrapDegrees; a latitude
// beyond a pole has no such reading and is refused.
bool validPoint(double lat, double lon) { return std::fabs(lat) <= 90 && std::fabs(lon) <= 720; }

// Swaps the file's order and flips the sign to west positive: [-75, 40] becomes lat 40, lon 75,
// and [190, 10] becomes lat 10, lon 170 after wrapping -190. `out` is left untouched on failure.
bool readPosition(const json& pos, GeoPoint& out) {
  double lon, lat;
  if (!numberPair(pos, lon, lat) || !validPoint(lat, lon)) return false;
  out.lat = lat;
  out.lon = wrapDegrees(-lon);
  return true;
}

// Keeps a line when any of its points can reach the box (the box test is cheap; the clip that
// follows does the exact work).
bool reachesBox(const MapFrame& f, const GeoLine& line) {
  double south, north, east, west;
  frameBounds(f, south, north, east, west);
  // Half a degree of slack, matched in the latitude test below. From 180 upwards every longitude
  // qualifies, since a wrapped difference cannot be larger than that.
  double halfLon = (west - east) / 2 + 0.5;
  for (const auto& p : line.points) {
    if (p.lat < south - 0.5 || p.lat > north + 0.5) continue;
    if (halfLon >= 180 || std::fabs(wrapDegrees(p.lon - f.centreLon)) <= halfLon) return true;
  }
  return false;
}

// Unreadable positions are left out and the points on either side become neighbours. A line is
// kept only if two or more points remain, as fewer have no segment to draw.
void addPositions(const json& coords, int code, const MapFrame& f, std::vector<GeoLine>& out) {
  GeoLine line;
  line.code = code;
  if (!coords.is_array()) return;
  for (const auto& pos : coords) {
    GeoPoint p;
    if (readPosition(pos, p)) line.points.push_back(p);
  }
  if (line.points.size() >= 2 && reachesBox(f, line)) out.push_back(std::move(line));
}

// Collections nest only a few levels in any real file; a deeper one is not followed.
constexpr int maxNesting = 8;

// Walks a geometry down to its position lists and adds each as a separate line, so polygon rings,
// holes included, become plain outlines. Points and unknown types match none of the branches and
// add nothing. `depth` grows only through nested collections.
void addGeometry(const json& g, int code, const MapFrame& f, std::vector<GeoLine>& out, int depth = 0) {
  if (depth > maxNesting || !g.is_object() || !g.contains("type")) return;
  const std::string type = g["type"].is_string() ? g["type"].get<std::string>() : "";
  if (type == "GeometryCollection" && g.contains("geometries") && g["geometries"].is_array()) {
    for (const auto& member : g["geometries"]) addGeometry(member, code, f, out, depth + 1);
    return;
  }
  if (!g.contains("coordinates")) return;
  const json& c = g["coordinates"];
  if (!c.is_array()) return;
  if (type == "LineString") addPositions(c, code, f, out);
  if (type == "MultiLineString" || type == "Polygon")
    for (const auto& part : c) addPositions(part, code, f, out);
  if (type == "MultiPolygon")
    for (const auto& polygon : c)
      if (polygon.is_array())
        for (const auto& ring : polygon) addPositions(ring, code, f, out);
}

// Picks the feature's own colour code, trying the keys in order and falling back to `code`. A
// value outside 1 to 15 does not end the search: with "code" 0 and "color" "12" the result is 12.
// Text that is not a number reads as 0 and is passed over, and fractions are cut, so 7.9 gives 7.
int featureCode(const json& feature, int code) {
  if (!feature.contains("properties") || !feature["properties"].is_object()) return code;
  for (const char* key : {"code", "colour", "color"}) {
    auto it = feature["properties"].find(key);
    if (it == feature["properties"].end()) continue;
    double c = it->is_number() ? it->get<double>() : it->is_string() ? std::atof(it->get<std::string>().c_str()) : 0;
    if (c >= 1 && c <= 15) return static_cast<int>(c);
  }
  return code;
}

// The arcs of a TopoJSON file as positions, the quantised delta form decoded.
std::vector<std::vector<GeoPoint>> decodeArcs(const json& topo) {
  std::vector<std::vector<GeoPoint>> arcs;
  double sx = 1, sy = 1, tx = 0, ty = 0;
  bool quantised = false;
  if (topo.contains("transform") && topo["transform"].is_object()) {
    const json& t = topo["transform"];
    if (t.contains("scale") && t.contains("translate"))
      quantised = numberPair(t["scale"], sx, sy) && numberPair(t["translate"], tx, ty);
    // A half-read transform could leave one pair set, so all four values go back to the identity
    // and the positions are taken as plain degrees.
    if (!quantised) sx = sy = 1, tx = ty = 0;
  }
  if (!topo.contains("arcs") || !topo["arcs"].is_array()) return arcs;
  for (const auto& arc : topo["arcs"]) {
    std::vector<GeoPoint> pts;
    double x = 0, y = 0;
    if (arc.is_array()) {
      for (const auto& pos : arc) {
        double a, b, lon, lat;
        if (!numberPair(pos, a, b)) continue;
        // Quantised positions are steps from the previous point, so the sums run along the arc and
        // restart for the next one. With scale 0.01 and translate [-100, 30], the steps [100, 200]
        // and [5, -10] give longitudes -99 and -98.95 and latitudes 32 and 31.9.
        if (quantised) {
          x += a;
          y += b;
          lon = x * sx + tx;
          lat = y * sy + ty;
        } else {
          lon = a;
          lat = b;
        }
        // The check comes after the sums have advanced, so dropping one out-of-range point does
        // not shift those after it.
        if (std::isfinite(lon) && std::isfinite(lat) && validPoint(lat, lon)) pts.push_back({lat, wrapDegrees(-lon)});
      }
    }
    // Pushed even when empty: geometries refer to arcs by position, and leaving one out would
    // shift every later index.
    arcs.push_back(std::move(pts));
  }
  return arcs;
}

// Calls `use(arcIndex)` for every arc reference of a geometry (a negative reference ~i is arc i
// walked backwards).
void forEachArc(const json& arcsField, const std::function<void(int)>& use, int depth = 0) {
  // Geometry types nest their arc lists to different depths, so the recursion goes down to the
  // integers whatever the type. Direction is dropped: -1 reports arc 0 and -3 reports arc 2.
  // Callers still have to check the upper bound.
  if (depth > maxNesting) return;
  if (arcsField.is_number_integer()) {
    int i = arcsField.get<int>();
    use(i < 0 ? ~i : i);
    return;
  }
  if (!arcsField.is_array()) return;
  for (const auto& member : arcsField) forEachArc(member, use, depth + 1);
}

// Without a string or integer id, the geometry's position stands in, such as "#3". Positions
// differ within one object, so two geometries without ids still count as different neighbours when
// shared arcs are sought.
std::string geometryId(const json& g, size_t index) {
  if (g.contains("id")) {
    if (g["id"].is_string()) return g["id"].get<std::string>();
    if (g["id"].is_number_integer()) return std::to_string(g["id"].get<long long>());
  }
  return "#" + std::to_string(index);
}

// The pointer refers into `topo`, which must outlive it. The contains test has to come first,
// because indexing a const json object with an absent key is undefined.
const json* topoObject(const json& topo, const std::string& name, std::string& error) {
  if (!topo.contains("objects") || !topo["objects"].is_object() || !topo["objects"].contains(name)) {
    error = "no object \"" + name + "\" in the TopoJSON file";
    return nullptr;
  }
  return &topo["objects"][name];
}

// Lets callers treat a collection and a lone geometry alike. The pointers refer into `object`, and
// their order supplies the index geometryId falls back on.
std::vector<const json*> topoGeometries(const json& object) {
  std::vector<const json*> out;
  if (object.contains("geometries") && object["geometries"].is_array()) {
    for (const auto& g : object["geometries"]) out.push_back(&g);
  } else {
    out.push_back(&object);
  }
  return out;
}

// Accepts a feature collection, a single feature or a bare geometry, tested in that order. Only
// features can override `code`. A feature whose geometry is null adds nothing, as addGeometry
// ignores what is not an object.
SourceResult geoJsonLines(const json& doc, int code, const MapFrame& frame) {
  SourceResult result;
  if (!doc.is_object()) {
    result.error = "not a GeoJSON object";
    return result;
  }
  if (doc.contains("features") && doc["features"].is_array()) {
    for (const auto& feature : doc["features"])
      if (feature.is_object() && feature.contains("geometry"))
        addGeometry(feature["geometry"], featureCode(feature, code), frame, result.lines);
  } else if (doc.contains("geometry")) {
    addGeometry(doc["geometry"], featureCode(doc, code), frame, result.lines);
  } else {
    addGeometry(doc, code, frame, result.lines);
  }
  return result;
}

// Works on arcs rather than shapes: it first notes which geometries use each arc, then emits each
// chosen arc once. A border between two areas is therefore drawn a single time, not once for
// either side.
SourceResult topoJsonLines(const json& topo, const TopoLayer& layer, const MapFrame& frame) {
  SourceResult result;
  if (!topo.is_object()) {
    result.error = "not a TopoJSON object";
    return result;
  }
  const json* object = topoObject(topo, layer.object, result.error);
  if (!object) return result;
  auto arcs = decodeArcs(topo);
  // Which geometries use each arc.
  std::vector<std::vector<std::string>> users(arcs.size());
  auto geometries = topoGeometries(*object);
  for (size_t g = 0; g < geometries.size(); ++g) {
    if (!geometries[g]->is_object() || !geometries[g]->contains("arcs")) continue;
    std::string id = geometryId(*geometries[g], g);
    forEachArc((*geometries[g])["arcs"], [&](int i) {
      if (i >= 0 && static_cast<size_t>(i) < arcs.size()) users[i].push_back(id);
    });
  }
  for (size_t i = 0; i < arcs.size(); ++i) {
    const auto& u = users[i];
    if (u.empty()) continue;
    // Only the first two users are compared. An arc that one geometry uses twice in a row has
    // equal ids there and counts as outer.
    bool shared = u.size() >= 2 && u[0] != u[1];
    bool take = layer.choice == ArcChoice::all || (layer.choice == ArcChoice::outer && !shared) ||
                (layer.choice == ArcChoice::inner && shared);
    // Keeps borders between areas of one group. With `idPrefix` 2, ids 48001 and 48003 both begin
    // with 48 and their border is taken; 48001 and 35025 differ and theirs is not.
    if (layer.choice == ArcChoice::innerSamePrefix)
      take = shared && u[0].substr(0, layer.idPrefix) == u[1].substr(0, layer.idPrefix);
    if (!take) continue;
    GeoLine line{layer.code, arcs[i]};
    if (line.points.size() >= 2 && reachesBox(frame, line)) result.lines.push_back(std::move(line));
  }
  return result;
}

// Gathers each geometry's arcs and the bounds around them. The arcs are stored as separate pieces
// in `rings`, neither joined nor reversed, which is enough for insideArea because it counts edges
// and does not depend on their order.
std::vector<AreaOutline> areaOutlines(const json& topo, const std::string& objectName, std::string& error) {
  std::vector<AreaOutline> out;
  if (!topo.is_object()) {
    error = "not a TopoJSON object";
    return out;
  }
  const json* object = topoObject(topo, objectName, error);
  if (!object) return out;
  auto arcs = decodeArcs(topo);
  auto geometries = topoGeometries(*object);
  for (size_t g = 0; g < geometries.size(); ++g) {
    const json& geom = *geometries[g];
    if (!geom.is_object() || !geom.contains("arcs")) continue;
    AreaOutline area;
    area.id = geometryId(geom, g);
    if (geom.contains("properties") && geom["properties"].is_object() && geom["properties"].contains("name") &&
        geom["properties"]["name"].is_string())
      area.name = geom["properties"]["name"].get<std::string>();
    forEachArc(geom["arcs"], [&](int i) {
      // Empty arcs must be turned away here, since the next line reads the arc's first point.
      if (i < 0 || static_cast<size_t>(i) >= arcs.size() || arcs[i].empty()) return;
      // The first point fixes the reference for the whole area, before any offset is measured. If
      // it lies at 179, a point at -179 gets offset 2 rather than -358, so the extent stays narrow
      // across the date line.
      if (area.rings.empty()) area.refLon = arcs[i][0].lon;
      area.rings.push_back(arcs[i]);
      for (const auto& p : arcs[i]) {
        area.south = std::min(area.south, p.lat);
        area.north = std::max(area.north, p.lat);
        area.minD = std::min(area.minD, wrapDegrees(p.lon - area.refLon));
        area.maxD = std::max(area.maxD, wrapDegrees(p.lon - area.refLon));
      }
    });
    if (!area.rings.empty()) out.push_back(std::move(area));
  }
  return out;
}

// Turns each outline into a map centre and a range that holds it.
std::vector<FittedArea> fittedAreas(const json& topo, const std::string& objectName, std::string& error) {
  std::vector<FittedArea> out;
  for (const auto& a : areaOutlines(topo, objectName, error)) {
    FittedArea area;
    area.id = a.id;
    area.name = a.name;
    // Longitudes are measured from the first point so an area across the date line stays whole.
    area.lat = (a.south + a.north) / 2;
    area.lon = wrapDegrees(a.refLon + (a.minD + a.maxD) / 2);
    // One degree of latitude is 60 nautical miles; the width is also shrunk by the cosine of the
    // centre's latitude, so `area.lat` has to be set first.
    double halfHeight = (a.north - a.south) / 2 * 60;
    double halfWidth = (a.maxD - a.minD) / 2 * 60 * std::cos(area.lat / degreesPerRadian);
    // The larger half decides, with a margin added. An area 4 degrees high and 4 wide centred at
    // latitude 60 has halves of 120 and 60, and 120 * 1.08 + 4 = 133.6 rounds up to 134.
    area.range = std::ceil(std::max(halfHeight, halfWidth) * 1.08 + 4);
    out.push_back(area);
  }
  return out;
}

// Lays a grid over each area and keeps the points insideArea accepts. `step` is in degrees of
// latitude and must be above zero for the loops to advance.
std::vector<GridPoint> gridPoints(const std::vector<AreaOutline>& areas, double step) {
  std::vector<GridPoint> out;
  for (const auto& area : areas) {
    // Meridians draw together towards the poles, so the longitude step is widened to keep the
    // spacing roughly even on the ground. The floor of 0.2 limits it to five times `step`.
    double lonStep = step / std::max(0.2, std::cos((area.south + area.north) / 2 / degreesPerRadian));
    double ref = area.refLon;
    // Rows sit on multiples of `step`, not on the area's edge: with step 0.5 and a south bound of
    // 40.2 the first row is 40.5.
    for (double lat = std::ceil(area.south / step) * step; lat <= area.north; lat += step) {
      // Columns likewise sit on multiples of `lonStep`, though `d` is an offset from `ref`. With
      // ref 100.3, minD -0.5 and lonStep 0.25, the start is 100 - 100.3 = -0.3.
      for (double d = std::ceil((ref + area.minD) / lonStep) * lonStep - ref; d <= area.maxD; d += lonStep) {
        double lon = wrapDegrees(ref + d);
        if (insideArea(area, lat, lon)) out.push_back({area.id, lat, lon});
      }
    }
  }
  return out;
}

}  // namespace

// Even-odd test over every edge of the area's rings: a point is inside when a ray due west of it
// crosses the outline an odd number of times (holes and separate parts come out right).
bool insideArea(const AreaOutline& area, double lat, double lon) {
  // The bounds reject most far points before the edges are walked. Longitude is compared as an
  // offset from `refLon`, the same measure `minD` and `maxD` use.
  if (lat < area.south || lat > area.north) return false;
  double d = wrapDegrees(lon - area.refLon);
  if (d < area.minD || d > area.maxD) return false;
  bool inside = false;
  for (const auto& ring : area.rings) {
    for (size_t k = 1; k < ring.size(); ++k) {
      const GeoPoint& a = ring[k - 1];
      const GeoPoint& b = ring[k];
      // An end exactly at `lat` counts as not above it, so a ray through a shared corner is
      // counted consistently by both edges. Level edges are skipped too, which keeps the division
      // below from having a zero divisor.
      if ((a.lat > lat) == (b.lat > lat)) continue;
      double da = wrapDegrees(a.lon - lon), db = wrapDegrees(b.lon - lon);
      if (std::fabs(da - db) > 180) continue;  // an edge along the date line seam
      // Offset west of the point at which the edge meets its latitude. For a point at 41, 100 and
      // an edge from 40, 101 to 42, 103, it is 1 + 0.5 * 2 = 2, so the edge is crossed.
      double crossing = da + (lat - a.lat) / (b.lat - a.lat) * (db - da);
      if (crossing > 0) inside = !inside;  // west positive: the ray runs to positive offsets
    }
  }
  return inside;
}

std::vector<AreaOutline> readTopoJsonAreas(const std::string& path, const std::string& object, std::string& error) {
  json doc;
  if (!loadJson(path, doc, error)) return {};
  return areaOutlines(doc, object, error);
}

std::vector<AreaOutline> readTopoJsonAreasText(const std::string& text, const std::string& object, std::string& error) {
  json doc;
  if (!parseText(text, doc, error)) return {};
  return areaOutlines(doc, object, error);
}

// A failed read gives no areas and hence no points; `error` tells that apart from a grid that is
// merely empty.
std::vector<GridPoint> gridTopoJsonAreas(const std::string& path, const std::string& object, double step,
                                         std::string& error) {
  return gridPoints(readTopoJsonAreas(path, object, error), step);
}

SourceResult readGeoJson(const std::string& path, int code, const MapFrame& frame) {
  json doc;
  SourceResult result;
  if (!loadJson(path, doc, result.error)) return result;
  return geoJsonLines(doc, code, frame);
}

SourceResult readGeoJsonText(const std::string& text, int code, const MapFrame& frame) {
  json doc;
  SourceResult result;
  if (!parseText(text, doc, result.error)) return result;
  return geoJsonLines(doc, code, frame);
}

// The layer supplies both the file path and the choice of arcs. A load failure returns no lines,
// with the reason in the result's error.
SourceResult readTopoJson(const TopoLayer& layer, const MapFrame& frame) {
  json doc;
  SourceResult result;
  if (!loadJson(layer.path, doc, result.error)) return result;
  return topoJsonLines(doc, layer, frame);
}

// Uses the layer's object, code and arc choice but not its path, as the text is already at hand.
SourceResult readTopoJsonText(const std::string& text, const TopoLayer& layer, const MapFrame& frame) {
  json doc;
  SourceResult result;
  if (!parseText(text, doc, result.error)) return result;
  return topoJsonLines(doc, layer, frame);
}

// An empty list can mean a failed load, a wrong object name or an object without usable arcs; the
// first two also set `error`.
std::vector<FittedArea> fitTopoJsonAreas(const std::string& path, const std::string& object, std::string& error) {
  json doc;
  if (!loadJson(path, doc, error)) return {};
  return fittedAreas(doc, object, error);
}

std::vector<FittedArea> fitTopoJsonAreasText(const std::string& text, const std::string& object, std::string& error) {
  json doc;
  if (!parseText(text, doc, error)) return {};
  return fittedAreas(doc, object, error);
}
