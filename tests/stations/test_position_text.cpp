// Position text and decimal degrees.

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <string>
#include <vector>

#include "core/text.h"
#include "stations/position_text.h"
#include "stations/station_records.h"

namespace {

// The position columns read one by one with the general number reader.
Degrees byVal(std::string_view record) {
  using namespace positionField;
  double lat = val(field(record, latitudeDegrees)) + val(field(record, latitudeMinutes)) / 60;
  if (flag(record, latitudeHemisphere) == 'S') lat = -lat;
  double lon = val(field(record, longitudeDegrees)) + val(field(record, longitudeMinutes)) / 60;
  if (flag(record, longitudeHemisphere) == 'E') lon = -lon;
  return Degrees{static_cast<float>(lat), static_cast<float>(lon)};
}

TEST(FormatPosition, MinutesTextRules) {
  struct Case {
    double lat, lon;
    const char* latText;
    const char* lonText;
  };
  const Case cases[] = {
      {38.5f, 77.5f, "3830   N", "07730   W"},                   // whole minutes: decimals blank
      {-0.5f, -122.25f, "0030   S", "12215   E"},                // negative: south and east
      {38.125f, 76.0125, "3807.5 N", "07600.75W"},               // below 10 minutes; below 1 minute
      {38.0078125f, 0.0078125f, "3800.46N", "00000.46W"},        // below 1 minute: cut, not rounded
      {38.0 + 1.0 / 1024, 1.0 / 1024, "3800.05N", "00000.05W"},  // below 0.1 minute
      {38.0875, 105.0875, "3805.25N", "10505.25W"},
      {0, 0, "0000.00N", "00000.00W"},
      {38.99999999999, -76.99999999999, "3900.00N", "07700.00E"},             // never 60 minutes
      {38 + 0.99999999 / 60, 77 + 9.99999999 / 60, "3801   N", "07710   W"},  // minutes as shown
      {38 + 0.0999999999 / 60, 77 + 0.0999 / 60, "3800.1 N", "07700.09W"},
      {-38, -77, "3800.00S", "07700.00E"},  // whole negative degrees stay whole
      {89.75f, 179.75f, "8945   N", "17945   W"},
      {-89.75f, -179.75f, "8945   S", "17945   E"},
      {95, 200, "9000.00N", "18000.00W"},  // held to the bounds
      {NAN, -INFINITY, "0000.00N", "18000.00E"},
  };
  for (const Case& c : cases) {
    PositionText p = formatPosition(c.lat, c.lon);
    EXPECT_EQ(p.latitude, c.latText) << c.lat;
    EXPECT_EQ(p.longitude, c.lonText) << c.lon;
  }
}

TEST(PositionToDegrees, ReadsTheRecordColumns) {
  struct Case {
    std::string position;  // columns 26-43
    float lat, lon;
  };
  const Case cases[] = {
      {"3859.12S/07701.23E", -38.985333f, -77.0205f},
      {"3859.12N/07701.23W", 38.985333f, 77.0205f},
      {"0000.00N/00000.00W", 0, 0},
      {"3830   N/07730   W", 38.5f, 77.5f},
      {"3800.05N/00000.05W", 38.000833f, 0.000833f},
      {"xx\x01\xff.0QN/abc", 0, 0},
      {"38", 38, 0},
      {"", 0, 0},
  };
  for (const Case& c : cases) {
    std::string record = padTo("W1AW      201432 @201432/", 25) + c.position;
    Degrees d = positionToDegrees(record);
    EXPECT_NEAR(d.latitude, c.lat, 1e-5) << c.position;
    EXPECT_NEAR(d.longitude, c.lon, 1e-5) << c.position;
  }
  Degrees none = positionToDegrees("short");
  EXPECT_EQ(none.latitude, 0);
  EXPECT_EQ(none.longitude, 0);
}

// The position columns read as val reads each of them, whatever they hold: written forms,
// blanks, signs, exponents, junk, short records, and random texts from those characters.
TEST(PositionToDegrees, ReadsEachColumnAsValDoes) {
  std::vector<std::string> positions = {
      "3859.12N/07701.23W",
      "3830   N/07730   W",
      "3807.5 N/07600.75W",
      "9000.00S/18000.00E",
      " 859.12N/ 7701.23W",
      "-859.12N/+7701.23W",
      "38 9.12N/077 1.23W",
      "3859 12N/0770.1.2W",
      "3859.1 N/07701.  W",
      "38.9.12N/077..23W",
      "3859.12N/0771e2  W",
      "3859.12N/07701.2e1W",
      "38.....N/.....   W",
      "38\t9.1N/07701\x01 W",
      "3859.12",
      "38",
      "",
  };
  std::mt19937 random(19);
  const std::string alphabet = "0123456789. -+eE";
  for (int n = 0; n < 5000; ++n) {
    std::string position(18, ' ');
    for (char& c : position) c = alphabet[random() % alphabet.size()];
    positions.push_back(position);
  }
  for (const std::string& position : positions) {
    std::string record = std::string(25, ' ') + position;
    Degrees fast = positionToDegrees(record), reference = byVal(record);
    // Bit for bit: NaN never comes out of these fields, so equality is exact.
    ASSERT_EQ(fast.latitude, reference.latitude) << position;
    ASSERT_EQ(fast.longitude, reference.longitude) << position;
  }
}

// Writing then reading a position loses at most the cut hundredth of a minute, in every hemisphere.
TEST(PositionText, RoundTripOnAGrid) {
  for (float lat = -89.9f; lat <= 89.9f; lat += 3.37f) {
    for (float lon = -179.9f; lon <= 179.9f; lon += 7.13f) {
      PositionText p = formatPosition(lat, lon);
      ASSERT_EQ(p.latitude.size(), 8u);
      ASSERT_EQ(p.longitude.size(), 9u);
      ASSERT_EQ(p.latitude[7], lat < 0 ? 'S' : 'N');
      ASSERT_EQ(p.longitude[8], lon < 0 ? 'E' : 'W');
      std::string record = std::string(25, ' ') + p.latitude + "/" + p.longitude;
      Degrees d = positionToDegrees(record);
      EXPECT_NEAR(d.latitude, lat, 0.01 / 60 + 1e-5) << p.latitude;
      EXPECT_NEAR(d.longitude, lon, 0.01 / 60 + 1e-5) << p.longitude;
      // Reading cuts towards the equator and the prime meridian, never past the value.
      EXPECT_LE(std::fabs(d.latitude), std::fabs(lat) + 1e-5);
    }
  }
}

// Positions in or next to the usual written form (all digits, the minutes' point in its place),
// read to the same figures as val gives column by column: every digit, each hemisphere, one
// character knocked out of place, and the record cut short anywhere.
TEST(PositionToDegrees, WrittenFormReadsAsValDoes) {
  std::mt19937 random(23);
  const std::string odd = " .-+e/x";
  for (int n = 0; n < 20000; ++n) {
    std::string position = "0000.00N/00000.00W";
    for (size_t i : {0, 1, 2, 3, 5, 6, 9, 10, 11, 12, 13, 15, 16}) position[i] = static_cast<char>('0' + random() % 10);
    position[7] = "NS"[random() % 2];
    position[17] = "WE"[random() % 2];
    if (n % 3 == 1) position[random() % position.size()] = odd[random() % odd.size()];
    std::string record = std::string(25, ' ') + position + "  tail";
    if (n % 7 == 2) record.resize(25 + random() % 20);
    Degrees fast = positionToDegrees(record), reference = byVal(record);
    ASSERT_EQ(fast.latitude, reference.latitude) << record;
    ASSERT_EQ(fast.longitude, reference.longitude) << record;
  }
}

// Minutes written with fewer decimals (whole and tenth minutes, as the station writes them), and
// the forms next to them, read bit for bit as val reads the columns, in each coordinate and both.
TEST(PositionToDegrees, ShortMinutesReadAsValDoes) {
  const char* latitudes[] = {"3830   N", "3830.  S", "3807.5 N", "3859.12N", "3830 5 N", "3830. 5N",
                             "3830  5N", "3830..5N", "38 0   N", "3830.5xN", "0000   N", "8959.9 S"};
  const char* longitudes[] = {"07730   W", "07730.  E", "07600.7 W", "07701.23W", "07730 5 W",
                              "07730. 5W", "17959.9 E", "0773    W", "00000   W", "07730.5-W"};
  for (const char* lat : latitudes) {
    for (const char* lon : longitudes) {
      std::string record = std::string(25, ' ') + lat + "/" + lon + "  tail";
      Degrees fast = positionToDegrees(record), reference = byVal(record);
      EXPECT_EQ(fast.latitude, reference.latitude) << record;
      EXPECT_EQ(fast.longitude, reference.longitude) << record;
    }
  }
}

}  // namespace
