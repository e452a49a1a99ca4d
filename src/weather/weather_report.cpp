// The manual weather report and the weather read-out.

#include "weather/weather_report.h"

#include <algorithm>
#include <cmath>

#include "core/screen.h"
#include "core/station_state.h"
#include "core/text.h"

namespace {

// Turns typed answers into fixed-width weather fields of the own record, and turns such a record
// back into one line of text for the top row. A helper for each question checks, converts and
// clamps the answer and returns a tagged piece; enterWeatherReport joins the pieces. The read-out
// picks its values by column, so the widths made here and the columns read in showWeatherRecord
// must change together. Both halves share metricWeather: an answer ending in K or C sets it, and
// it then decides how later temperatures are read and shown.
constexpr int kReadoutColumn = 17;
constexpr int kReadoutWidth = 34;
constexpr int kReadoutColour = kLightBlue;
const std::string kDegree(1, static_cast<char>(248));

// A typed number; a minus sign only where `signedValue`.
bool readNumber(std::string_view text, bool signedValue, double& value) {
  if (!signedValue && !text.empty() && text[0] == '-') return false;
  return plainNumber(text, value);
}

// The answer without its unit letter; `unitGiven` tells whether it ended in one of `letters`.
std::string withoutUnit(const std::string& answer, std::string_view letters, bool& unitGiven) {
  unitGiven = !answer.empty() && letters.find(answer.back()) != std::string_view::npos;
  return unitGiven ? answer.substr(0, answer.size() - 1) : answer;
}

std::string ask(Station& st, std::string_view prompt, int maxLength = 12) {
  clearPromptLine(st);
  return trim(lineInput(st, prompt, maxLength));
}

int clampInt(double value, int low, int high) {
  // Clamped while still a double, since casting a value outside the range of int is undefined.
  return static_cast<int>(std::clamp(std::floor(value), static_cast<double>(low), static_cast<double>(high)));
}

// Three characters of a temperature: "068", " -5", "-12".
std::string temperatureField(int fahrenheit) {
  std::string digits = std::to_string(fahrenheit);
  // -5 gives "000-5", cut to "0-5", and the next line blanks the leading zero. Three characters
  // suffice only because fahrenheitOf keeps to -99..999.
  std::string text = right("000" + digits, 3);
  if (text[1] == '-') text[0] = ' ';
  return text;
}

// Fahrenheit from a typed temperature, read as Celsius when metric weather is on.
int fahrenheitOf(const Station& st, double typed) {
  // The extra 0.5 in 32.5 makes the floor round to nearest: 21 C gives 70.3, so 70.
  double f = st.weather.metricWeather ? std::floor(typed * 1.8 + 32.5) : std::floor(typed);
  return clampInt(f, -99, 999);
}

std::string windDirectionField(Station& st) {
  std::string answer = ask(st, "Enter Wind direction", 5);
  double direction = 0;
  if (!readNumber(answer, false, direction) || direction > 360) direction = 0;
  return "_" + zeroPad(clampInt(direction, 0, 360), 3);
}

std::string windSpeedField(Station& st) {
  bool kph = false;
  std::string answer = withoutUnit(ask(st, "Enter Wind speed in MPH (end with K if KPH)"), "Kk", kph);
  double speed = 0;
  if (!readNumber(answer, false, speed)) speed = 0;
  if (kph) {
    // Stays on after this question, so the temperature asked next is taken as Celsius even without
    // a C. An unmarked speed is still read as MPH.
    st.weather.metricWeather = true;
    speed = std::floor(speed / 1.61 + 0.5);
  }
  return "/" + zeroPad(clampInt(speed, 0, 999), 3);
}

int temperatureAnswer(Station& st) {
  bool celsius = false;
  std::string answer = withoutUnit(ask(st, "Enter Temperature in F (end with C if Celsius)"), "Cc", celsius);
  // Must be set before fahrenheitOf runs below, which looks at the flag and not at the letter.
  if (celsius) st.weather.metricWeather = true;
  double typed = 0;
  if (!readNumber(answer, true, typed)) typed = 0;
  return fahrenheitOf(st, typed);
}

std::string dewPointField(Station& st, int temperature) {
  std::string answer = ask(st, "Enter DewPoint");
  double typed = 0;
  if (!readNumber(answer, true, typed)) return "";
  int dewPoint = fahrenheitOf(st, typed);
  // Both values are whole Fahrenheit here; a dew point equal to or above the temperature is
  // dropped.
  if (dewPoint >= temperature) return "";
  return "/D" + temperatureField(dewPoint);
}

std::string rainField(Station& st) {
  bool snow = false;
  std::string answer =
      withoutUnit(ask(st, "Enter Rain (10ths) in the last hour (If SNOW then INCHES & end with S)"), "Ss", snow);
  double rain = 0;
  if (!readNumber(answer, false, rain)) return "";
  return (snow ? "/S" : "/R") + zeroPad(clampInt(rain, 0, 99), 2);
}

std::string pressureField(Station& st) {
  std::string answer = ask(st, "Barometric Pressure in tenths of Millibars (last 3 digits)");
  double pressure = 0;
  if (!readNumber(answer, false, pressure)) return "";
  return "/B" + zeroPad(clampInt(pressure, 0, 999), 3);
}

// A record's temperature-form field (three characters, Fahrenheit) as the read-out shows it.
std::string shownTemperature(const Station& st, std::string_view text) {
  if (!st.weather.metricWeather) return std::string(text) + kDegree + "F ";
  // 17.26 is 32 * 0.555 = 17.76 less a half for rounding: "068" gives 20.48, shown as 20.
  int celsius = static_cast<int>(std::floor(val(ltrim(text)) * 0.555 - 17.26));
  return std::to_string(celsius) + kDegree + "C ";
}

}  // namespace

