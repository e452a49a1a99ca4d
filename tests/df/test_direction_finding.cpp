// DF bearings, signal reports and power-height-gain: the typed entries, the DF units on the
// auxiliary port, the three-hour time-out, and the bearing line and signal plot on the map.

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <memory>
#include <string>

#include "auxsim/device_port.h"
#include "core/startup.h"
#include "core/station_state.h"
#include "core/text.h"
#include "df/direction_finding.h"
#include "map/map_fixture.h"
#include "map/plotting.h"
#include "map/projection.h"
#include "stations/list_maintenance.h"
#include "stations/position_text.h"
#include "support/fake_serial.h"
#include "support/test_station.h"

namespace {

const std::string kOwn = padTo("W1OWN     201430 @201430/3830.00N/07630.00W-home station", 80);
const std::string kMobile = padTo("W1OWN     201430 @201430/3830.00N/07630.00W>300/045/mobile", 80);

struct Entry {
  TestStation t;
  Station& st = t.st;
  explicit Entry(const std::string& keys) : t("2026-12-20T14:32:00", "", "VGA", keys) {
    st.settings.quietMode = true;
    st.lists.positionList[0] = kOwn;
  }
};

TEST(Phg, AnswersBecomeTheFourDigits) {
  struct Case {
    const char* keys;
    const std::string& record;
    const char* from45;  // columns 45 on, trailing blanks cut
  };
  const Case cases[] = {
      {"50{Enter}80{Enter}6{Enter}90{Enter}", kOwn, "PHG7362/home station"},  // the comment moves up
      {"200{Enter}15{Enter}12{Enter}360{Enter}", kOwn, "PHG9198/home station"},
      {"{Enter}{Enter}{Enter}{Enter}", kOwn, "PHG3130/home station"},  // the defaults
      {"10{Enter}0{Enter}0.5{Enter}20{Enter}", kOwn, "PHG3000/home station"},
      {"lots{Enter}5x{Enter}-3{Enter}north{Enter}", kOwn, "PHG3100/home station"},  // unreadable: defaults
      {"50{Enter}80{Enter}6{Enter}90{Enter}", kMobile, "PHG7362/mobile"},           // a course/speed is overwritten
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.keys);
    Entry e(c.keys);
    std::string record = c.record;
    enterPhg(e.st, PhgMode::Phg, record);
    EXPECT_EQ(record.size(), 80u);
    EXPECT_EQ(rtrim(mid(record, 45)), c.from45);
    EXPECT_EQ(left(record, 44), left(c.record, 44));
  }
  Entry again("5{Enter}{Enter}{Enter}{Enter}");  // a second entry replaces the first in place
  std::string record = kOwn;
  setField(record, positionField::afterSymbol, "PHG7362/home station");
  enterPhg(again.st, PhgMode::Phg, record);
  EXPECT_EQ(rtrim(mid(record, 45)), "PHG2130/home station");
}

TEST(DfBearing, TypedBearingsQualityAndFrequency) {
  struct Case {
    const char* keys;
    const std::string& record;
    float magneticVariation;
    const char* from44;
    bool temporary;
  };
  const Case cases[] = {
      {"90R{Enter}5T146.52{Enter}", kMobile, 0, "\\300/045/030/905/DF-BRG/QAL on 146.52", true},
      {"10M{Enter}{Enter}P{Enter}", kOwn, -15, "\\home st/355/908/DF-BRG/QAL", false},
      {"270{Enter}9p{Enter}", kOwn, 0, "\\home st/270/000/DF-BRG/QAL", false},
      {"725{Enter}1x{Enter}", kOwn, 0, "\\home st/005/901/DF-BRG/QAL", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.keys);
    Entry e(c.keys);
    e.st.df.magneticVariation = c.magneticVariation;
    e.st.ports.wxOnAux = true;
    std::string record = c.record;
    e.st.platform.sleep(1);
    enterDfBearing(e.st, record);
    EXPECT_EQ(rtrim(mid(record, 44)), c.from44);
    EXPECT_EQ(e.st.df.beamHeadingTime != 0, c.temporary);
    EXPECT_EQ(e.st.transmit.positInterval, 5);
    EXPECT_LE(e.st.transmit.nextPositTime, e.st.platform.timer());  // due from before the frequency was asked
    EXPECT_GT(e.st.transmit.nextPositTime, e.st.platform.timer() - 2);
    EXPECT_FALSE(e.st.ports.wxOnAux) << "a bearing replaces the weather fields";
  }
}

