// The maps the station ships with: every list entry names a map file that is there, and every map
// keeps within the station's limits of 3000 vector records and 199 labels.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "mapmaker/sources.h"
#include "text_lines.h"

namespace {

const std::string stationDir = std::string(TARN_SOURCE_DIR) + "/data/station";

struct Counts {
  int records = 0;
  int labels = 0;
  bool pointOnMarkerColumn = false;
};

// Counts records as the station numbers them: every marker and every point takes one.
Counts countPlainMap(const std::vector<std::string>& lines) {
  Counts c;
  bool inLabels = false;
  for (size_t i = 8; i < lines.size(); ++i) {
    const std::string& l = lines[i];
    if (inLabels) {
      c.labels += l.empty() ? 0 : 1;
      continue;
    }
    ++c.records;
    if (l == "0,0" || l == "0,-1") {
      inLabels = l == "0,-1";
      ++i;  // the colour line
      continue;
    }
    if (l.rfind("0,", 0) == 0) c.pointOnMarkerColumn = true;
  }
  return c;
}

TEST(MapmakerShippedMaps, EveryListedMapExistsAndKeepsWithinTheLimits) {
  int checked = 0;
  for (const char* listName : {"MAPLIST.USA", "MAPLIST.WLD"}) {
    auto list = readLines(stationDir + "/" + listName);
    if (list.empty()) GTEST_SKIP() << "no shipped map list";
    auto begin = std::find(list.begin(), list.end(), "* BEGIN *");
    ASSERT_NE(begin, list.end()) << listName;
    EXPECT_LT(list.end() - begin - 1, 168) << listName;
    float previousRange = 1e9;
    for (auto it = begin + 1; it != list.end(); ++it) {
      std::string name = it->substr(0, it->find(','));
      ASSERT_LE(name.size(), 12u) << *it;
      float range = std::stof(it->substr(it->rfind(',', it->rfind(',') - 1) + 1));
      EXPECT_LE(range, previousRange) << "the list runs from large to small at " << name;
      previousRange = range;
      auto map = readLines(stationDir + "/MAPS/" + name);
      ASSERT_GT(map.size(), 8u) << name;
      EXPECT_EQ(map[7], "Plain") << name;
      Counts c = countPlainMap(map);
      EXPECT_LE(c.records, 3000) << name;
      EXPECT_LE(c.labels, 199) << name;
      EXPECT_GT(c.records, 50) << name;
      EXPECT_FALSE(c.pointOnMarkerColumn) << name;
      EXPECT_EQ(std::stoi(map[4]), c.records) << name;
      ++checked;
    }
  }
  EXPECT_GT(checked, 60);
}

struct ListEntry {
  std::string name;
  double lat = 0, lon = 0, range = 0;
};

std::vector<ListEntry> readList(const std::string& path) {
  auto lines = readLines(path);
  std::vector<ListEntry> out;
  auto begin = std::find(lines.begin(), lines.end(), "* BEGIN *");
  for (auto it = begin == lines.end() ? begin : begin + 1; it != lines.end(); ++it) {
    std::stringstream in(*it);
    ListEntry e;
    std::string field;
    std::getline(in, e.name, ',');
    if (e.name.empty() || e.name[0] == '*') continue;
    in >> e.lat;
    in.ignore(1);
    in >> e.lon;
    in.ignore(1);
    in >> e.range;
    out.push_back(e);
  }
  return out;
}

// The entry the station draws for a view: the last one in list order that holds the whole view.
const ListEntry* chosenFor(const std::vector<ListEntry>& list, double lat, double lon, double scale) {
  const ListEntry* chosen = list.empty() ? nullptr : &list.front();
  double cosLat = std::cos(lat / 57.296);
  for (const auto& e : list)
    if (std::fabs(lon - e.lon) * 60 * cosLat + scale < e.range && std::fabs(lat - e.lat) * 60 + scale < e.range)
      chosen = &e;
  return chosen;
}

// The distance in pixels from the screen centre to the nearest water line (code 3) the map draws
// for a view centred at (lat, lon), placed as the station places records.
double pixelsToNearestWater(const std::vector<std::string>& map, double lat, double lon, double scale) {
  double originLat = std::stod(map[0]), originLon = std::stod(map[1]), units = std::stod(map[2]);
  double ppd = 10000 / scale, xFactor = 1.371429 * std::cos(lat / 57.296);
  double yUnit = ppd / units, xUnit = yUnit * xFactor;
  double ox = (lon - originLon) * ppd * xFactor + 320, oy = (lat - originLat) * ppd + 175;
  double best = 1e9;
  int code = 0;
  bool havePrevious = false;
  double px = 0, py = 0;
  for (size_t i = 8; i < map.size(); ++i) {
    const std::string& l = map[i];
    if (l == "0,-1") break;
    if (l == "0,0") {
      code = std::stoi(map[++i]);
      havePrevious = false;
      continue;
    }
    double x = std::stod(l) * xUnit + ox, y = std::stod(l.substr(l.find(',') + 1)) * yUnit + oy;
    if (code == 3 && havePrevious) {
      double dx = x - px, dy = y - py, len2 = dx * dx + dy * dy;
      double t = len2 > 0 ? std::clamp(((320 - px) * dx + (175 - py) * dy) / len2, 0.0, 1.0) : 0;
      best = std::min(best, std::hypot(px + t * dx - 320, py + t * dy - 175));
    }
    px = x;
    py = y;
    havePrevious = true;
  }
  return best;
}

}  // namespace

// Known shores drawn where they are: for each place the nearest point of the full-resolution
// shoreline is taken as the view centre, and the map the station chooses there draws its water
// line within a few pixels of the screen centre at 8 and 32 miles.
TEST(MapmakerShippedMaps, KnownShoresAreDrawnWhereTheyAre) {
  const std::string gshhg = "/usr/share/gmt-gshhg/binned_GSHHS_f.nc";
  auto list = readList(stationDir + "/MAPLIST.USA");
  if (list.empty()) GTEST_SKIP() << "no shipped map list";
  if (!std::filesystem::exists(gshhg)) GTEST_SKIP() << "needs the full-resolution shorelines (gmt-gshhg-full)";
  struct Place {
    const char* name;
    double lat, lon;
  };
  for (Place p : {Place{"Key West", 24.546, 81.797}, Place{"Hilo", 19.725, 155.08},
                  Place{"Cape Hatteras", 35.223, 75.53}, Place{"Golden Gate", 37.81, 122.477}}) {
    auto shore = readGshhg(gshhg, makeFrame(p.lat, p.lon, 5), {1}, 3);
    ASSERT_TRUE(shore.error.empty()) << shore.error;
    GeoPoint nearest;
    double nearestNm = 1e9;
    for (const auto& line : shore.lines)
      for (const auto& q : line.points) {
        double d = std::hypot((q.lat - p.lat) * 60, (q.lon - p.lon) * 60 * std::cos(p.lat / 57.296));
        if (d < nearestNm) nearestNm = d, nearest = q;
      }
    ASSERT_LT(nearestNm, 2) << p.name << ": the shoreline is near the place";
    for (double scale : {8.0, 32.0}) {
      const ListEntry* e = chosenFor(list, nearest.lat, nearest.lon, scale);
      ASSERT_NE(e, nullptr);
      auto map = readLines(stationDir + "/MAPS/" + e->name);
      ASSERT_GT(map.size(), 8u) << e->name;
      EXPECT_LE(pixelsToNearestWater(map, nearest.lat, nearest.lon, scale), 3.0)
          << p.name << " at " << scale << " nm on " << e->name;
    }
  }
}
