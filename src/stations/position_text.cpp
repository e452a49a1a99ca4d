// Conversion between the record's position text and decimal degrees.

#include "stations/position_text.h"

#include <cmath>

#include "core/text.h"
#include "stations/station_records.h"

namespace {

// The minutes field: five characters from the minutes' display form (numberText). The form is chosen by the
// minutes as shown, so 0.99999999 (shown as 1) is written as one minute, not as none.
std::string minutesText(std::string_view shownText) {
  std::string shown(shownText);
  if (!shown.empty() && shown[0] == ' ') shown.erase(0, 1);
  double minutes = val(shown);
  if (minutes < 0.1) {
    size_t point = shown.find('.');
    char hundredths = '0';
    if (point != std::string::npos && point + 2 < shown.size() && shown[point + 2] >= '0' && shown[point + 2] <= '9') {
      hundredths = shown[point + 2];
    }
    return std::string("00.0") + hundredths;
  }
  if (minutes < 1) {
    size_t point = shown.find('.');
    std::string fraction = point == std::string::npos ? std::string() : shown.substr(point);
    return padTo("00" + fraction, 5);
  }
  if (minutes < 10) return padTo("0" + padTo(shown, 5), 5);
  return padTo(shown, 5);
}

// One coordinate: `digits` degree digits, then the minutes, then the hemisphere letter.
std::string formatCoordinate(double value, double bound, int digits, char positive, char negative) {
  if (std::isnan(value)) value = 0;
  if (value > bound) value = bound;
  if (value < -bound) value = -bound;
  // A negative value is written from its magnitude; this keeps whole degrees whole
  // (-38 is 3800.00S, never 37 degrees and 60 minutes).
  char hemisphere = value < 0 ? negative : positive;
  double magnitude = std::fabs(value);
  double degrees = std::floor(magnitude);
  double minutes = (magnitude - degrees) * 60;
  // A value a hair below a whole degree shows as 60 minutes at seven digits: it is the next degree.
  std::string shown = numberText(minutes);
  if (val(shown) >= 60) {
    degrees += 1;
    shown = numberText(0);
  }
  std::string degreeText = zeroPad(static_cast<long>(degrees), digits);
  return degreeText + minutesText(shown) + hemisphere;
}

// A degrees or minutes field as the station writes it: digits, perhaps a point and more digits,
// then blanks to the field's end ("07701", "59.12", "30   ", "07.5 "). Read here as val reads
// it: the digits as one whole number over the power of ten of those after the point. Any other
// form (a leading blank or sign, junk, no digit) is left to val itself.
double coordinateField(std::string_view text) {
  static constexpr double kTens[] = {1, 10, 100, 1000, 10000, 100000};
  if (text.size() >= std::size(kTens)) return val(text);
  int whole = 0, decimals = 0;
  size_t i = 0;
  bool point = false, digits = false;
  for (; i < text.size(); ++i) {
    char c = text[i];
    if (c >= '0' && c <= '9') {
      whole = whole * 10 + (c - '0');
      decimals += point;
      digits = true;
    } else if (c == '.' && !point) {
      point = true;
    } else {
      break;
    }
  }
  if (!digits) return val(text);
  for (; i < text.size(); ++i) {
    if (text[i] != ' ') return val(text);
  }
  return static_cast<double>(whole) / kTens[decimals];
}

}  // namespace

std::string formatLatitude(double latitude) { return formatCoordinate(latitude, 90, 2, 'N', 'S'); }

std::string formatLongitude(double longitude) { return formatCoordinate(longitude, 180, 3, 'W', 'E'); }

PositionText formatPosition(double latitude, double longitude) {
  return PositionText{formatLatitude(latitude), formatLongitude(longitude)};
}

namespace {

bool isDigit(char c) { return c >= '0' && c <= '9'; }

// The usual written form of a coordinate, read in one go: `digits` degree digits, then the
// minutes as "dd.dd". Gives the same figure as reading the two fields apart.
bool readWrittenCoordinate(std::string_view record, size_t at, int digits, double& value) {
  const char* p = record.data() + at;
  int degrees = 0;
  for (int i = 0; i < digits; ++i) {
    if (!isDigit(p[i])) return false;
    degrees = degrees * 10 + (p[i] - '0');
  }
  p += digits;
  if (!isDigit(p[0]) || !isDigit(p[1]) || p[2] != '.' || !isDigit(p[3]) || !isDigit(p[4])) return false;
  int hundredths = (p[0] - '0') * 1000 + (p[1] - '0') * 100 + (p[3] - '0') * 10 + (p[4] - '0');
  value = static_cast<double>(degrees) + static_cast<double>(hundredths) / 100 / 60;
  return true;
}

}  // namespace

Degrees positionToDegrees(std::string_view record) {
  using namespace positionField;
  if (record.size() >= static_cast<size_t>(longitudeHemisphere.column)) {
    double lat = 0, lon = 0;
    if (readWrittenCoordinate(record, latitudeDegrees.column - 1, 2, lat) &&
        readWrittenCoordinate(record, longitudeDegrees.column - 1, 3, lon)) {
      if (record[latitudeHemisphere.column - 1] == 'S') lat = -lat;
      if (record[longitudeHemisphere.column - 1] == 'E') lon = -lon;
      return Degrees{static_cast<float>(lat), static_cast<float>(lon)};
    }
  }
  double lat = coordinateField(field(record, latitudeDegrees)) + coordinateField(field(record, latitudeMinutes)) / 60;
  if (flag(record, latitudeHemisphere) == 'S') lat = -lat;
  double lon = coordinateField(field(record, longitudeDegrees)) + coordinateField(field(record, longitudeMinutes)) / 60;
  if (flag(record, longitudeHemisphere) == 'E') lon = -lon;
  return Degrees{static_cast<float>(lat), static_cast<float>(lon)};
}
