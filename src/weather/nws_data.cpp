// Weather-service sites and observations, and the weather alarm dialogue.

#include "weather/nws_data.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "core/recovery.h"
#include "core/screen.h"
#include "core/station_state.h"
#include "core/text.h"
#include "stations/list_maintenance.h"

namespace {

constexpr const char* kSiteFile = "SYSTEM\\NWSposns.dat";
constexpr const char* kObservationFile = "NWSDATA.TXT";

// False for an empty text, and for one with a blank or a sign, so text that passes can go to stol
// without a format error.
bool allDigits(std::string_view s) {
  return !s.empty() && std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; });
}

void showBottomNote(Station& st, const std::string& text) {
  int row = st.screen.textRows;
  st.platform.printAt(row, 1, padTo(text, 80), st.screen.textColour, st.screen.backgroundColour);
  boxRow(st, row, kLightBlue);
}

void clearBottomNote(Station& st) {
  st.platform.printAt(st.screen.textRows, 1, std::string(80, ' '), st.screen.textColour, st.screen.backgroundColour);
}

// The answer is true only when lines was filled. A file that exists is first checked for size; a
// missing one goes on to readLines, whose failure is thrown inside runTrapped. The flag is set
// after the read, so a trapped error leaves it false and callers stop.
bool readWholeFile(Station& st, const std::string& name, std::vector<std::string>& lines) {
  st.errors.currentFileName = name;
  if (st.platform.fileExists(name) && fileTooLarge(st, name)) return false;
  bool read = false;
  runTrapped(st, [&] {
    if (!st.platform.readLines(name, lines)) throw TrappedError{53};
    read = true;
  });
  return read;
}

// The view box in hundredths of degrees (west positive), against which the sites' degree-and-minute
// digits are compared as they stand.
struct ViewBox {
  long latLow, latHigh, lonLow, lonHigh;
  // The bounds are exclusive: a site exactly on an edge is outside.
  bool holds(long lat, long lon) const { return lat > latLow && lat < latHigh && lon > lonLow && lon < lonHigh; }
};

// Half the height is scale / 60 degrees. A degree of longitude shrinks with the cosine of the
// latitude, so the half width is divided by it; 57.296 turns degrees into radians. With centre 40,
// 75 and scale 60 the halves are 1 and about 1.305 degrees, giving latitudes 3900 to 4100 and
// longitudes 7369 to 7630.
ViewBox viewBox(const Station& st) {
  const MapView& v = st.map.view;
  double lat = v.centreLat;
  double lon = v.centreLon;
  double halfLat = v.scale / 60.0;
  double halfLon = v.scale / (60.0 * std::cos(lat / 57.296));
  auto hundredths = [](double degrees) { return static_cast<long>(degrees * 100); };
  return {hundredths(lat - halfLat), hundredths(lat + halfLat), hundredths(lon - halfLon), hundredths(lon + halfLon)};
}

// The record of a site, found again when it was loaded before.
int siteRecord(Station& st, const std::string& callsign10) {
  // The search leaves its result in currentStation. Below 1 counts as not found, since row 0 is
  // the own station and must not be overwritten by a site. The caller checks the row again after
  // an add.
  findPosition(st, callsign10);
  if (st.lists.currentStation < 1) addPosition(st, callsign10);
  return st.lists.currentStation;
}

int siteLatest(Station& st, const std::string& callsign10) {
  findLatest(st, callsign10);
  if (st.lists.currentLatest < 1) addLatest(st, callsign10);
  return st.lists.currentLatest;
}

void loadSite(Station& st, const std::string& line) {
  std::string callsign10 = padTo(mid(line, 1, 5), 10);
  // Columns 8-11 hold the latitude and 13-17 the longitude, as degrees and minutes. The decimals
  // of the minutes stay blank: 3523 and 09736 give "3523.  N/09736.  W". N and W are fixed, so
  // every site is taken as north and west.
  std::string record = callsign10 + st.time.receivedStamp + "*" + st.time.clockStamp + "/" + mid(line, 8, 4) + ".  N/" +
                       mid(line, 13, 5) + ".  WWNWS in " + mid(line, 20);
  int row = siteRecord(st, callsign10);
  if (row < 1 || row >= kTableRows) return;
  st.lists.positionList[row] = padTo(record, positionWidth);
  int latest = siteLatest(st, callsign10);
  // The position record is already stored here, so a site without a usable latest row still
  // appears in the position list.
  if (latest < 1 || latest >= kTableRows) return;
  st.lists.latestList[latest] = padTo(left(record, 25) + mid(line, 20), latestWidth);
}

