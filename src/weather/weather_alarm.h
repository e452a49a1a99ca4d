#pragma once
// The weather alarm check: whether a weather report near the map centre breaks one of the five
// alarm limits of WeatherState (temperature high and low, wind, rain in the last hour, range).

#include <string_view>

#include "platform/platform.h"

struct Station;

// The colour a station in alarm is drawn in.
constexpr int weatherAlarmColour = kLightRed;

// Sets `colour` to weatherAlarmColour when the position record `record` is in alarm, otherwise
// leaves it unchanged. Only a station whose latitude and longitude both lie within alarmRange / 60
// degrees of the map centre is checked; then temperature ("T" in column 53, columns 54-56), wind
// (after the "/" in column 48, columns 49-51; a threshold of 0 switches it off) and rain (the two
// columns after the first "R" found at or after column 57, when it stands in columns 58-63) are
// compared with their limits. A record of any length or content is safe to check.
void checkWeatherAlarm(const Station& st, std::string_view record, int& colour);
