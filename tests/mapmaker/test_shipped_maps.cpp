// The maps the station ships with: every list entry names a map file that is there, and every map
// keeps within the station's limits of 3000 vector records and 199 labels.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace {

const std::string stationDir = std::string(TARN_SOURCE_DIR) + "/data/station";

std::vector<std::string> readLines(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::vector<std::string> lines;
  std::string line;
  while (std::getline(in, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    lines.push_back(line);
  }
  return lines;
}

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

}  // namespace