// A temperature or dew point group as three characters ("062", " -5", "-12"); false when it is
// not a number that fits.
bool temperatureText(const std::string& group, std::string& text) {
  bool negative = !group.empty() && group[0] == '-';
  std::string digits = negative ? group.substr(1) : group;
  // The sign takes one of the three places, so a negative value may have two digits at most: "100"
  // passes and "-100" is refused. On refusal text is left as it was.
  if (!allDigits(digits) || digits.size() > (negative ? 2u : 3u)) return false;
  text = negative ? padLeft("-" + digits, 3) : right("000" + digits, 3);
  return true;
}

// The weather fields of an observation from column 45 on, or "" when it cannot be read.
std::string observationFields(const std::string& report) {
  size_t first = report.find('/');
  // A missing slash is passed along as npos. Searching from npos + 1 would wrap to 0 and find the
  // first slash again.
  size_t second = first == std::string::npos ? first : report.find('/', first + 1);
  size_t third = second == std::string::npos ? second : report.find('/', second + 1);
  if (third == std::string::npos) return "";
  std::string temperature, dewPoint;
  if (!temperatureText(report.substr(first + 1, second - first - 1), temperature) ||
      !temperatureText(report.substr(second + 1, third - second - 1), dewPoint))
    return "";
  std::string wind = report.substr(third + 1, 4);
  // find counts from 0 and mid from 1, so this skips the four wind digits and one separator. In
  // "CLR/62/45/1808/992" the third slash is at 9, the wind is 1808 and the pressure 992, which
  // gives "180/008/T062/D045/B992/NWS data".
  std::string pressure = mid(report, static_cast<int>(third) + 7, 3);
  if (wind.size() < 4 || !allDigits(wind) || pressure.size() < 3 || !allDigits(pressure)) return "";
  std::string fields = wind.substr(0, 2) + "0/0" + wind.substr(2, 2) + "/T" + temperature + "/D" + dewPoint + "/B" +
                       pressure + "/NWS data";
  // Text comparison works because each value is exactly three characters wide. Blank and minus
  // sort before the digits, so negative temperatures pass, while a wind group starting with 37
  // becomes "370" and is refused.
  bool garbled = "/T" + temperature > "/T130" || "/D" + dewPoint > "/D130" || wind.substr(0, 2) + "0" > "360";
  return garbled ? "" : fields;
}

void applyObservation(Station& st, int first, const std::string& line) {
  StationTables& t = st.lists;
  std::string id = left(line, 4);
  int last = std::min(t.positionCount, kTableRows - 1);
  int site = -1;
  for (int i = first; i <= last; ++i) {
    // Four characters alone could match another station, so the symbol must be that of a weather
    // site as well. The first match wins.
    if (left(t.positionList[i], 4) == id && flag(t.positionList[i], positionField::symbol) == symbolNwsSite) {
      site = i;
      break;
    }
  }
  if (site < 0) return;
  std::string& record = t.positionList[site];
  std::string time = mid(line, 8, 4);
  setField(record, positionField::reportHourMinute, time);
  std::string fields = observationFields(mid(line, 13));
  // The report time is already updated, so a garbled observation replaces the old weather instead
  // of leaving it under a new time.
  setField(record, positionField::afterSymbol, fields.empty() ? "NWS Wx garbled..." : fields);
  int latestLast = std::min(t.latestCount, kTableRows - 1);
  for (int i = 1; i <= latestLast; ++i) {
    std::string& latest = t.latestList[i];
    // There is no break in this loop: every latest row with the same four characters gets the new
    // text and time.
    if (left(latest, 4) != id) continue;
    setField(latest, latestField::beaconText, mid(line, 5, 3) + mid(line, 13));
    setField(latest, latestField::reportHourMinute, time);
  }
}

}  // namespace

