// Reading places and choosing labels.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "mapmaker/labels.h"

namespace {

// The stream is a temporary that closes at the end of its statement, so the text is on disk before
// the path is returned. The name is fixed, and a later run overwrites the file.
std::string writeTemp(const std::string& name, const std::string& text) {
  auto path = std::filesystem::temp_directory_path() / name;
  std::ofstream(path) << text;
  return path.string();
}

TEST(MapmakerLabels, PlacesCsvReadsQuotedNamesAndTurnsLongitudesWestPositive) {
  std::string path = writeTemp("mapmaker_places.csv",
                               "\"name\",\"lat\",\"lon\",\"population\",\"capital\"\n"
                               "\"Washington\",38.91,-77.02,548359,1\n"
                               "\"Fredericksburg, \"\"old town\"\"\",38.3,-77.46,19000,0\r\n"
                               "Tokyo,35.69,139.69,8336599,1\n"
                               "broken line\n"
                               "Nowhere,95,10,1,0\n"
                               "Hamlet,39.1,-76.5\n");
  std::string error;
  int skipped = 0;
  auto places = readPlacesCsv(path, error, skipped);
  EXPECT_TRUE(error.empty());
  // The two skipped lines are the one without fields and the one at latitude 95, past the pole.
  // The header is not counted, and Hamlet is kept although its last two fields are missing.
  EXPECT_EQ(skipped, 2);
  ASSERT_EQ(places.size(), 4u);
  EXPECT_EQ(places[0].capital, 1);
  EXPECT_DOUBLE_EQ(places[0].lon, 77.02);
  // A comma inside quotes belongs to the name, a doubled quote stands for one, and the carriage
  // return at the end of this line does no harm.
  EXPECT_EQ(places[1].name, "Fredericksburg, \"old town\"");
  EXPECT_DOUBLE_EQ(places[2].lon, -139.69);
  EXPECT_EQ(places[3].population, 0);
  readPlacesCsv("/nonexistent/places.csv", error, skipped);
  EXPECT_FALSE(error.empty());
}

TEST(MapmakerLabels, LabelTextIsShortenedToTwelveCharacters) {
  struct Case {
    const char* name;
    const char* text;
  } cases[] = {{"Washington", "Washington"},          {"Saint Petersburg", "St Petersbur"},
               {"Fort Lauderdale", "Ft Lauderdal"},   {"Salt Lake City", "Salt Lake Cy"},
               {"Winston-Salem, NC", "Winston-Sale"}, {"Kansas City", "Kansas City"},
               {"Mount Vernon", "Mount Vernon"}};
  // A name of up to 12 characters is left as it is, which is why "Mount Vernon", exactly 12, keeps
  // its first word. Longer names have known words abbreviated first and are cut only if still too
  // long: "Saint Petersburg" becomes "St Petersburg", 13 characters, and loses its last letter.
  for (const auto& c : cases) EXPECT_EQ(labelText(c.name), c.text) << c.name;
}

TEST(MapmakerLabels, BiggerPlacesAreShownOnWiderViewsAndNoTwoLabelsMeet) {
  MapFrame f = makeFrame(38.9, 77.0, 40);
  std::vector<Place> places = {{"Silver Spring", 38.95, 77.02, 78000, 0},
                               {"Washington", 38.9, 77.02, 548000, 1},
                               {"Takoma Park", 38.93, 77.0, 17000, 0},
                               {"Far Away", 45.0, 77.0, 1000000, 0},
                               {"Tiny", 38.7, 76.7, 500, 0},
                               {"Washington", 38.9, 77.02, 548000, 1}};
  // Here 32 is the widest scale a label may get and 1000 the smallest population taken, so Tiny
  // with 500 is dropped.
  LabelChoice choice{32, 1, 199, 1000};
  auto labels = chooseLabels(f, places, choice);
  ASSERT_EQ(labels.size(), 3u);  // outside the box, too small and the duplicate are left out
  EXPECT_EQ(labels[0].text, "Washington");
  EXPECT_EQ(labels[0].maxScale, 32);
  // The full name has 13 characters, so its second word is abbreviated.
  EXPECT_EQ(labels[1].text, "Silver Spg");
  EXPECT_EQ(labels[1].maxScale, 16);
  EXPECT_EQ(labels[2].text, "Takoma Park");
  EXPECT_EQ(labels[2].maxScale, 8);
  choice.maxLabels = 1;
  EXPECT_EQ(chooseLabels(f, places, choice).size(), 1u);
}

}  // namespace

namespace {

TEST(MapmakerLabels, TownsOfUnknownSizeWaitForCloserViewsAndDuplicatesAreDropped) {
  MapFrame f = makeFrame(38.9, 77.0, 40);
  // The two Potomacs lie a little over a mile apart and have different populations, so a duplicate
  // is recognised without an exact match of position or size.
  std::vector<Place> places = {
      {"Potomac", 39.02, 77.21, 45000, 0}, {"Potomac", 39.0, 77.2, 0, 0}, {"Brookmont", 38.95, 77.12, 0, 0}};
  auto labels = chooseLabels(f, places, {64, 1, 199, 0});
  ASSERT_EQ(labels.size(), 2u);
  EXPECT_EQ(labels[0].maxScale, 64);
  EXPECT_EQ(labels[1].text, "Brookmont");
  EXPECT_EQ(labels[1].maxScale, unknownSizeTopScale);
}

}  // namespace

// A place across the date line from the map's centre keeps its side: the Kamchatka coast on a map
// of Alaska is written at 200 degrees west, where the station's plain difference puts it beside
// the Bering Sea, not at 160 degrees east on the other side of the world.
TEST(MapmakerLabels, PlacesAcrossTheDateLineAreWrittenOnTheMapsSide) {
  MapFrame alaska = makeFrame(61.3, 158.8, 900);
  std::vector<Place> places = {{"Anadyr", 64.73, -177.5, 15000, 0}, {"Nome", 64.5, 165.4, 3800, 0}};
  auto labels = chooseLabels(alaska, places, LabelChoice{512, 16, 199, 1000});
  ASSERT_EQ(labels.size(), 2u);
  // Anadyr at -177.5 is 336.3 degrees from the centre at 158.8 by plain subtraction. Adding a full
  // turn gives 182.5, which is 23.7 degrees away.
  EXPECT_NEAR(labels[0].lon, 182.5, 1e-9);
  EXPECT_NEAR(labels[1].lon, 165.4, 1e-9);
  MapFrame kamchatka = makeFrame(56, -160, 300);
  auto east = chooseLabels(kamchatka, {{"Petropavlovsk", 53.0, -158.65, 180000, 0}}, LabelChoice{256, 16, 199, 0});
  ASSERT_EQ(east.size(), 1u);
  // The difference from the centre at -160 is only 1.35 degrees, so no turn is added.
  EXPECT_NEAR(east[0].lon, -158.65, 1e-9) << "a map east of the date line keeps east longitudes";
}