TEST(DfBearing, OmnidirectionalReportAndUnreadableBearing) {
  Entry e("{Enter}7{Enter}80{Enter}6{Enter}{Enter}");
  e.st.ports.wxOnAux = true;
  std::string record = kOwn;
  enterDfBearing(e.st, record);
  EXPECT_EQ(rtrim(mid(record, 44)), "-DFS7360/000/000/home station");
  Entry second("{Enter}3{Enter}{Enter}{Enter}{Enter}");  // a new report replaces the old one
  enterDfBearing(second.st, record);
  EXPECT_EQ(rtrim(mid(record, 44)), "-DFS3130/000/000/home station");
  EXPECT_TRUE(e.st.ports.wxOnAux) << "a signal report leaves the weather station on";

  Entry junk("north{Enter}");
  record = kOwn;
  enterDfBearing(junk.st, record);
  EXPECT_EQ(record, kOwn);
  EXPECT_EQ(junk.st.df.beamHeadingTime, 0);
}

TEST(DfBearing, ATemporaryBearingIsCancelledAfterThreeHours) {
  Entry e("45{Enter}{Enter}{Enter}{Enter}");
  std::string& own = e.st.lists.positionList[0];
  enterDfBearing(e.st, own);
  ASSERT_EQ(mid(own, 53, 3), "045");
  e.st.platform.sleep(2 * 3600);
  hourTick(e.st);
  EXPECT_EQ(mid(own, 53, 3), "045");
  e.st.platform.sleep(3600 + 60);
  hourTick(e.st);
  EXPECT_EQ(rtrim(mid(own, 44)), "\\Beam heading canceled after 3 hours");
  EXPECT_EQ(e.st.df.beamHeadingTime, 0);
}

struct UnitStation {
  TestStation t;
  Station& st = t.st;
  FakeSerial* aux = nullptr;
  explicit UnitStation(bool doppler) {
    st.lists.positionList[0] = kOwn;
    st.df.dopplerDf = doppler;
    st.ports.dfOnAux = true;
    st.ports.auxPollInterval = 10;
    auto port = std::make_unique<FakeSerial>();
    aux = port.get();
    st.ports.aux = std::move(port);
  }
  std::string read(const std::string& bytes, double elapsed = 10) {
    aux->feed(bytes);
    std::string report;
    readDfUnit(st, report, elapsed);
    return report;
  }
};

TEST(DfUnit, BearingsHitRateAndQuality) {
  struct Case {
    bool doppler;
    std::string bytes;
    const char* from52;  // "" = no reading: the own record unchanged
  };
  const Case cases[] = {
      {false, "HHHH", "/180/008/RIDGE DF"},  // steady south, 4 readings in 10 s
      // east, 30 readings: the unit's constants put an exact 90 a hair short, written 089
      {false, std::string(30, 'D') + "12#$\r\n", "/089/308/RIDGE DF"},
      {false, "@@``", "/360/008/RIDGE DF"},     // north from both halves of the alphabet
      {false, "HHDD", "/135/004/RIDGE DF"},     // spread readings lower the quality
      {false, "lllllll", "/089/008/RIDGE DF"},  // "`".."o" count down from north: "l" is east
      {false, "@", "/001/008/RIDGE DF"},        // a bearing of 0 is written 1
      {false, "xyz!!!", ""},
      {true, "90\r\n91\r\n89\r\n90\r\n90,90\r\n", "/089/207/DSInc DF"},
      {true, "400\r\n-5\r\n9x\r\n360\r\n360\r\n", "/359/008/DSInc DF"},  // absurd and unreadable items left out
      {true, "abc\r\ndef\r\n", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.bytes);
    UnitStation u(c.doppler);
    std::string report = u.read(c.bytes);
    if (std::string(c.from52).empty()) {
      EXPECT_EQ(report, kOwn);
      continue;
    }
    EXPECT_EQ(report.size(), 80u);
    EXPECT_EQ(left(report, 43), left(kOwn, 43));
    EXPECT_EQ(mid(report, 44, 1), "\\");
    EXPECT_EQ(rtrim(mid(report, 52)), c.from52);
  }
}

TEST(DfUnit, ALongPauseMakesTheReportDueAndAFloodEnds) {
  UnitStation u(false);
  u.st.transmit.gpsPositPeriod = 60;
  u.st.transmit.nextPositTime = u.st.platform.timer() + 500;
  u.read("HHHH", 30);
  EXPECT_GT(u.st.transmit.nextPositTime, u.st.platform.timer());
  u.read("HHHH", 61);
  EXPECT_LT(u.st.transmit.nextPositTime, u.st.platform.timer());

  UnitStation flood(true);
  double start = flood.st.platform.timer();
  std::string report = flood.read(std::string(200000, '9'));
  EXPECT_EQ(report, kOwn);
  EXPECT_LT(flood.st.platform.timer() - start, 8);
}

// The map showing, centred on the own station's position (38.5N 76.5W), without call labels.
void showMapAtOwnStation(Station& st, float scale) {
  st.map.view.centreLat = 38.5f;
  st.map.view.centreLon = 76.5f;
  st.map.view.scale = scale;
  updateViewFactors(st);
  st.map.features.showCalls = false;
  st.screen.screenCode = ScreenCode::MAP;
}

