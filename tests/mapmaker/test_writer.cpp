// The map file and map list texts the station reads.
#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>

#include "mapmaker/commands.h"
#include "mapmaker/map_writer.h"

namespace {

// Empty lines are kept, and the final CR LF adds no extra one. Text left after the last CR LF
// fails the expectation and is dropped.
std::vector<std::string> linesOf(const std::string& text) {
  std::vector<std::string> out;
  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find("\r\n", start);
    EXPECT_NE(end, std::string::npos) << "every line ends in CR LF";
    if (end == std::string::npos) break;
    out.push_back(text.substr(start, end - start));
    start = end + 2;
  }
  return out;
}

// The compressed point as the station decodes it.
void decodeCompressed(const std::string& c, int& x, int& y) {
  // Bytes run above 127, so they are read as unsigned; a signed char would turn them negative.
  int c1 = static_cast<unsigned char>(c[0]), c2 = static_cast<unsigned char>(c[1]);
  int c3 = static_cast<unsigned char>(c[2]);
  // The third byte carries both remainders, eight times that of x plus that of y. The offsets 432
  // and 216 are 27 * 16 and 27 * 8, because every byte starts from 27.
  int hi = (c3 - 27) / 8, lo = c3 - 27 - 8 * hi;
  x = c1 * 16 + hi - 432;
  y = c2 * 8 + lo - 216;
}

TEST(MapmakerWriter, PlainMapHasItsHeaderMarkersColourLinesAndLabelSection) {
  MapFrame f = makeFrame(38.9, 77.0, 10);
  // Points are in nautical miles east and north of the frame centre, each line led by its colour
  // code.
  std::vector<FrameLine> lines = {{3, {{-6, 0}, {0, 0}, {6, 3}}}, {6, {{0, -3}, {0, 3}}}};
  MapFile map;
  map.originLat = 38.9;
  map.originLon = 77.0;
  EXPECT_EQ(unitsPerDegreeFor(f), 100000);  // 32000 / 0.31 degrees east-west, two figures
  // A small scale in place of the computed one, so that the expected coordinates can be worked out
  // by hand.
  map.unitsPerDegree = 1400;
  map.range = 10;
  map.records = toRecords(f, lines, map.originLat, map.originLon, map.unitsPerDegree);
  map.labels = {{"Washington", 38.9, 77.02, 16}};
  map.description = "test";
  auto l = linesOf(mapFileText(map, false));
  // Eight header lines, then marker, colour and three points, marker, colour and two points, the
  // label marker with its colour line, and one label.
  ASSERT_EQ(l.size(), 8u + 2 + 3 + 2 + 2 + 2 + 1);
  EXPECT_EQ(l[0].substr(0, 4), "38.9");
  EXPECT_EQ(l[1].substr(0, 2), "77");
  EXPECT_EQ(l[4].substr(0, 2), "8 ");  // 7 vector records and the label marker
  EXPECT_EQ(l[7], "Plain");
  EXPECT_EQ(l[8], "0,0");
  EXPECT_EQ(l[9], "3");
  // 6 nm west of the centre: X = -0.128 degrees * 1400.
  EXPECT_EQ(l[10], "-180,0");
  EXPECT_EQ(l[11], "1,0") << "a point on the origin meridian must not read as a marker";
  EXPECT_EQ(l[13], "0,0");
  EXPECT_EQ(l[14], "6");
  EXPECT_EQ(l[17], "0,-1");
  EXPECT_EQ(l[19], "Washington,38.9,77.02,16");
}

TEST(MapmakerWriter, MapNeverHoldsMoreThan3000RecordsOr199Labels) {
  MapFile map;
  // Every fiftieth record has x 0 and so is a marker, with the colour code in y. No point has x 0,
  // which would make it read as a marker.
  for (int i = 0; i < 3100; ++i) map.records.push_back({i % 50 == 0 ? 0 : i, i % 50 == 0 ? 3 : i});
  for (int i = 0; i < 250; ++i) map.labels.push_back({"Town", 38, 77, 8});
  auto l = linesOf(mapFileText(map, false));
  EXPECT_EQ(l[4].substr(0, 5), "3000 ");
  EXPECT_EQ(l[5].substr(0, 2), "0 ");  // no room left for the label marker
  // One free record is enough for the label marker: 2999 + 1 reaches the limit exactly, and the
  // labels are then cut from 250 to 199.
  map.records.resize(2999);
  l = linesOf(mapFileText(map, false));
  EXPECT_EQ(l[4].substr(0, 5), "3000 ");
  EXPECT_EQ(l[5].substr(0, 4), "199 ");
  EXPECT_EQ(l.back(), "Town,38,77,8");
  EXPECT_EQ(std::count(l.begin(), l.end(), "Town,38,77,8"), 199);
}