void showReadoutField(Station& st, std::string_view text, int colour) {
  st.platform.printAt(1, kReadoutColumn, padTo(text, kReadoutWidth), st.screen.textColour, st.screen.backgroundColour);
  // The frame is in pixels, 8 to a column, and stands 2 outside the text: 126 to 402.
  boxRow(st, 1, colour, (kReadoutColumn - 1) * 8 - 2, (kReadoutColumn - 1 + kReadoutWidth) * 8 + 2);
}

void showWeatherRecord(Station& st, std::string_view record) {
  std::string text = " " + mid(record, 1, 9);
  if (mid(record, 45, 3) == "NWS") {
    text += mid(record, 52, 30);
  } else {
    std::string speed = mid(record, 50, 2);
    text += mid(record, 45, 3) + ":";
    if (st.weather.metricWeather) {
      text += std::to_string(static_cast<int>(std::floor(val(speed) * 1.61 + 0.5))) + " KPH ";
    } else {
      text += speed + " MPH ";
    }
    text += shownTemperature(st, mid(record, 54, 3));
    // Column 58 follows the slash after the temperature, so only a dew point or rain standing
    // directly there is shown.
    std::string next = mid(record, 58, 1);
    if (next == "D") {
      text += "Dp " + shownTemperature(st, mid(record, 59, 3));
      text.erase(text.size() - 2);  // the unit letter and blank: "Dp" and the degree sign say it
    } else if (next == "R") {
      std::string last = mid(record, 61, 1);
      // Two digits are tenths, three are hundredths: "R05/" shows 0.5 in, "R012" shows 0.12 in.
      text += mid(record, 59, 1) + "." + mid(record, 60, 1) + (last == "/" ? "" : last) + " in";
    } else {
      // As wide as "Dp 068" with its degree sign, or "0.12 in".
      text += std::string(7, ' ');
    }
  }
  showReadoutField(st, text, kReadoutColour);
}

void showWeatherReadout(Station& st, int station) {
  if (station < 0 || station >= kTableRows) return;
  showWeatherRecord(st, st.lists.positionList[station]);
}

void enterWeatherReport(Station& st) {
  std::string wind = windDirectionField(st);
  wind += windSpeedField(st);
  int temperature = temperatureAnswer(st);
  std::string fields = wind + "/T" + temperatureField(temperature);
  fields += dewPointField(st, temperature);
  // Asked before the pressure but stored after it, hence the separate variable.
  std::string rain = rainField(st);
  fields += pressureField(st) + rain;
  fields += "/WX rept" + std::string(26, ' ');

  std::string& own = st.lists.positionList[0];
  setField(own, positionField::receivedTime, st.time.clockStamp);
  setField(own, positionField::reportTimeStamp, st.time.reportTimeStamp);
  setField(own, positionField::symbolOnward, fields);

  clearPromptLine(st);
  std::string remarks = lineInput(st, "Enter any other WX conditions");
  std::string& latest = st.lists.latestList[0];
  setField(latest, latestField::receivedStamp, st.time.receivedStamp);
  setField(latest, latestField::reportTimeStamp, "@" + st.time.clockStamp + "/");
  setField(latest, latestField::beaconText, remarks);

  TransmitState& x = st.transmit;
  x.positInterval = 15;
  x.beaconInterval = 15;
  // Due from this moment, and the beacon shares the same time.
  x.nextPositTime = st.platform.timer();
  x.nextBeaconTime = x.nextPositTime;
  clearPromptLine(st);
}
