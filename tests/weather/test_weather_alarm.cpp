// The weather alarm check on station records.

#include <gtest/gtest.h>

#include "core/text.h"
#include "support/test_station.h"
#include "weather/weather_alarm.h"

namespace {

// A weather record at 38.5N 77.5W: wind at columns 45-51, then the temperature and rain fields.
std::string weatherRecord(const std::string& fields, const std::string& position = "3830.00N/07730.00W") {
  return padTo("W1AW      201432 @201432/" + position + "_" + fields, 80);
}

int colourOf(const Station& st, const std::string& record) {
  int colour = 15;
  checkWeatherAlarm(st, record, colour);
  return colour;
}

struct AlarmStation {
  TestStation t;
  Station& st = t.st;
  AlarmStation() {
    st.map.view.centreLat = 38.5f;
    st.map.view.centreLon = 77.5f;
  }
};

TEST(WeatherAlarm, DefaultsAlarmOnlyAtTheExtremes) {
  AlarmStation a;
  struct Case {
    const char* fields;
    bool alarm;
  };
  const Case cases[] = {
      {"090/005/T072/R000", false}, {"090/098/T998/R098", false}, {"090/005/T-99/R00", false},
      {"090/005/T999/R000", true},  {"090/005/T-100", false},  // only three columns are read: "-10"
      {"090/099/T072/R000", true},  {"090/005/T072/R99", true},
  };
  for (const Case& c : cases) EXPECT_EQ(colourOf(a.st, weatherRecord(c.fields)), c.alarm ? 12 : 15) << c.fields;
}

TEST(WeatherAlarm, Limits) {
  AlarmStation a;
  WeatherState& w = a.st.weather;
  w.highTempLimit = 90;
  w.lowTempLimit = 20;
  w.rainLimit = 5;
  w.windAlarmThreshold = 40;
  struct Case {
    const char* fields;
    bool alarm;
  };
  const Case cases[] = {
      {"090/039/T089/R04", false},
      {"090/040/T072/R00", true},  // wind at the threshold
      {"090/010/T090/R00", true},  // temperature at the high limit
      {"090/010/T020/R00", false},
      {"090/010/T019/R00", true},  // below the low limit
      {"090/010/T-05/R00", true},
      {"090/010/T072/R05", true},    // manual rain: two digits, tenths
      {"090/010/T072/R049", false},  // station rain, hundredths: read as 04 tenths
      {"090/010/T072/R050", true},
      {"090/010/T072/D050/R05", true},         // "R" further along, still within columns 58-63
      {"090/010/T072/D050/B1234/R09", false},  // "R" beyond column 63
      {"090/010/T072/r9999", false},           // the raw rain counter is not rain
      {"090/010/T072R99", false},              // "R" in column 57 is not a rain field
      {"090/010X072/R00", false},              // no "T" at column 53
      {"090X050/T072/R00", false},             // no "/" at column 48: wind not read
  };
  for (const Case& c : cases) EXPECT_EQ(colourOf(a.st, weatherRecord(c.fields)), c.alarm ? 12 : 15) << c.fields;
}

TEST(WeatherAlarm, ZeroThresholdSwitchesTheWindAlarmOff) {
  AlarmStation a;
  a.st.weather.windAlarmThreshold = 0;
  EXPECT_EQ(colourOf(a.st, weatherRecord("090/150/T072/R00")), 15);
  EXPECT_EQ(colourOf(a.st, weatherRecord("090/000/T072/R00")), 15);
}

TEST(WeatherAlarm, RecordWithoutTemperatureOrWindAlarmsOnRainOnly) {
  AlarmStation a;
  a.st.weather.highTempLimit = 0;
  a.st.weather.windAlarmThreshold = 1;
  a.st.weather.rainLimit = 3;
  EXPECT_EQ(colourOf(a.st, weatherRecord("NWS*comment..")), 15);
  EXPECT_EQ(colourOf(a.st, weatherRecord("NWS*comment../R04")), 12);
}

TEST(WeatherAlarm, OnlyStationsInsideTheRangeAreChecked) {
  AlarmStation a;
  a.st.weather.alarmRange = 10;  // 1/6 degree each way
  a.st.weather.highTempLimit = 50;
  std::string hot = "090/005/T072/R00";
  struct Case {
    const char* position;
    bool checked;
  };
  const Case cases[] = {
      {"3830.00N/07730.00W", true},  {"3850.00N/07730.00W", false},  // 20 miles north
      {"3839.00N/07739.00W", true},                                  // 9 miles north and 9 west
      {"3830.00N/07741.00W", false}, {"3830.00S/07730.00W", false},  // the other hemisphere
      {"3830.00N/07730.00E", false},
  };
  for (const Case& c : cases)
    EXPECT_EQ(colourOf(a.st, weatherRecord(hot, c.position)), c.checked ? 12 : 15) << c.position;
}

TEST(WeatherAlarm, AnyRecordIsSafe) {
  AlarmStation a;
  a.st.weather.highTempLimit = -1000;  // any temperature alarms
  for (std::string record : {std::string(), std::string("x"), std::string(52, 'T'), std::string(200, 'R'),
                             std::string("W1AW      201432 @201432/3830.00N/07730.00W_090/005/T")}) {
    int colour = 15;
    checkWeatherAlarm(a.st, record, colour);
    EXPECT_TRUE(colour == 12 || colour == 15);
  }
  // "T" and no digits reads as 0 degrees.
  EXPECT_EQ(colourOf(a.st, "W1AW      201432 @201432/3830.00N/07730.00W_090/005/T"), 12);
}

}  // namespace
