// The map lists the station ships with, read as the station reads them: every entry names a map
// that loads within the limits, and the largest maps draw a picture. Skipped while data/station
// has no map lists.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <sstream>
#include <utility>

#include "core/text.h"
#include "map/map_files.h"
#include "map/map_list.h"
#include "map/redraw.h"
#include "map/zoom.h"
#include "map_fixture.h"

namespace {

const std::filesystem::path shipped = std::filesystem::path(TARN_SOURCE_DIR) / "data" / "station";

void useShippedList(MapFixture& f, const std::string& listName) {
  std::filesystem::copy_file(shipped / listName, f.dir / listName);
  for (const auto& e : std::filesystem::directory_iterator(shipped / "MAPS")) {
    std::filesystem::copy_file(e.path(), f.dir / "MAPS" / e.path().filename(),
                               std::filesystem::copy_options::overwrite_existing);
  }
  f.st.settings.mapListName = listName;
  f.st.map.viewConfigured = false;
  readMapList(f.st);
}

int pixelsOf(const MapFixture& f, int colour) {
  int n = 0;
  for (int y = 50; y < 320; ++y)
    for (int x = 0; x < 640; ++x) n += f.at(x, y) == colour ? 1 : 0;
  return n;
}

int litPixels(const MapFixture& f) {
  int n = 0;
  for (int y = 50; y < 320; y += 2)
    for (int x = 0; x < 640; x += 2) n += f.at(x, y) > 0 ? 1 : 0;
  return n;
}

}  // namespace

TEST(ShippedMaps, EveryEntryLoadsWithinTheLimitsAndTheListDraws) {
  for (const char* list : {"MAPLIST.USA", "MAPLIST.WLD"}) {
    if (!std::filesystem::exists(shipped / list)) GTEST_SKIP() << "no shipped map lists yet";
    MapFixture f;
    useShippedList(f, list);
    ASSERT_GT(f.st.map.mapListCount, 0) << list;
    for (int i = 1; i <= f.st.map.mapListCount; ++i) {
      const MapListEntry& e = f.st.map.mapList[i];
      std::vector<std::string> lines;
      ASSERT_TRUE(f.platform.readLines(mapFilePath(e.fileName), lines)) << list << " " << e.fileName;
      MapSlot s;
      readMapFile(lines, s, 1);
      EXPECT_GT(s.pointCount, 0) << e.fileName;
      EXPECT_LE(s.pointCount, mapMaxRecords) << e.fileName;
      EXPECT_LE(s.labelCount, mapMaxLabels) << e.fileName;
    }
    chooseMap(f.st);  // the list's own view
    EXPECT_GT(litPixels(f), 200) << list;
  }
}

// From the whole country down to a state around the demo's home and back, as PgDn, PgUp and End
// do it; each picture is written next to the test as shipped-zoom-N.png for a person to look at.
TEST(ShippedMaps, ZoomFromTheCountryToAStateAndBack) {
  if (!std::filesystem::exists(shipped / "MAPLIST.USA")) GTEST_SKIP() << "no shipped map lists yet";
  MapFixture f;
  useShippedList(f, "MAPLIST.USA");
  chooseMap(f.st);
  setHomeView(f.st);
  int shot = 0;
  auto check = [&](const std::string& step) {
    f.platform.writePng("shipped-zoom-" + std::to_string(shot++) + ".png");
    EXPECT_GT(pixelsOf(f, 3), 300) << step << ": coastline and water";
    EXPECT_GT(pixelsOf(f, 6), 100) << step << ": borders";
  };
  check("the country");
  f.st.map.view.cursorLat = 39.0f;  // the Chesapeake Bay
  f.st.map.view.cursorLon = 76.5f;
  for (int i = 0; i < 3; ++i) {
    zoom(f.st, 0.5f);
    check("PgDn " + std::to_string(i + 1) + " on " + rtrim(f.st.map.slots[f.st.map.currentSlot].loadedName));
  }
  zoom(f.st, 2);
  check("PgUp");
  goHome(f.st);
  check("End");
  EXPECT_EQ(f.st.map.view.scale, f.st.map.homeView.scale);
  togglePerspective(f.st);  // "Y": the tilted view keeps the picture
  f.platform.writePng("shipped-zoom-" + std::to_string(shot++) + ".png");
  EXPECT_GT(pixelsOf(f, 3), 300) << "perspective";
}

