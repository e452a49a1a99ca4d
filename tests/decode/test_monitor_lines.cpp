// The monitor-line fixture: each line decoded in turn on one station, with the position record,
// latest record and event tag it must leave.
#include <gtest/gtest.h>

#include <fstream>

#include "decode/decode_station.h"

namespace {

TEST(MonitorLines, FixtureRecordsAndTags) {
  std::ifstream in(std::string(TARN_FIXTURES) + "/decode/monitor_lines.txt");
  ASSERT_TRUE(in.good());
  DecodeStation s;
  std::string entry, line;
  int checks = 0;
  while (std::getline(in, entry)) {
    if (entry.empty() || entry[0] == '#') continue;
    std::string key = entry.substr(0, entry.find(' '));
    std::string value = entry.size() > key.size() + 1 ? entry.substr(key.size() + 1) : "";
    if (key == "L") {
      line = value;
      s.receive(line);
      continue;
    }
    ++checks;
    std::string call = key.size() == 1 ? left(value, 10) : value;
    std::string expected = key.size() == 1 ? value : "";
    if (key[0] == 'P') {
      EXPECT_EQ(s.position(call), expected) << line;
    } else if (key[0] == 'A') {
      EXPECT_EQ(s.latest(call), expected) << line;
    } else {
      EXPECT_EQ(s.tag(), value) << line;
    }
  }
  EXPECT_GT(checks, 30);
}

}  // namespace
