// Reading the own weather station from the auxiliary port.

#include "weather/weather_station.h"

#include <cmath>

#include "core/station_state.h"
#include "core/text.h"
#include "tnc/ports.h"
#include "weather/weather_report.h"
#include "weather/weather_station_line.h"

namespace {

constexpr int kStationLineLength = 15;
constexpr int kBacklogWaiting = 19;      // a line is read while more than this waits
constexpr double kBacklogSeconds = 3.0;  // a station that floods the port cannot hold the program
constexpr int kTemperatureOnward = 10;   // "T" and the temperature, rain and comment after it

// The line without the line feed that follows the previous line's carriage return, or other
// control characters at its ends.
std::string stationLine(std::string line) {
  size_t first = 0;
  while (first < line.size() && static_cast<unsigned char>(line[first]) < ' ') ++first;
  size_t last = line.size();
  while (last > first && static_cast<unsigned char>(line[last - 1]) < ' ') --last;
  return line.substr(first, last - first);
}

}  // namespace

void weatherTransmitTrigger(Station& st, const std::string& weatherText) {
  WeatherState& w = st.weather;
  TransmitState& x = st.transmit;
  bool changed = mid(weatherText, kTemperatureOnward) != mid(w.lastWeatherText, kTemperatureOnward);
  float speed = static_cast<float>(val(mid(weatherText, 6, 3)));
  bool windy = w.windAlarmThreshold != 0 && speed > w.windAlarmThreshold;
  double now = st.platform.timer();
  if ((changed || windy) && x.nextPositTime - now > x.gpsPositPeriod) x.nextPositTime = now - 1;
  w.lastWeatherText = weatherText;
}

void readWeatherStation(Station& st, std::string& reportLine) {
  showReadoutField(st, "     Getting WX station data      ", st.screen.textColour);
  std::string line;
  double start = st.platform.timer();
  while (auxWaiting(st) > kBacklogWaiting && std::fabs(st.platform.timer() - start) < kBacklogSeconds) {
    line = auxReadLine(st);
  }
  line = stationLine(line);
  reportLine = st.lists.positionList[0];
  if (static_cast<int>(line.size()) != kStationLineLength) {
    if (!line.empty()) showReadoutField(st, line, kLightMagenta);
    return;
  }
  std::string weatherText;
  decodeWeatherStationLine(st, line, weatherText, static_cast<int>(st.weather.rainGaugeUnits));
  weatherTransmitTrigger(st, weatherText);
  setField(reportLine, positionField::symbolOnward, weatherText);
  if (!st.transmit.gridSquareMode) setField(reportLine, positionField::reportTime, st.time.clockStamp);
  showWeatherRecord(st, reportLine);
}