namespace {

// One polyline of a loaded map: its drawing code, its points and their bounding box, in records.
struct Polyline {
  int code = 0;
  std::vector<std::pair<int, int>> points;
  int minX = 1 << 30, maxX = -(1 << 30), minY = 1 << 30, maxY = -(1 << 30);
};

struct LoadedMap {
  MapSlot slot;
  std::vector<Polyline> lines;
};

LoadedMap loadShipped(const MapFixture& f, const MapListEntry& e) {
  LoadedMap m;
  std::vector<std::string> lines;
  f.platform.readLines(mapFilePath(e.fileName), lines);
  readMapFile(lines, m.slot, 1);
  for (int i = 1; i <= m.slot.pointCount; ++i) {
    int x = m.slot.pointX[i], y = m.slot.pointY[i];
    if (x == 0) {
      m.lines.push_back({});
      m.lines.back().code = y;
      continue;
    }
    if (m.lines.empty()) continue;
    Polyline& p = m.lines.back();
    p.points.push_back({x, y});
    p.minX = std::min(p.minX, x);
    p.maxX = std::max(p.maxX, x);
    p.minY = std::min(p.minY, y);
    p.maxY = std::max(p.maxY, y);
  }
  return m;
}

// Whether the segment a-b crosses the box [x0, x1] x [y0, y1] (all in records).
bool segmentMeetsBox(double ax, double ay, double bx, double by, double x0, double x1, double y0, double y1) {
  double t0 = 0, t1 = 1, dx = bx - ax, dy = by - ay;
  const double p[] = {-dx, dx, -dy, dy};
  const double q[] = {ax - x0, x1 - ax, ay - y0, y1 - ay};
  for (int k = 0; k < 4; ++k) {
    if (p[k] == 0) {
      if (q[k] < 0) return false;
      continue;
    }
    double t = q[k] / p[k];
    if (p[k] < 0) t0 = std::max(t0, t);
    if (p[k] > 0) t1 = std::min(t1, t);
    if (t0 > t1) return false;
  }
  return true;
}

// Whether the map draws a polyline segment in the picture of the view: the vector walk's own
// test of the scale, and the records placed as the walk places them (between the top and bottom
// text rows). With `onlyCode` the polylines of that code alone count; `part` below 1 looks only at
// that share of the picture around its centre.
bool drawsVectors(const Station& st, const LoadedMap& m, int onlyCode = -1, double part = 1) {
  const MapView& v = st.map.view;
  const MapSlot& s = m.slot;
  if (!(v.scale >= 320 / s.unitsPerDegree)) return false;
  float ppd = 10000 / v.scale;
  float xFactor = 1.371429f * v.cosCentreLat;
  double yUnit = ppd / s.unitsPerDegree, xUnit = yUnit * xFactor;
  double ox = (v.centreLon - s.originLon) * ppd * xFactor + 320;
  double oy = (v.centreLat - s.originLat) * ppd + 175;
  double halfX = 319.5 * part, halfY = 161 * part;
  double x0 = (320 - halfX - ox) / xUnit, x1 = (320 + halfX - ox) / xUnit;
  double y0 = (175 - halfY - oy) / yUnit, y1 = (175 + halfY - oy) / yUnit;
  for (const Polyline& p : m.lines) {
    if (p.code <= 0 || (onlyCode >= 0 && p.code != onlyCode)) continue;
    if (p.points.empty() || p.maxX < x0 || p.minX > x1 || p.maxY < y0 || p.minY > y1) continue;
    for (size_t k = 1; k < p.points.size(); ++k) {
      if (segmentMeetsBox(p.points[k - 1].first, p.points[k - 1].second, p.points[k].first, p.points[k].second, x0, x1,
                          y0, y1))
        return true;
    }
  }
  return false;
}

}  // namespace

// Every view over the 50 states, at every zoom step from 512 down to 8 miles, has a map in the
// shipped list that covers it and draws vectors there: no blank screens for an operator anywhere.
// County lines come with the close views and go with the wide ones, the same in every state: none
// on a view of 256 miles or more, and none that vanish as the view closes in from 128 miles.
TEST(ShippedMaps, NoBlankViewOverTheStates) {
  if (!std::filesystem::exists(shipped / "MAPLIST.USA")) GTEST_SKIP() << "no shipped map lists yet";
  MapFixture f;
  useShippedList(f, "MAPLIST.USA");
  std::vector<LoadedMap> maps(f.st.map.mapListCount + 1);
  for (int i = 1; i <= f.st.map.mapListCount; ++i) maps[i] = loadShipped(f, f.st.map.mapList[i]);
  std::ifstream in(std::filesystem::path(TARN_FIXTURES) / "maps" / "state-views.txt");
  ASSERT_TRUE(in) << "tests/fixtures/maps/state-views.txt";
  std::string line;
  int views = 0, blank = 0, countyFaults = 0;
  std::string report, countyReport;
  while (std::getline(in, line)) {
    if (line.empty() || line[0] == '#') continue;
    std::istringstream words(line);
    std::string state;
    float lat = 0, lon = 0;
    words >> state >> lat >> lon;
    bool countiesInMiddle = false;
    for (float scale = 512; scale >= 8; scale /= 2) {
      MapView& v = f.st.map.view;
      v.centreLat = lat;
      v.centreLon = lon;
      v.scale = scale;
      v.cosCentreLat = std::cos(lat / 57.296f);
      int chosen = 1;
      for (int i = 1; i <= f.st.map.mapListCount; ++i)
        if (entryCoversView(f.st, i)) chosen = i;
      ++views;
      // County lines: none on the wide views, and those in the middle of a view (the part the
      // next zoom step shows, a little less for the coarser map's detail) are still there after it.
      constexpr int countyCode = 8;
      bool counties = drawsVectors(f.st, maps[chosen], countyCode);
      if ((scale <= 64 && countiesInMiddle && !counties) || (scale >= 256 && counties)) {
        if (++countyFaults <= 10)
          countyReport += "  " + line + " at " + std::to_string(static_cast<int>(scale)) +
                          " nm: " + rtrim(f.st.map.mapList[chosen].fileName) + (counties ? " shows" : " shows no") +
                          " county lines\n";
      }
      countiesInMiddle = drawsVectors(f.st, maps[chosen], countyCode, 0.3);
      if (drawsVectors(f.st, maps[chosen])) continue;
      if (++blank <= 40)
        report += "  " + line + " at " + std::to_string(static_cast<int>(scale)) +
                  " nm: " + rtrim(f.st.map.mapList[chosen].fileName) + "\n";
    }
  }
  EXPECT_GT(views, 10000);
  EXPECT_EQ(blank, 0) << blank << " blank views of " << views << ", the first:\n" << report;
  // County lines on no view of 256 miles and wider, and those shown stay while zooming in.
  EXPECT_EQ(countyFaults, 0) << countyReport;
}