TEST(MapmakerWriter, CompressedPointsDecodeToWhatWasWritten) {
  int x, y;
  // 100 - 27 is 73, which splits into 9 and 1, so x = 60 * 16 + 9 - 432 = 537 and y = 70 * 8 + 1 -
  // 216 = 345.
  decodeCompressed(std::string{char(60), char(70), char(100)}, x, y);
  EXPECT_EQ(x, 537);
  EXPECT_EQ(y, 345);
  // The steps 7 and 5 share no factor with 16 and 8, so the loops meet every pair of remainders.
  for (int px = 1; px <= 3600; px += 7) {
    for (int py = 0; py <= 1800; py += 5) {
      std::string c = compressedPoint(px, py);
      ASSERT_EQ(c.size(), 3u);
      // At x 64, y 5 the remainders are 0 and 5, and 27 + 5 is a space. The same position also
      // decodes from first byte 30 and third byte 160, so a space can be avoided without moving
      // the point.
      EXPECT_NE(c[2], ' ');
      // This bound also keeps CR and LF out of a point, where they would break the line in two.
      for (char ch : c) ASSERT_GE(static_cast<unsigned char>(ch), 27);
      decodeCompressed(c, x, y);
      ASSERT_EQ(x, px);
      ASSERT_EQ(y, py);
    }
  }
  // Positions outside the range give an empty string, not bytes that decode to another place.
  EXPECT_EQ(compressedPoint(-1, 5), "");
  EXPECT_EQ(compressedPoint(5, 1801), "");
}

TEST(MapmakerWriter, CompressedLayoutPutsEveryPointInRange) {
  MapFrame f = makeFrame(38.9, 77.0, 60);
  // Two opposite corners and the centre reach the extremes of the layout in both directions.
  std::vector<FrameLine> lines = {{3, {{-f.halfWidth, -f.halfHeight}, {f.halfWidth, f.halfHeight}, {0, 0}}}};
  MapFile map = compressedLayout(f, lines);
  ASSERT_EQ(map.records.size(), 4u);
  // Record 0 is the marker, so the points start at 1.
  for (size_t i = 1; i < map.records.size(); ++i)
    EXPECT_EQ(compressedPoint(map.records[i].x, map.records[i].y).size(), 3u);
  auto l = linesOf(mapFileText(map, true));
  EXPECT_EQ(l[7], "Compressed");
  EXPECT_EQ(l[8], " 0,0");
  EXPECT_EQ(l[9], "3");
}

TEST(MapmakerWriter, MapListHasItsHeaderCommentsAndEntriesLargestFirst) {
  MapListHeader h{38.9, 77.0, 1024, true, "Test maps", {"made by a test", "second comment"}};
  // Given as small, large, medium, so the expected order can come only from sorting by range.
  std::vector<MapListEntryText> entries = {
      {"DC.MAP", 38.9, 77.03, 18, "Washington"}, {"USA.MAP", 39, 96, 1200, "USA"}, {"MD.MAP", 38.8, 77.3, 116, "MD"}};
  auto l = linesOf(mapListText(h, entries));
  // Four header lines, two comments, the begin line and three entries.
  ASSERT_EQ(l.size(), 10u);
  EXPECT_EQ(l[0].substr(0, 6), "38.9  ");
  EXPECT_GT(l[0].find("DEFAULT"), 14u);
  EXPECT_EQ(l[2].substr(0, 5), "1024 ");
  EXPECT_EQ(l[4], "made by a test");
  EXPECT_EQ(l[6], "* BEGIN *");
  EXPECT_EQ(l[7], "USA.MAP,39,96,1200, USA");
  EXPECT_EQ(l[8], "MD.MAP,38.8,77.3,116, MD");
  EXPECT_EQ(l[9], "DC.MAP,38.9,77.03,18, Washington");
  h.isDefault = false;
  EXPECT_EQ(linesOf(mapListText(h, entries))[0].find("DEFAULT"), std::string::npos);
}

TEST(MapmakerCommands, PositionsWordsAndBadCommands) {
  double d;
  EXPECT_TRUE(readDegrees("38.9N", d) && d == 38.9);
  EXPECT_TRUE(readDegrees("77W", d) && d == 77);
  EXPECT_TRUE(readDegrees("139.7E", d) && d == -139.7);
  EXPECT_TRUE(readDegrees("-12.5", d) && d == -12.5);
  // A sign and a hemisphere letter together are refused, as they could contradict each other.
  EXPECT_FALSE(readDegrees("-12.5S", d));
  EXPECT_FALSE(readDegrees("N", d));
  EXPECT_FALSE(readDegrees("12x", d));
  auto w = splitWords("map MAPS/A.MAP --title \"Two words\" # a comment");
  ASSERT_EQ(w.size(), 4u);
  EXPECT_EQ(w[3], "Two words");

  Mapmaker mm;
  std::ostringstream log;
  EXPECT_FALSE(runCommand(mm, splitWords("map A.MAP --range 10"), log));
  EXPECT_FALSE(runCommand(mm, splitWords("map A.MAP --centre 95N,77W --range 10"), log));
  EXPECT_FALSE(runCommand(mm, splitWords("map A.MAP --centre 38N,77W --range 10 --gshhg x.nc:1"), log));
  // The name has 15 characters, and the shipped list test allows at most 12.
  EXPECT_FALSE(runCommand(mm, splitWords("map TOOLONGNAME.MAP --list L --centre 38N,77W --range 10"), log));
  // A comment equal to the begin line would end the header early for a reader that looks for its
  // first occurrence.
  EXPECT_FALSE(runCommand(mm, splitWords("list MAPLIST.X --centre 38N,77W --scale 64 --comment \"* BEGIN *\""), log));
  EXPECT_FALSE(runCommand(mm, splitWords("frobnicate"), log));
  EXPECT_NE(log.str().find("unknown command frobnicate"), std::string::npos);
}

}  // namespace