// The screen direction from the own station's symbol to the point `bearing` degrees true and
// `miles` nautical miles away, as the map projects it.
double expectedScreenAngle(const Station& st, float lat, float lon, double bearing, double miles) {
  double b = bearing / 180 * M_PI;
  double dLat = std::cos(b) * miles / 60;
  double dLonEast = std::sin(b) * miles / 60 / std::cos(lat / 180 * M_PI);
  ScreenPoint from = project(st, lat, lon);
  ScreenPoint to = project(st, static_cast<float>(lat + dLat), static_cast<float>(lon - dLonEast));
  return std::atan2(-(to.y - from.y), to.x - from.x) * 180 / M_PI;
}

// The mean direction of the yellow pixels 20-120 pixels from the symbol.
double bearingLineAngle(const MapFixture& f, ScreenPoint from, int& lit) {
  double sx = 0, sy = 0;
  lit = 0;
  for (int y = 0; y < 350; ++y) {
    for (int x = 0; x < 640; ++x) {
      double dx = x - from.x, dy = from.y - y;
      double r = std::hypot(dx, dy);
      if (r < 20 || r > 120 || f.at(x, y) != 14) continue;
      sx += dx / r;
      sy += dy / r;
      ++lit;
    }
  }
  return std::atan2(sy, sx) * 180 / M_PI;
}

// A DF unit of each kind on the auxiliary port gives the own station a bearing line on the map at
// the angle its readings average to.
TEST(DfUnit, TheBearingLineOnTheMapPointsWhereTheUnitSays) {
  struct Case {
    bool doppler;
    std::string bytes;
    double bearing;  // as the unit's formula averages the readings
    const char* shot;
  };
  const Case cases[] = {
      {false, "FFFFFFFFFF", 135, "df-ridge-135.png"},
      {true, "58\r\n60\r\n62\r\n60\r\n60\r\n60\r\n", 59, "df-doppler-059.png"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.shot);
    MapFixture f;
    Station& st = f.st;
    showMapAtOwnStation(st, 8);
    st.map.features.showHeadings = true;
    st.lists.positionList[0] = kOwn;
    st.df.dopplerDf = c.doppler;
    st.ports.auxPollInterval = 10;
    auto port = std::make_unique<FakeSerial>();
    port->feed(c.bytes);
    st.ports.aux = std::move(port);
    std::string report;
    readDfUnit(st, report, 10);
    ASSERT_EQ(mid(report, 53, 3), zeroPad(static_cast<long>(c.bearing), 3));
    DrwUnit(st, 0, report, 0, "", 0, 0);
    f.platform.writePng((std::filesystem::temp_directory_path() / c.shot).string());
    ScreenPoint from = project(st, 38.5f, 76.5f);
    int lit = 0;
    double angle = bearingLineAngle(f, from, lit);
    EXPECT_GT(lit, 80) << "a solid line of quality 8";
    EXPECT_NEAR(angle, expectedScreenAngle(st, 38.5f, 76.5f, c.bearing, 64), 1.0);
  }
}

TEST(SignalPlot, ReportsAreFilledByStrengthAndChosenByHeard) {
  struct Case {
    int mode;
    bool heard, notHeard;
  };
  for (Case c : {Case{'D', true, true}, Case{'H', true, false}, Case{'N', false, true}}) {
    MapFixture f;
    Station& st = f.st;
    showMapAtOwnStation(st, 16);
    st.lists.positionCount = 2;
    st.lists.positionList[0] = padTo("W1OWN     201430 @201430/3830.00N/07630.00W-", 80);
    st.lists.positionList[1] = padTo("K1HRD     201430 @201430/3840.00N/07630.00W\\DFS9330/000/000/", 80);
    st.lists.positionList[2] = padTo("K1NOT     201430 @201430/3820.00N/07630.00W\\DFS0330/000/000/", 80);
    plotSignalReports(st, c.mode);
    EXPECT_EQ(st.df.circlePlot, 3);
    ScreenPoint heard = project(st, 38 + 40 / 60.0f, 76.5f);
    ScreenPoint notHeard = project(st, 38 + 20 / 60.0f, 76.5f);
    SCOPED_TRACE(static_cast<char>(c.mode));
    // The filled circle covers the station's own point (strength 9: colour 12; 0: colour 8).
    EXPECT_EQ(f.at(static_cast<int>(heard.x), static_cast<int>(heard.y)) == 12, c.heard);
    EXPECT_EQ(f.at(static_cast<int>(notHeard.x), static_cast<int>(notHeard.y)) == 8, c.notHeard);
  }
}

}  // namespace
