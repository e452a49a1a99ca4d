// The own weather station on the auxiliary port, the manual weather report and the read-out.

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "auxsim/device_port.h"
#include "core/main_loop.h"
#include "core/startup.h"
#include "core/station_state.h"
#include "core/text.h"
#include "platform/serial_ports.h"
#include "support/fake_serial.h"
#include "support/test_station.h"
#include "tnc/ports.h"
#include "weather/weather_report.h"
#include "weather/weather_station.h"

namespace {

const std::string kOwn = padTo("W1OWN     201430 @201430/3900.00N/07700.00W-home station", 80);
const std::string kAuto = "/U-II(auto)" + std::string(8, ' ');

struct WxStation {
  TestStation t;
  Station& st = t.st;
  FakeSerial* aux = nullptr;
  explicit WxStation(const std::string& keys = "") : t("2026-12-20T14:32:00", "", "VGA", keys) {
    st.lists.positionList[0] = kOwn;
    st.lists.latestList[0] = padTo("W1OWN     201430 @201430/", 120);
    st.weather.rainGaugeUnits = 100;
    updateTimeStamps(st);
    auto port = std::make_unique<FakeSerial>();
    aux = port.get();
    st.ports.aux = std::move(port);
    st.ports.wxOnAux = true;
  }
  // The station prints a line every two seconds; the newest one, which may still be coming, is left
  // for the next reading.
  std::string reading(const std::string& line) {
    aux->feed(line + "\r\n" + line + "\r\n");
    return read();
  }
  std::string read() {
    std::string report;
    readWeatherStation(st, report);
    return report;
  }
};

TEST(WeatherStation, TheLastWholeLineOfTheBacklogBecomesTheOwnWeather) {
  struct Case {
    const char* bytes;
    const char* weather;  // columns 44 on, without the station's comment; "" = the own record unchanged
    const char* shown;    // row 1 from column 17
  };
  const Case cases[] = {
      {"!!805A800000000\r\n", "_180/005/T112/R000",
       " W1OWN    180:05 MPH 112\xf8"
       "F 0.00 in"},
      {"!!1000000000000\r\n!#850A800000000\r\n", "_180/050/T112/R000", nullptr},  // the newest, km/h form
      {"!!0053000000000\r", "_360/005/T-08/R000", nullptr},
      {"!!8ZZ!!80000000\r", "_180/000/T-56/R000", nullptr},  // letters count as 0
      {"!!805A8000\r\n           ", "", "!!805A8000"},       // cut short: shown, not used
      {"!!805A8000000000000\r\n", "", "!!805A8000000000000"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.bytes);
    WxStation w;
    w.aux->feed(std::string(c.bytes) + "!!805A8");  // and the start of the next line
    std::string report = w.read();
    if (std::string(c.weather).empty()) {
      EXPECT_EQ(report, kOwn);
    } else {
      EXPECT_EQ(mid(report, 44), c.weather + kAuto);
      EXPECT_EQ(left(report, 43), "W1OWN     201430 @201432/3900.00N/07700.00W");  // report time stamped
    }
    if (c.shown) {
      EXPECT_EQ(rtrim(w.t.row(1).substr(16, 34)), c.shown);
    }
  }
}

TEST(WeatherStation, RainIsCountedPerHourAndDay) {
  WxStation w;
  // 16 counts: 0.16 in since the gauge was reset
  EXPECT_EQ(mid(w.reading("!!805A800000010"), 44, 18), "_180/005/T112/R000");
  w.st.platform.sleep(15 * 60);  // 14:47: a new ten-minute slot
  EXPECT_EQ(mid(w.reading("!!805A800000018"), 44, 25), "_180/005/T112/R008/P008/U");
  w.st.platform.sleep(10 * 60);  // 14:57
  EXPECT_EQ(mid(w.reading("!!805A800000020"), 44, 25), "_180/005/T112/R016/P016/U");
  w.st.weather.rainGaugeUnits = 99;
  EXPECT_EQ(mid(w.reading("!!805A800000020"), 44, 19), "_180/005/T112/r0032");
}

TEST(WeatherStation, AFloodWithoutLineEndsGivesNoReadingAndEnds) {
  WxStation w;
  w.aux->feed(std::string(100000, 'A'));
  double start = w.st.platform.timer();
  EXPECT_EQ(w.read(), kOwn);
  EXPECT_LT(w.st.platform.timer() - start, 5);
}

// A weather station on the auxiliary port of a running station, on the virtual clock: the own
// report goes out again as soon as the temperature changes or the wind passes the threshold, and
// not while the weather stays the same.
TEST(WeatherStation, ChangedWeatherSendsTheOwnReportAtOnce) {
  TestStation t("2026-12-20T14:32:00");
  Station& st = t.st;
  st.lists.positionList[0] = kOwn;
  st.settings.quietMode = true;
  st.weather.rainGaugeUnits = 0;
  st.weather.windAlarmThreshold = 30;
  st.ports.wxOnAux = true;
  st.ports.auxPollInterval = 20;
  st.transmit.gpsPositPeriod = 60;
  st.transmit.maxPositPeriod = 1200;
  WeatherStationSimulator station([&] { return st.platform.timer(); });
  station.conditions() = WeatherConditions{8, 5, 60, 0, false};
  st.ports.aux = std::make_unique<DevicePort<WeatherStationSimulator>>(station);
  auto tnc = std::make_unique<FakeSerial>();
  FakeSerial* radio = tnc.get();
  st.ports.tnc = std::move(tnc);
  st.ports.tncPortEnabled = true;
  st.settings.transmitEnabled = true;
  updateTimeStamps(st);
  st.transmit.nextPositTime = st.platform.timer() + 5;
  st.transmit.nextBeaconTime = st.platform.timer() + 100000;

  // Minutes of station time; each own report sent is a line "...3900.00N/07700.00W_..." to the TNC.
  auto reportsDuring = [&](double seconds) {
    radio->written.clear();
    double end = st.platform.timer() + seconds;
    while (st.platform.timer() < end) {
      mainLoopPass(st);
      st.platform.sleep(0.5);
    }
    int reports = 0;
    for (size_t at = radio->written.find("07700.00W_"); at != std::string::npos;
         at = radio->written.find("07700.00W_", at + 1))
      ++reports;
    return reports;
  };
  EXPECT_GE(reportsDuring(120), 1);  // the first reading
  EXPECT_EQ(mid(st.lists.positionList[0], 44, 14), "_180/005/T060/");
  st.transmit.positInterval = 1200;  // the schedule has grown long
  st.transmit.nextPositTime = st.platform.timer() + 1200;
  EXPECT_EQ(reportsDuring(300), 0) << "the same weather waits for its turn";

  station.conditions().temperatureF = 61;
  EXPECT_EQ(reportsDuring(60), 1);
  EXPECT_NE(radio->written.find("T061"), std::string::npos);

  st.transmit.nextPositTime = st.platform.timer() + 1200;
  station.conditions().windMph = 25;  // wind alone changes nothing below the threshold
  EXPECT_EQ(reportsDuring(120), 0);
  station.conditions().windMph = 31;
  EXPECT_EQ(reportsDuring(60), 1);
  EXPECT_NE(radio->written.find("_180/031/T061"), std::string::npos);
}

TEST(WeatherReport, TypedAnswersBecomeTheOwnWeatherFields) {
  struct Case {
    const char* keys;
    const char* fields;  // columns 44 on
    bool metric;
  };
  const Case cases[] = {
      {"090{Enter}10K{Enter}20C{Enter}25{Enter}3{Enter}132{Enter}windy{Enter}", "_090/006/T068/B132/R03/WX rept", true},
      {"270{Enter}12{Enter}-5{Enter}-12{Enter}4S{Enter}{Enter}{Enter}", "_270/012/T -5/D-12/S04/WX rept", false},
      {"90{Enter}5{Enter}-12{Enter}{Enter}{Enter}{Enter}{Enter}", "_090/005/T-12/WX rept", false},
      // unreadable and absurd answers: no field, or the value kept within its field
      {"4x0{Enter}-3{Enter}999{Enter}abc{Enter}1.2.3{Enter}99999{Enter}{Enter}", "_000/000/T999/B999/WX rept", false},
      {"400{Enter}{Enter}{Enter}{Enter}{Enter}{Enter}{Enter}", "_000/000/T000/WX rept", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.keys);
    WxStation w(c.keys);
    enterWeatherReport(w.st);
    const std::string& own = w.st.lists.positionList[0];
    EXPECT_EQ(own.size(), 80u);
    EXPECT_EQ(rtrim(mid(own, 44)), c.fields);
    EXPECT_EQ(mid(own, 11, 15), "201432 @201432/");
    EXPECT_EQ(w.st.weather.metricWeather, c.metric);
    EXPECT_EQ(w.st.transmit.positInterval, 15);
    EXPECT_EQ(w.st.transmit.nextPositTime, w.st.platform.timer());
  }
  WxStation w("090{Enter}10K{Enter}20C{Enter}25{Enter}3{Enter}132{Enter}windy{Enter}");
  enterWeatherReport(w.st);
  EXPECT_EQ(rtrim(w.st.lists.latestList[0]), "W1OWN     201432 @201432/windy");
  showWeatherReadout(w.st, 0);
  EXPECT_EQ(rtrim(w.t.row(1).substr(16, 34)),
            " W1OWN    090:10 KPH 20\xf8"
            "C");
}

TEST(WeatherReport, ReadoutOfDewPointAndServiceReports) {
  WxStation w;
  Station& st = w.st;
  st.lists.positionList[3] = padTo("KDCA      201432 @201432/3851.  N/07702.  WW210/010/T062/D055/B996/NWS data", 80);
  st.lists.positionList[4] = padTo("KBWI      201432 *201432/3911.  N/07640.  WWNWS in BALTIMORE MD", 80);
  showWeatherReadout(st, 3);
  EXPECT_EQ(rtrim(w.t.row(1).substr(16, 34)),
            " KDCA     210:10 MPH 062\xf8"
            "F Dp 055\xf8");
  showWeatherReadout(st, 4);
  EXPECT_EQ(rtrim(w.t.row(1).substr(16, 34)), " KBWI     BALTIMORE MD");
}

}  // namespace