void loadWeatherSiteLines(Station& st, const std::vector<std::string>& lines) {
  MapView& v = st.map.view;
  // This changes the map view itself, so the redraw in wxMenu shows the same area. It must come
  // before viewBox: a scale of 8192 is brought down to 256 first, which keeps distant sites out of
  // the tables.
  v.scale = std::clamp(v.scale, 32.0f, 256.0f);
  ViewBox box = viewBox(st);
  for (const std::string& line : lines) {
    std::string lat = mid(line, 8, 4), lon = mid(line, 13, 5);
    // Lines with a blank name or short or non-numeric coordinates are skipped before stol sees
    // them.
    if (rtrim(mid(line, 1, 5)).empty() || !allDigits(lat) || lat.size() < 4 || !allDigits(lon) || lon.size() < 5)
      continue;
    if (box.holds(std::stol(lat), std::stol(lon))) loadSite(st, line);
  }
}

void loadWeatherSites(Station& st) {
  std::vector<std::string> lines;
  if (!readWholeFile(st, kSiteFile, lines)) return;
  showBottomNote(st, "Loading P-List with POSITIONS of all NWS stations in range...");
  loadWeatherSiteLines(st, lines);
  clearBottomNote(st);
}

void loadWeatherObservationLines(Station& st, const std::vector<std::string>& lines) {
  StationTables& t = st.lists;
  int first = -1;
  int last = std::min(t.positionCount, kTableRows - 1);
  // The first site row is found once for the whole file, and each line's search starts there.
  // Without a loaded site there is nothing to attach observations to, so sites have to be loaded
  // first.
  for (int i = 0; i <= last && first < 0; ++i) {
    if (flag(t.positionList[i], positionField::symbol) == symbolNwsSite) first = i;
  }
  if (first < 0) return;
  for (const std::string& line : lines) {
    if (line.size() >= 4) applyObservation(st, first, line);
  }
}

void loadWeatherObservations(Station& st) {
  clearPromptLine(st);
  std::string name = upper(trim(lineInput(st, "Enter filename for NWS data if other than NWSDATA.TXT", 64)));
  if (name.empty()) name = kObservationFile;
  std::vector<std::string> lines;
  if (!readWholeFile(st, name, lines)) return;
  showBottomNote(st, "Parsing NWS data for all stations in P-List...");
  loadWeatherObservationLines(st, lines);
  clearBottomNote(st);
}

namespace {

void showAlarmLimits(Station& st) {
  const WeatherState& w = st.weather;
  std::string line = padTo(" WEATHER ALARMS: ", 80);
  const float limits[] = {w.highTempLimit, w.lowTempLimit, w.rainLimit, w.windAlarmThreshold, w.alarmRange};
  const int columns[] = {18, 28, 37, 43, 49};
  for (int i = 0; i < 5; ++i) {
    // Each value is padded up to the next column, 10 characters for the first (28 - 18), and the
    // last fills the row to its end.
    int width = i < 4 ? columns[i + 1] - columns[i] : 80 - columns[i];
    setMid(line, columns[i], padTo(numberText(limits[i]), width));
  }
  // One row above the bottom, which stays free for the question.
  int row = st.screen.textRows - 1;
  st.platform.printAt(row, 1, line, st.screen.textColour, st.screen.backgroundColour);
  boxRow(st, row, kLightCyan);
}

void askLimit(Station& st, const char* prompt, float& limit) {
  clearPromptLine(st);
  double value = 0;
  // ENTER or text that is not a number keeps the old limit, because the value is parsed into a
  // local first.
  if (plainNumber(trim(lineInput(st, std::string("Enter ") + prompt, 12)), value)) limit = static_cast<float>(value);
  clearPromptLine(st);
}

}  // namespace

void editWeatherAlarms(Station& st) {
  WeatherState& w = st.weather;
  showAlarmLimits(st);
  std::string key = askOnBottomLine(st, "Change settings: HighTEMP, LowTEMP, Rain, Wind, rAnge, CLEAR-alarm");
  if (key == "H") {
    askLimit(st, "High TEMP limit", w.highTempLimit);
  } else if (key == "L") {
    askLimit(st, "Low TEMP limit", w.lowTempLimit);
  } else if (key == "R") {
    askLimit(st, "Rain limit in 10ths", w.rainLimit);
  } else if (key == "W") {
    askLimit(st, "Wind alarm threshold", w.windAlarmThreshold);
  } else if (key == "A") {
    askLimit(st, "Range in miles", w.alarmRange);
  } else {
    // The weather alarm is the station alarm: clearing it stops its tones.
    st.lists.alarmStation = -1;
    st.lists.alarmRaised = false;
  }
  // Drawn again so that the row shows the limit just changed.
  showAlarmLimits(st);
}
