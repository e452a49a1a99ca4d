// Weather-service sites and observations, and the weather alarm dialogue and alarm.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "core/main_loop.h"
#include "core/station_state.h"
#include "core/text.h"
#include "decode/decoder.h"
#include "map/plotting.h"
#include "map/projection.h"
#include "stations/list_maintenance.h"
#include "support/test_station.h"
#include "weather/nws_data.h"
#include "weather/weather_alarm.h"

namespace {

// The tests load weather-service sites and observations into a station's lists, then drive the
// alarm from the dialogue to the drawn symbol. NwsStation puts the data files into the station's
// own directory, and its lookups return a record as trimmed text. Sites must be loaded before
// observations, because an observation is written into the record its site already has. The alarm
// test follows one path: typed limit, received packet, stored record, housekeeping, then sound,
// cursor and colour. The last test rebuilds the shipped site file and compares it byte for byte.
std::string fixture(const std::string& name) {
  std::ifstream in(std::string(TARN_FIXTURES) + "/weather/" + name, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// The map at 39N 77W, scale 32: the view box is 38.46-39.53 N and 76.31-77.68 W.
struct NwsStation {
  TestStation t;
  // Refers into t, so it is valid only as long as this object's own t.
  Station& st = t.st;
  explicit NwsStation(const std::string& keys = "", bool shippedSites = false)
      : t("2026-12-20T14:32:00", "", "VGA", keys) {
    st.lists.positionList[0] = padTo("W1OWN     201430 @201430/3900.00N/07700.00W-", 80);
    st.lists.latestList[0] = padTo("W1OWN     201430 @201430/", 120);
    st.map.view.centreLat = 39;
    st.map.view.centreLon = 77;
    st.map.view.scale = 32;
    if (shippedSites) {
      // copy_file throws if the source is missing or the target already exists, so a bad setup
      // ends the test here instead of giving an empty site list.
      std::filesystem::copy_file(std::string(TARN_SOURCE_DIR) + "/data/station/SYSTEM/NWSposns.dat",
                                 t.dir / "SYSTEM" / "NWSposns.dat");
    } else {
      t.writeFile("SYSTEM/NWSposns.dat", fixture("NWSposns.dat"));
    }
    t.writeFile("NWSDATA.TXT", fixture("NWSDATA.TXT"));
  }
  // Gives an empty string when the station is not listed. The lookup moves lists.currentStation,
  // so code that needs the earlier index must save it first.
  std::string record(const std::string& id) {
    findPosition(st, padTo(id, 10));
    return st.lists.currentStation < 0 ? "" : rtrim(st.lists.positionList[st.lists.currentStation]);
  }
  std::string latest(const std::string& id) {
    findLatest(st, padTo(id, 10));
    return st.lists.currentLatest < 0 ? "" : rtrim(st.lists.latestList[st.lists.currentLatest]);
  }
};

TEST(NwsSites, SitesInsideTheViewBoxBecomeStationRecords) {
  NwsStation n;
  n.st.map.view.scale = 8;  // raised to 32 for the load
  loadWeatherSites(n.st);
  EXPECT_EQ(n.st.map.view.scale, 32);
  EXPECT_EQ(n.record("KDCA"),
            "KDCA      201432 *201432/3851.  N/07702.  WWNWS in Washington National Airport,");  // cut at column 80
  EXPECT_EQ(n.latest("KDCA"), "KDCA      201432 *201432/Washington National Airport, VA");
  EXPECT_NE(n.record("KBWI"), "");
  EXPECT_EQ(n.record("KEDG"), "") << "on the box edge";
  EXPECT_EQ(n.record("KXYZ"), "");
  EXPECT_EQ(n.record("KCUT"), "");
  EXPECT_EQ(n.record("KFAR"), "");
  // KDCA and KBWI; the own record at index 0 is not counted.
  EXPECT_EQ(n.st.lists.positionCount, 2);
  loadWeatherSites(n.st);  // loading again keeps one record per site
  EXPECT_EQ(n.st.lists.positionCount, 2);
  EXPECT_EQ(n.st.lists.latestCount, 2);
}

TEST(NwsSites, TheShippedSiteFileCoversTheView) {
  NwsStation n("", true);
  loadWeatherSites(n.st);
  // The 43 columns end with the W of the longitude, so the site name in the shipped file plays no
  // part.
  EXPECT_EQ(left(n.record("KDCA"), 43), "KDCA      201432 *201432/3851.  N/07702.  W");
  EXPECT_NE(n.record("KIAD"), "");
  EXPECT_NE(n.record("KBWI"), "");
  EXPECT_EQ(n.record("KSEA"), "");
  NwsStation west("", true);  // west of 100 W the longitudes have three digits of degrees
  west.st.map.view.centreLat = 47.5f;
  west.st.map.view.centreLon = 122.3f;
  loadWeatherSites(west.st);
  EXPECT_EQ(left(west.record("KSEA"), 43), "KSEA      201432 *201432/4727.  N/12219.  W");
}

TEST(NwsObservations, ObservationsFillTheirSitesRecords) {
  // Enter alone accepts the offered file name, under which the constructor has stored the
  // observations.
  NwsStation n("{Enter}");
  loadWeatherSites(n.st);
  n.st.map.view.scale = 64;  // the edge site too
  loadWeatherSites(n.st);
  loadWeatherObservations(n.st);
  std::string dca = n.record("KDCA");
  // Columns 21-24 are the hours and minutes of the report time. The observation's 1450 replaces
  // the 1432 of the site load.
  EXPECT_EQ(mid(dca, 21, 4), "1450");
  // Column 44 is the symbol W, and the fields follow it. The wind group 2110 splits into 21 tens
  // of degrees and a speed of 10, giving 210/010; 62 and 55 are filled to three digits, and 996
  // becomes B996.
  EXPECT_EQ(mid(dca, 44), "W210/010/T062/D055/B996/NWS data");
  EXPECT_EQ(mid(n.latest("KDCA"), 21), "1450/ SA132/62/55/2110/996");
  EXPECT_EQ(mid(n.record("KBWI"), 44), "WNWS Wx garbled...") << "a temperature of 140";
  EXPECT_EQ(mid(n.record("KEDG"), 44), "WNWS Wx garbled...") << "letters in a number";
  EXPECT_EQ(n.record("KNOT"), "");
}

TEST(NwsObservations, AMissingFileChangesNothing) {
  NwsStation n("NOFILE.TXT{Enter}");
  loadWeatherSites(n.st);
  std::string before = n.record("KDCA");
  loadWeatherObservations(n.st);
  EXPECT_EQ(n.record("KDCA"), before);
  EXPECT_NE(n.t.row(1).find("NOFILE.TXT-NotFound"), std::string::npos);
}

TEST(WeatherAlarms, TheDialogueShowsAndChangesTheLimits) {
  NwsStation n("H85{Enter}");
  editWeatherAlarms(n.st);
  EXPECT_EQ(n.st.weather.highTempLimit, 85);
  std::string row = n.t.row(24);
  EXPECT_EQ(left(row, 17), " WEATHER ALARMS: ");
  // The five cells read in turn " 85", "-99", " 99", " 99" and " 1024". Only the first was typed;
  // the others are untouched.
  EXPECT_EQ(mid(row, 18, 3) + mid(row, 28, 3) + mid(row, 37, 3) + mid(row, 43, 3) + mid(row, 49, 5),
            " 85-99 99 99 1024");
  // W selects the wind limit, but "windy" is not a number, so the limit stays at 99.
  NwsStation junk("Wwindy{Enter}");
  editWeatherAlarms(junk.st);
  EXPECT_EQ(junk.st.weather.windAlarmThreshold, 99);
  NwsStation clear("C");
  clear.st.lists.alarmStation = 3;
  clear.st.lists.alarmRaised = true;
  editWeatherAlarms(clear.st);
  // No station is marked by -1, since 0 is the index of the own record.
  EXPECT_EQ(clear.st.lists.alarmStation, -1);
  EXPECT_FALSE(clear.st.lists.alarmRaised);
}

// A weather report hotter than the limit the operator set: the station is in alarm, the alarm
// sounds and the station is shown as the G key shows it, drawn in the alarm colour.
TEST(WeatherAlarms, AReportAboveTheLimitSoundsAndShowsTheStation) {
  NwsStation n("H80{Enter}");
  Station& st = n.st;
  editWeatherAlarms(st);
  st.screen.screenCode = ScreenCode::MAP;
  st.map.anyMapLoaded = true;  // an empty map in slot 0 takes the redraw
  st.map.lockedSlot = 0;
  // The constructor writes centre and scale straight into the view, so the factors are brought up
  // to date before anything is projected or drawn.
  updateViewFactors(st);
  st.lists.heardSlot = 1;
  auto receive = [&](const std::string& line) {
    // Cleared for each line, so that a commit asked for by an earlier packet cannot store this
    // one.
    st.decode.commitNow = false;
    DoRcvPkt(st, line);
    if (st.lists.currentStation >= 0 && st.decode.commitNow) {
      st.loop.reportLine = st.decode.decodedRecord;
      stationRefresh(st);
    }
  };
  receive("K3MLD>TARN:@201430z3850.00N/07710.00W_090/005/T075/R000");
  EXPECT_EQ(st.lists.alarmStation, -1) << "75 F is below the limit";
  receive("K3HOT>TARN:@201431z3910.00N/07650.00W_090/005/T085/R000");
  findPosition(st, padTo("K3HOT", 10));
  int hot = st.lists.currentStation;
  // Index 0 is the own station and a negative one means not found. Either would make the checks
  // below look at the wrong record.
  ASSERT_GT(hot, 0);
  EXPECT_EQ(st.lists.alarmStation, hot);
  // The move from 10.00 to 10.50 minutes is about 0.008 degrees, well over the 0.001 tolerance
  // below, so the cursor check fails if the first position is used.
  receive("K3HOT>TARN:@201432z3910.50N/07650.00W_090/005/T086/R000");  // and it moved
  // Tones played while the packets came in are left out of the count.
  size_t tonesBefore = st.platform.tonesPlayed().size();
  housekeeping(st);
  const auto& tones = st.platform.tonesPlayed();
  int alarmTones = 0;
  for (size_t i = tonesBefore; i < tones.size(); ++i) alarmTones += tones[i].frequency == 2000;
  EXPECT_EQ(alarmTones, 8);
  EXPECT_TRUE(st.lists.alarmShown);
  EXPECT_NEAR(st.map.view.cursorLat, 39 + 10.5 / 60, 1e-3);
  EXPECT_NEAR(st.map.view.cursorLon, 76 + 50.0 / 60, 1e-3);
  // Any value other than 12 will do, since the check changes the colour only for a station in
  // alarm.
  int colour = 9;
  checkWeatherAlarm(st, st.lists.positionList[hot], colour);
  EXPECT_EQ(colour, 12);
  ScreenPoint p = project(st, 39 + 10.5f / 60, 76 + 50.0f / 60);
  DrwUnit(st, 0, st.lists.positionList[hot], 0, "", 0, 0);
  int red = 0;
  // Looks through a box of 13 by 13 pixels around the projected point, so the test does not depend
  // on the exact shape of the symbol.
  for (int y = static_cast<int>(p.y) - 6; y <= static_cast<int>(p.y) + 6; ++y)
    for (int x = static_cast<int>(p.x) - 6; x <= static_cast<int>(p.x) + 6; ++x) red += n.t.platform.point(x, y) == 12;
  EXPECT_GT(red, 0) << "the station is drawn in the alarm colour";
}

}  // namespace

namespace {

// The shipped site list is what its script builds from Debian's weather station list (when that
// package is installed here), so the file can be rebuilt when the list changes.
TEST(NwsSites, TheShippedSiteFileIsTheScriptsOutput) {
  const std::string source = "/usr/share/weather-util/stations.gz";
  // The package is optional, so its absence skips the test and does not fail it.
  if (!std::filesystem::exists(source)) GTEST_SKIP() << "weather-util-data is not installed";
  std::string built = (std::filesystem::temp_directory_path() / "tarn-nwsposns-test.dat").string();
  std::string command =
      "python3 " + std::string(TARN_SOURCE_DIR) + "/tools/nwssites/make_nwsposns.py " + source + " > " + built;
  ASSERT_EQ(std::system(command.c_str()), 0);
  std::ifstream a(built, std::ios::binary),
      b(std::string(TARN_SOURCE_DIR) + "/data/station/SYSTEM/NWSposns.dat", std::ios::binary);
  std::stringstream sa, sb;
  sa << a.rdbuf();
  sb << b.rdbuf();
  std::filesystem::remove(built);
  // Two unreadable files would both give empty strings and compare equal; the size check rules
  // that out.
  EXPECT_GT(sb.str().size(), 100000u);
  // Compared as a truth value because EXPECT_EQ would print both files, each over 100000 bytes, on
  // a mismatch.
  EXPECT_TRUE(sa.str() == sb.str());
}

}  // namespace
