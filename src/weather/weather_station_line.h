#pragma once
// The weather station's 15-character data line turned into the weather fields of a position
// report ("_" direction "/" speed "/T" temperature, the rain fields and the station's comment).

#include <string>
#include <string_view>

struct Station;

// The rain-field choice that writes the station's raw rain counter ("/r" and four digits).
constexpr int rawRainCounter = 99;

// Decodes `line` (15 characters; any text is safe, unreadable hex digits count as 0) into
// `weatherText`. `rainUnits` is the rain gauge: 100 or 10 (counts per inch, the last-hour and
// 24-hour rain are kept in the weather state's rain history), rawRainCounter, or 0 (no rain fields).
void decodeWeatherStationLine(Station& st, std::string_view line, std::string& weatherText, int rainUnits);
