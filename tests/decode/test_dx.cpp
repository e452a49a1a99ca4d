// DX mode: cluster spots, announcements, users and their locations, the mail directory and the
// call-prefix table that places spotted stations near their countries.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>

#include "auxiliary/morse.h"
#include "core/screen.h"
#include "decode/decode_station.h"
#include "decode/dx.h"
#include "map/map_view.h"
#include "map/projection.h"
#include "stations/list_screens.h"
#include "stations/position_text.h"
#include "stations/table_invariants.h"

namespace {

// A spot as the node lays it out: spotter, kHz right-aligned to character 24, call at 27, comment
// and time at 40.
std::string spot(const std::string& spotter, const std::string& khz, const std::string& call,
                 const std::string& comment = "CQ CQ") {
  return "DX de " + padTo(spotter + ":", 10) + padLeft(khz, 8) + "  " + padTo(call, 12) + " " + padTo(comment, 30) +
         " 1234Z";
}

// The prefix table as shipped.
std::string shippedDxCalls() {
  std::ifstream in(std::string(TARN_SOURCE_DIR) + "/data/station/SYSTEM/dxcalls.dat", std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

struct DxStation : DecodeStation {
  explicit DxStation(bool withTable = true) {
    st.settings.dxMode = true;
    st.settings.logBeacons = false;
    st.settings.quietMode = true;
    if (withTable) t.writeFile("SYSTEM/dxcalls.dat", shippedDxCalls());
  }
  // A frame from the cluster node to the user W1USR.
  void fromNode(const std::string& text, const std::string& user = "W1USR") { receive("N0DX>" + user + ":" + text); }
  int allCount() const { return st.lists.allCount; }
  std::string row(int r) const { return t.row(r); }
};

TEST(Dx, SpotsThroughTheBandFilters) {
  struct Case {
    int filter;
    std::string khz;
    bool kept;
  } cases[] = {
      {0, "14025.0", true}, {1, "14025.0", true}, {2, "14025.0", false}, {1, "144300.0", false}, {2, "144300.0", true},
      {1, "28025.0", true}, {2, "28025.0", true}, {2, "50110.0", true},  {1, "1825.0", true},    {2, "1825.0", false},
  };
  for (const Case& c : cases) {
    DxStation s;
    s.st.decode.dxSpotFilter = c.filter;
    s.fromNode(spot("W1AW", c.khz, "JA1ABC"));
    EXPECT_EQ(s.allCount() == 1, c.kept) << c.filter << " " << c.khz;
    EXPECT_EQ(s.position("JA1ABC").empty(), !c.kept) << c.filter << " " << c.khz;
  }
}

TEST(Dx, UsCallPlacedNearItsCallAreaWithBlankMinuteDecimals) {
  DxStation s;
  s.fromNode(spot("DL1XX", "14025.0", "K4ABC"));
  std::string r = s.position("K4ABC");
  ASSERT_FALSE(r.empty());
  EXPECT_EQ(field(r, positionField::reportTimeStamp), "*ByCall/");
  EXPECT_EQ(flag(r, positionField::symbol), 'c');
  EXPECT_EQ(rtrim(field(r, positionField::afterSymbol)), "CQ CQ                          1234Z");
  EXPECT_EQ(mid(r, 30, 3), "   ");  // DDMM   N
  EXPECT_EQ(mid(r, 40, 3), "   ");  // DDDMM   W
  // Area 4 is at 33N 82W; the spread is up to 2 degrees of latitude and 3 of longitude, and each
  // reading of the table spreads anew.
  std::set<std::string> seen;
  for (int i = 0; i < 200; ++i) {
    std::string near = lookupPrefix(s.st, "#4");
    ASSERT_EQ(near.size(), 19u) << near;
    std::string record = padTo("K4ABC     201432 *ByCall" + near, positionWidth);
    Degrees d = positionToDegrees(record);
    EXPECT_GE(d.latitude, 31);
    EXPECT_LE(d.latitude, 35);
    EXPECT_GE(d.longitude, 79);
    EXPECT_LE(d.longitude, 85);
    EXPECT_EQ(d.latitude, std::floor(d.latitude));
    seen.insert(near);
  }
  EXPECT_GE(seen.size(), 20u);
}

TEST(Dx, WellKnownCallsArePlacedInTheirCountries) {
  struct Case {
    std::string call;
    float lat;  // the country or call area, north and west positive
    float lon;
  } cases[] = {
      // Europe
      {"G4ABC", 53, 2},
      {"DL1ABC", 51, -10},
      {"F5XYZ", 47, -2},
      {"I2ABC", 43, -12},
      {"EA3ABC", 40, 4},
      {"OH2BH", 62, -25},
      {"SP5ABC", 52, -19},
      {"UA3ABC", 55, -38},
      {"SV1ABC", 39, -22},
      {"HB9ABC", 47, -8},
      // Asia
      {"JA1ABC", 36, -138},
      {"JE1ABC", 36, -138},
      {"JH3ABC", 36, -138},
      {"UA9ABC", 56, -84},
      {"VU2ABC", 22, -78},
      {"BY1ABC", 36, -103},
      {"HL1ABC", 36, -128},
      {"4X4ABC", 31, -35},
      {"A61ABC", 24, -54},
      {"9M2ABC", 4, -102},
      // Africa
      {"ZS6ABC", -29, -24},
      {"5Z4ABC", 0, -38},
      {"CN8ABC", 32, 6},
      {"SU1ABC", 27, -30},
      // Oceania
      {"VK2ABC", -24, -133},
      {"VK3ABC", -24, -133},
      {"ZL1ABC", -41, -174},
      {"KH6ABC", 21, 157},
      // North America: call areas of the USA and Canada, Alaska, Mexico
      {"W1AW", 42, 72},
      {"K6XYZ", 35, 119},
      {"N0ABC", 41, 96},
      {"AA7AB", 41, 117},
      {"VE3ABC", 44, 79},
      {"VA7XYZ", 50, 123},
      {"VE8AB", 62, 114},
      {"KL7ABC", 61, 150},
      {"XE1ABC", 21, 100},
      // South America
      {"PY2ABC", -10, 53},
      {"LU1ABC", -34, 64},
      {"CE3ABC", -30, 71},
  };
  DxStation s;
  s.st.lists.positionCount = 0;
  for (const Case& c : cases) {
    s.fromNode(spot("W1AW", "14025.0", c.call, "599 " + c.call));
    std::string r = s.position(c.call);
    ASSERT_FALSE(r.empty()) << c.call;
    Degrees d = positionToDegrees(r);
    // The spread, the rounding to whole degrees and where a country's centre is put.
    EXPECT_NEAR(d.latitude, c.lat, 5) << c.call << " " << r;
    EXPECT_NEAR(d.longitude, c.lon, 6) << c.call << " " << r;
  }
}

TEST(Dx, DuplicatesCountedOnceAndClusterUsersAdded) {
  DxStation s;
  std::string line = spot("W1AW", "7025.0", "JA1ABC");
  s.fromNode(line);
  s.fromNode(line);
  s.fromNode(line + "   ");  // trailing blanks do not make it new
  EXPECT_EQ(s.allCount(), 1);
  EXPECT_EQ(rtrim(s.st.lists.allList[1]), rtrim(line));
  EXPECT_EQ(mid(s.latest("W1USR"), 18), "DXcluster user");
  s.fromNode(spot("W1AW", "7026.0", "JA1ABD"), "K2NEW");
  EXPECT_EQ(mid(s.latest("K2NEW"), 18), "DXcluster user");
  EXPECT_EQ(s.allCount(), 2);
  EXPECT_EQ(brokenTableInvariant(s.st), "");  // the users' rows of the header table past the mail are whole
}

TEST(Dx, GridSquareIotaAndUnknownPrefix) {
  DxStation s;
  s.fromNode(spot("W1AW", "50110.0", "W3XYZ", "FM19 tnx"));
  std::string grid = s.position("W3XYZ");
  EXPECT_EQ(field(grid, positionField::reportTimeStamp), "[FM19] /");
  Degrees d = positionToDegrees(grid);
  EXPECT_NEAR(d.latitude, 39.5, 0.6);
  EXPECT_NEAR(d.longitude, 77, 2.5);  // squares are spread by callsign
  s.fromNode(spot("W1AW", "14260.0", "VP8ABC", "iota SA-002"));
  EXPECT_EQ(flag(s.position("VP8ABC"), positionField::symbol), 'i');
  // A call no country claims: listed, not placed.
  s.fromNode(spot("W1AW", "14025.0", "Q1ABC"));
  Degrees none = positionToDegrees(s.position("Q1ABC"));
  EXPECT_EQ(none.latitude, 0);
  EXPECT_EQ(none.longitude, 0);
  EXPECT_EQ(s.allCount(), 3);
}

TEST(Dx, UserLocationAnnouncementsAndWeather) {
  DxStation s;
  s.fromNode("User           W4ABC  Bob from Atlanta");
  s.fromNode("Location     : 33 45 N 084 23 W");
  std::string r = s.position("W4ABC");
  EXPECT_EQ(mid(r, 18, 26), "*DXbase/3345.  N/08423.  W");
  EXPECT_EQ(rtrim(mid(r, 44)), "? From Cluster Database");
  EXPECT_EQ(s.st.decode.dxUser, "xxxx");
  s.fromNode("Location     : 10 00 N 010 00 W");  // no user record before it
  EXPECT_EQ(s.st.lists.positionCount, 1);

  s.fromNode("To ALL de W1AW: contest this weekend\a\a");
  bool filed = false;
  for (const std::string& m : s.st.lists.messageLines) filed = filed || rtrim(m) == "W1AW>To ALL: contest this weekend";
  EXPECT_TRUE(filed);
  EXPECT_EQ(rtrim(s.st.lists.allList[1]), "To ALL de W1AW: contest this weekend");
  s.fromNode("WWV de W0XYZ <18>:   SFI=150, A=5, K=1");
  EXPECT_EQ(s.allCount(), 2);
  EXPECT_EQ(left(s.st.lists.allList[2], 6), "WWV de");
}

TEST(Dx, SpotAnnouncedInMorseWithItsFrequency) {
  DxStation s;
  s.st.auxiliary.cwEnabled = true;
  s.st.decode.dxFreqDisplay = true;
  s.fromNode(spot("W1AW", "14025.0", "JA1ABC"));
  TestStation expected;
  sendMorse(expected.st, "JA1ABC AT 14025");
  std::vector<double> got, want;
  for (const Tone& t : s.t.platform.tonesPlayed()) got.push_back(t.ticks);
  for (const Tone& t : expected.platform.tonesPlayed()) want.push_back(t.ticks);
  EXPECT_EQ(got, want);
}

TEST(Dx, MailDirectoryKeptOnceAndSortedNewestFirst) {
  DxStation s;
  auto mail = [](int number) {
    std::string line = padTo(std::to_string(number), 8) + "  1234  ALL       W1AW   21-Dec 1234Z Subject";
    setMid(line, 23, "  ");
    setMid(line, 37, "-");
    setMid(line, 46, "Z ");
    return line;
  };
  EXPECT_TRUE(storeDxMail(s.st, mail(100)));
  EXPECT_TRUE(storeDxMail(s.st, mail(102)));
  s.receive(mail(101));  // as the node prints it: not a frame
  s.receive(mail(101));
  EXPECT_EQ(s.st.lists.dxMailCount, 3);
  sortDxMail(s.st);
  EXPECT_EQ(left(s.st.lists.headerList[1], 3), "102");
  EXPECT_EQ(left(s.st.lists.headerList[3], 3), "100");
  for (int i = 0; i < 90; ++i) storeDxMail(s.st, mail(200 + i));
  EXPECT_EQ(s.st.lists.dxMailCount, dxMailCapacity);
  EXPECT_EQ(left(s.st.lists.headerList[dxMailCapacity], 3), "289");
  s.st.settings.dxMode = false;
  EXPECT_FALSE(storeDxMail(s.st, mail(300)));
}

TEST(Dx, BadSpotLinesShowAsFarAsTheyGo) {
  DxStation s;
  const std::string lines[] = {
      "DX de W1",
      "DX de W1AW:     14025.0  ",
      spot("W1AW", "14025.0", "ABCDEFGHIJKLMNOPQRST"),
      spot("W1AW", "abcd.e", "JA1ABC"),
      spot("W1AW", "-9e99", "JA1ABD"),
      "DX de " + std::string(200, 'X'),
      "To ALL de : ",
      "Location     : 3",
  };
  for (const std::string& line : lines) s.fromNode(line);
  // All but the frame longer than a TNC line, which is not decoded; the announcement without a
  // sender is listed as it came.
  EXPECT_EQ(s.allCount(), 6);
  EXPECT_NE(positionToDegrees(s.position("JA1ABC")).latitude, 0);  // a frequency that is no number counts as HF
}

TEST(Dx, MissingPrefixTableStillListsTheSpot) {
  DxStation s(false);
  s.fromNode(spot("W1AW", "14025.0", "JA1ABC"));
  EXPECT_EQ(s.allCount(), 1);
  EXPECT_EQ(positionToDegrees(s.position("JA1ABC")).latitude, 0);
  EXPECT_NE(s.row(1).find("dxcalls.dat-NotFound"), std::string::npos) << s.row(1);
}

TEST(Dx, MissingPrefixTableIsTriedAgainOnlyWhenItAppearsOrAnHourLater) {
  DxStation s(false);
  s.st.settings.quietMode = false;
  auto reports = [&] {
    const auto& tones = s.st.platform.tonesPlayed();
    return std::count_if(tones.begin(), tones.end(), [](const Tone& t) { return t.frequency == 400; });
  };
  s.fromNode(spot("W1AW", "14025.0", "JA1ABC"));
  EXPECT_EQ(reports(), 1);
  s.fromNode(spot("W1AW", "14026.0", "JA1ABD"));
  s.st.platform.sleep(3000);
  s.fromNode(spot("W1AW", "14027.0", "JA1ABE"));
  EXPECT_EQ(reports(), 1) << "no beep with every spot";
  EXPECT_EQ(s.allCount(), 3);
  s.st.platform.sleep(700);
  s.fromNode(spot("W1AW", "14028.0", "JA1ABF"));
  EXPECT_EQ(reports(), 2) << "the hourly reminder";

  s.t.writeFile("SYSTEM/dxcalls.dat", shippedDxCalls());  // put in place while the station runs
  s.fromNode(spot("W1AW", "14029.0", "JA1ABG"));
  EXPECT_EQ(reports(), 2);
  EXPECT_NE(positionToDegrees(s.position("JA1ABG")).latitude, 0);
}

TEST(Dx, PrefixesLabelTheWorldMapAndSpotsPrintOnTheAllScreen) {
  DxStation s;
  MapView& v = s.st.map.view;
  v.centreLat = 15;
  v.centreLon = 0;
  v.scale = 8192;
  updateViewFactors(s.st);
  clearTextScreen(s.st);
  showDxPrefixes(s.st);
  ScreenPoint japan = project(s.st, 36, -138);
  int h = s.st.screen.cellHeight;
  EXPECT_NE(mid(s.row(static_cast<int>(japan.y) / h), static_cast<int>(japan.x) / 8 + 3, 1), " ");
  int labels = 0;
  for (int r = 2; r <= 23; ++r) {
    std::string text = s.row(r);
    labels += static_cast<int>(
        std::count_if(text.begin(), text.end(), [](char c) { return std::isalnum(static_cast<unsigned char>(c)); }));
  }
  EXPECT_GT(labels, 200);

  showAll(s.st);
  int next = s.st.ui.allNextRow;
  s.fromNode(spot("W1AW", "14025.0", "Q1ABC"));  // placed nowhere, so the screen is not redrawn
  EXPECT_EQ(left(s.row(next), 12), "DX de W1AW: ");
  s.fromNode(spot("W1AW", "14025.0", "Q1ABD"));
  EXPECT_EQ(mid(s.row(next + 1), 27, 5), "Q1ABD");
}

}  // namespace
