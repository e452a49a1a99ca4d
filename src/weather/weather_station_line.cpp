// Decoding the weather station's data line: four hex fields (wind direction in sixteenths of the
// compass, wind speed, temperature, rain counter) become the fixed-width weather fields.
#include "weather/weather_station_line.h"

#include <cstdlib>

#include "core/station_state.h"
#include "core/text.h"

namespace {

// Character `n` (1-based) read as one hex digit; anything else counts as 0.
int hexAt(std::string_view line, int n) {
  std::string c = mid(line, n, 1);
  if (c.empty()) return 0;
  char ch = c[0];
  if (ch >= '0' && ch <= '9') return ch - '0';
  if (ch >= 'A' && ch <= 'F') return ch - 'A' + 10;
  return 0;
}

std::string temperatureText(int fahrenheit) {
  if (fahrenheit < 0) return "-" + right(zeroPad(-fahrenheit, 2), 2);
  return right(zeroPad(fahrenheit, 3), 3);
}

// The rain fields from the gauge counter, keeping the ten-minute and hourly history so the
// last-hour and 24-hour amounts are differences against the value of an hour and a day ago.
std::string rainFields(Station& st, int counter, int rainUnits) {
  WeatherState& w = st.weather;
  int rain = static_cast<int>(100.0 / rainUnits * counter);
  std::string time = st.platform.timeText();  // HH:MM:SS
  int slot = static_cast<int>(val(mid(time, 4, 1)));
  int hour = static_cast<int>(val(mid(time, 1, 2)));
  if (slot < 0 || slot > 5) slot = 0;
  if (hour < 0 || hour > 23) hour = 0;
  if (w.tenMinuteRain[7] == 9) {
    for (int i = 0; i <= 5; ++i) w.tenMinuteRain[i] = rain;
    w.tenMinuteRain[7] = slot;
    for (int i = 0; i <= 24; ++i) w.hourlyRain[i] = rain;
    w.hourlyRain[26] = hour;
  }
  int lastHour = rain - w.tenMinuteRain[slot];
  int lastDay = rain - w.hourlyRain[hour];
  std::string fields = "/R" + right(zeroPad(std::abs(lastHour), 3), 3);
  if (lastDay != 0) fields += "/P" + right(zeroPad(std::abs(lastDay), 3), 3);
  int shownSlot = w.tenMinuteRain[7];
  if (shownSlot != slot) {
    if (shownSlot >= 0 && shownSlot <= 5) w.tenMinuteRain[shownSlot] = rain;
    w.tenMinuteRain[7] = slot;
  }
  int shownHour = w.hourlyRain[26];
  if (shownHour != hour) {
    if (shownHour >= 0 && shownHour <= 24) w.hourlyRain[shownHour] = rain;
    w.hourlyRain[26] = hour;
  }
  return fields;
}

}  // namespace

void decodeWeatherStationLine(Station& st, std::string_view line, std::string& weatherText, int rainUnits) {
  int direction = static_cast<int>(hexAt(line, 3) * 22.5);
  int speed = hexAt(line, 4) * 16 + hexAt(line, 5);
  if (mid(line, 2, 1) == "#") speed = static_cast<int>(speed / 1.6);
  int temperature = hexAt(line, 6) * 16 + hexAt(line, 7) - 56;
  int counter = hexAt(line, 12) * 4096 + hexAt(line, 13) * 256 + hexAt(line, 14) * 16 + hexAt(line, 15);

  std::string directionText = zeroPad(direction, 3);
  if (directionText == "000") directionText = "360";
  std::string rain;
  if (rainUnits == rawRainCounter) {
    rain = "/r" + zeroPad(counter, 4);
  } else if (rainUnits != 0) {
    rain = rainFields(st, counter, rainUnits);
  }
  weatherText = "_" + directionText + "/" + zeroPad(speed, 3) + "/T" + temperatureText(temperature) + rain +
                "/U-II(auto)" + std::string(8, ' ');
}
