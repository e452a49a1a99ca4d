#pragma once
// State owned by the weather subsystem (composed into Station).
//
// Calls stations/ (the position of a station in alarm, the own record, the lists the weather-service
// sites join) and tnc/ (the auxiliary port). Called by decode/ (weather reports, the own read-out),
// map/ (the colour of a station in alarm), core/ (the main loop reads the weather station), ui/
// (the WX menu), stations/ (the read-out of "Next WX stn") and df/ (the read-out field).

#include <array>
#include <string>

struct WeatherState {
  // Alarm limits and units (stored in the configuration file).
  float highTempLimit = 999;
  float lowTempLimit = -99;
  float rainLimit = 99;  // tenths of an inch
  float windAlarmThreshold = 99;
  bool metricWeather = false;
  float alarmRange = 1024;                                   // miles
  float rainGaugeUnits = 0;                                  // 100 hundredths, 10 tenths, 0 no gauge
  std::array<int, 8> tenMinuteRain{0, 0, 0, 0, 0, 0, 0, 9};  // slots 0-5; [7] the current slot, 9 = not started
  std::array<int, 27> hourlyRain{};                          // slots 0-24; [26] the current hour
  std::string lastWeatherText;
};
