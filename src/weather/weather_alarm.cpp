// The weather alarm check on one station record.

#include "weather/weather_alarm.h"

#include <cmath>

#include "core/station_state.h"
#include "core/text.h"
#include "stations/position_text.h"

namespace {

bool withinAlarmRange(const Station& st, std::string_view record) {
  Degrees at = positionToDegrees(record);
  float range = st.weather.alarmRange / 60;
  const MapView& view = st.map.view;
  return std::fabs(at.latitude - view.centreLat) < range && std::fabs(at.longitude - view.centreLon) < range;
}

bool temperatureAlarm(const Station& st, std::string_view record) {
  if (flag(record, positionField::weatherTemperatureTag) != 'T') return false;
  double temperature = val(field(record, positionField::weatherTemperature));
  return temperature >= st.weather.highTempLimit || temperature < st.weather.lowTempLimit;
}

bool windAlarm(const Station& st, std::string_view record) {
  if (flag(record, positionField::courseSlash) != '/') return false;
  if (st.weather.windAlarmThreshold == 0) return false;
  return val(field(record, positionField::speed)) >= st.weather.windAlarmThreshold;
}

// A weather station writes the rain as three digits and a manual report as two; both are read
// as the two digits after the "R", in tenths of an inch.
bool rainAlarm(const Station& st, std::string_view record) {
  int at = instr(57, record, "R");
  if (at < 58 || at > 63) return false;
  return val(mid(record, at + 1, 2)) >= st.weather.rainLimit;
}

}  // namespace

void checkWeatherAlarm(const Station& st, std::string_view record, int& colour) {
  if (!withinAlarmRange(st, record)) return;
  if (temperatureAlarm(st, record) || windAlarm(st, record) || rainAlarm(st, record)) colour = weatherAlarmColour;
}
