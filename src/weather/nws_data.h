#pragma once
// Weather-service data on the map: the sites of SYSTEM\NWSposns.dat inside the map view become
// station records (symbol "W"), and a file of observations fills their weather fields; and the
// dialogue that changes the weather alarm limits.
//
// A site file line: identifier in columns 1-5, latitude north ddmm in 8-11, longitude west dddmm in
// 13-17, the site's name from column 20. An observation line: identifier in 1-4, report kind in
// 5-7, time hhmm in 8-11, and from column 13 "pressure/temperature/dew point/wind" with the wind as
// direction in tens of degrees, speed, a separator and three digits of pressure (132/62/55/2110/996).

#include <string>
#include <vector>

struct Station;

// WX "GetNWSsites": the scale is kept within 32-256 and every site inside the view box is loaded
// (a site already in the lists keeps its record). The caller redraws the map.
void loadWeatherSites(Station& st);
// WX "LoadWXfile": asks for the observation file (NWSDATA.TXT) and writes each observation into the
// loaded site it names; an observation that cannot be read marks the site garbled. The caller
// redraws the map.
void loadWeatherObservations(Station& st);
// The same from lines already read.
void loadWeatherSiteLines(Station& st, const std::vector<std::string>& lines);
void loadWeatherObservationLines(Station& st, const std::vector<std::string>& lines);
// WX "Alarms": shows the five limits and changes one, or clears the station alarm.
void editWeatherAlarms(Station& st);
