// Map file bodies, plain and compressed, the label section and what bad files are turned into.

#include <gtest/gtest.h>

#include "core/text.h"
#include "map/map_files.h"
#include "map_fixture.h"

namespace {

// Puts the eight header lines before a body: origin latitude and longitude, units per degree, four
// zeros and the kind that selects the decoding. The word after 39.5 checks that a number is read
// up to the text behind it.
std::vector<std::string> mapLines(const std::string& kind, const std::vector<std::string>& body) {
  std::vector<std::string> lines = {"39.5 origin", "77.25", "600", "0", "0", "0", "0", kind};
  lines.insert(lines.end(), body.begin(), body.end());
  return lines;
}

}  // namespace

TEST(MapFile, PlainBodyMarkersPointsAndLabels) {
  MapSlot s;
  readMapFile(mapLines("Plain", {"0,0", "12 Main Street", "120,-45", "130,-40", "0,0,3 river on one line", "5,5",
                                 "0,-1", "0", "Annapolis,38.97,76.5,64", "\"A, B\",39,77,8"}),
              s, 1);
  EXPECT_FLOAT_EQ(s.originLat, 39.5f);
  EXPECT_FLOAT_EQ(s.originLon, 77.25f);
  EXPECT_EQ(s.unitsPerDegree, 600);
  ASSERT_EQ(s.pointCount, 6);
  // A "0,0" marker takes a record of its own, with x at 0 and the colour, here 12 from the line
  // below, in y. Records count from 1.
  EXPECT_EQ(s.pointX[1], 0);
  EXPECT_EQ(s.pointY[1], 12);
  EXPECT_EQ(s.pointX[2], 120);
  EXPECT_EQ(s.pointY[2], -45);
  EXPECT_EQ(s.pointY[4], 3);  // the colour on the marker's own line
  EXPECT_EQ(s.pointX[6], 0);  // the marker before the labels is a record too
  ASSERT_EQ(s.labelCount, 2);
  EXPECT_EQ(s.labelText[1], "Annapolis   ");
  EXPECT_FLOAT_EQ(s.labelLat[1], 38.97f);
  EXPECT_FLOAT_EQ(s.labelLon[1], 76.5f);
  EXPECT_EQ(s.labelMaxScale[1], 64);
  // Quotes keep the comma inside the name; label texts are padded to 12 characters.
  EXPECT_EQ(s.labelText[2], "A, B        ");
}

TEST(MapFile, PlainPointAtTheCgaScale) {
  MapSlot s;
  readMapFile(mapLines("Plain", {"0,0", "3", "120,-45"}), s, 0.5714286f);
  EXPECT_EQ(s.pointX[2], 120);
  // Just y is scaled: -45 * 0.5714286 = -25.7, rounded to -26.
  EXPECT_EQ(s.pointY[2], -26);
  EXPECT_EQ(s.pointY[1], 3);  // a colour code is not scaled
}

TEST(MapFile, CompressedRecords) {
  int x = 0, y = 0;
  decodeCompressedPoint(std::string{char(60), char(70), char(100)}, x, y);
  EXPECT_EQ(x, 537);
  EXPECT_EQ(y, 345);
  MapSlot s;
  readMapFile(mapLines("Compressed",
                       {" 0,0", "6", std::string{char(60), char(70), char(100)}, "0,0", " 0,-1", "0", "Town,38,77,4"}),
              s, 1);
  // Two markers and two points: the leading blank is what tells a marker from three packed
  // characters.
  ASSERT_EQ(s.pointCount, 4);
  EXPECT_EQ(s.pointY[1], 6);
  EXPECT_EQ(s.pointX[2], 537);
  EXPECT_EQ(s.pointY[2], 345);
  EXPECT_NE(s.pointX[3], 0);  // "0,0" without the leading blank is a point
  EXPECT_EQ(s.labelCount, 1);
}

TEST(MapFile, LimitsOfRecordsAndLabels) {
  std::vector<std::string> body = {"0,0", "3"};
  for (int i = 0; i < 3500; ++i) body.push_back(std::to_string(i + 1) + "," + std::to_string(i));
  body.push_back("0,-1");
  body.push_back("0");
  for (int i = 0; i < 250; ++i) body.push_back("L" + std::to_string(i) + ",38,77,8");
  MapSlot s;
  readMapFile(mapLines("Plain", body), s, 1);
  EXPECT_EQ(s.pointCount, 3000);
  // The first marker uses one of the 3000 records, so the last one holds point 2999.
  EXPECT_EQ(s.pointX[3000], 2999);
  EXPECT_EQ(s.labelCount, 199);  // the labels after the dropped records are still read
  EXPECT_EQ(rtrim(s.labelText[199]), "L198");
}

TEST(MapFile, TruncatedAndNonsenseInput) {
  MapSlot s;
  readMapFile({"abc", "77"}, s, 1);
  EXPECT_EQ(s.pointCount, 0);
  EXPECT_EQ(s.unitsPerDegree, 1);  // a map needs a positive resolution
  // The empty line and the single byte are too short for a point, and the last marker has no
  // colour line, so one record remains.
  readMapFile(mapLines("Compressed", {"", "\x01", std::string("\xff\xff\xff", 3), " 0,0"}), s, 1);
  EXPECT_EQ(s.pointCount, 1);
  // The bytes must be read as unsigned: 255 * 16 + 28 - 432 = 3676, whereas a signed 0xff would
  // count as -1.
  EXPECT_EQ(s.pointX[1], 255 * 16 + 28 - 432);
  readMapFile(mapLines("Plain", {"99999,-99999", "x,y", "0,-1", "3", "short,1"}), s, 1);
  // Coordinates beyond 16 bits are clamped to the nearest limit instead of wrapping round.
  EXPECT_EQ(s.pointX[1], 32767);
  EXPECT_EQ(s.pointY[1], -32768);
  EXPECT_EQ(s.labelCount, 0);
}

TEST(MapFile, PathsUnderTheMapsFolder) {
  // The padding of a list entry is trimmed and the folder put before a bare name; a name with a
  // drive or a path stays as given.
  EXPECT_EQ(mapFilePath("USA.MAP     "), "MAPS\\USA.MAP");
  EXPECT_EQ(mapFilePath("C:USA.MAP"), "C:USA.MAP");
  EXPECT_EQ(mapFilePath("\\OTHER\\A.MAP"), "\\OTHER\\A.MAP");
  EXPECT_EQ(mapFilePath("..\\A.MAP"), "..\\A.MAP");
}
