// Conversion between the record's position text and decimal degrees.

#include "stations/position_text.h"

#include <bit>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <optional>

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

// Eight characters of a record as one word, the first in the lowest byte.
uint64_t eightAt(const char* p) {
  static_assert(std::endian::native == std::endian::little, "the written form is read low byte first");
  uint64_t word;
  std::memcpy(&word, p, sizeof word);
  return word;
}

// The digit values of the bytes of `word` selected by `digitBytes`, or nothing when one of them
// is no digit or a byte outside them differs from `fixed` (the point of the minutes).
std::optional<uint64_t> digitValues(uint64_t word, uint64_t digitBytes, uint64_t fixedBytes, uint64_t fixed) {
  constexpr uint64_t highNibbles = 0xF0F0F0F0F0F0F0F0ull;
  uint64_t values = (word ^ 0x3030303030303030ull) & digitBytes;
  // A digit leaves 0-9 in its byte: no high nibble, before or after adding 6. A byte that carries
  // into the next one has a high nibble of its own, so no other byte passes for a digit by it.
  if (((values | (values + (0x0606060606060606ull & digitBytes))) & highNibbles) != 0) return std::nullopt;
  if ((word & fixedBytes) != fixed) return std::nullopt;
  return values;
}

int digitAt(uint64_t values, int byte) { return static_cast<int>((values >> (8 * byte)) & 0xFF); }

// Degrees and minutes in the usual written form, to the same figure as reading the two fields apart.
double writtenCoordinate(int degrees, int hundredths) {
  return static_cast<double>(degrees) + static_cast<double>(hundredths) / 100 / 60;
}

bool isDigit(char c) { return c >= '0' && c <= '9'; }

// A coordinate with fewer decimals of a minute than the usual two: `degreeDigits` digits, two of
// minutes, then ".d ", ".  " or blanks (the station writes whole minutes so). Read to the same
// figure as the two fields apart: tenths or whole minutes over 10 or 1 are the same double as
// the hundredths they make over 100.
bool readShortCoordinate(const char* p, int degreeDigits, double& value) {
  int degrees = 0;
  for (int i = 0; i < degreeDigits; ++i) {
    if (!isDigit(p[i])) return false;
    degrees = degrees * 10 + (p[i] - '0');
  }
  p += degreeDigits;
  if (!isDigit(p[0]) || !isDigit(p[1])) return false;
  int hundredths = ((p[0] - '0') * 10 + (p[1] - '0')) * 100;
  const char point = p[2], tenth = p[3], hundredth = p[4];
  if (hundredth != ' ') return false;
  if (point == '.' && isDigit(tenth)) {
    hundredths += (tenth - '0') * 10;
  } else if (!((point == '.' || point == ' ') && tenth == ' ')) {
    return false;
  }
  value = writtenCoordinate(degrees, hundredths);
  return true;
}

// Both coordinates in a written form ("DDMM.mm" and "DDDMM.mm", or with fewer decimals), from the
// record's own columns, read in one go; false when either is in another form.
bool readWrittenPosition(std::string_view record, double& lat, double& lon) {
  using namespace positionField;
  const char* latitudeText = record.data() + latitudeDegrees.column - 1;
  const char* longitudeText = record.data() + longitudeDegrees.column - 1;
  // "DDMM.mm" and its hemisphere; the point is the fifth byte.
  std::optional<uint64_t> l =
      digitValues(eightAt(latitudeText), 0x00FFFF00FFFFFFFFull, 0x000000FF00000000ull, uint64_t{'.'} << 32);
  // "DDDMM.mm"; the point is the sixth byte.
  std::optional<uint64_t> g =
      digitValues(eightAt(longitudeText), 0xFFFF00FFFFFFFFFFull, 0x0000FF0000000000ull, uint64_t{'.'} << 40);
  // Each pair of digits' value in the byte of its first digit (no byte carries: 9 x 10 + 9 < 256).
  auto pairs = [](uint64_t values) { return values * 10 + (values >> 8); };
  // Latitude "DD MM . mm": pairs at bytes 0, 2 and 5; longitude "DDD MM . mm": the first digit
  // alone, then pairs at bytes 1, 3 and 6.
  if (l) {
    uint64_t a = pairs(*l);
    lat = writtenCoordinate(digitAt(a, 0), digitAt(a, 2) * 100 + digitAt(a, 5));
  } else if (!readShortCoordinate(latitudeText, 2, lat)) {
    return false;
  }
  if (g) {
    uint64_t b = pairs(*g);
    lon = writtenCoordinate(digitAt(*g, 0) * 100 + digitAt(b, 1), digitAt(b, 3) * 100 + digitAt(b, 6));
  } else if (!readShortCoordinate(longitudeText, 3, lon)) {
    return false;
  }
  return true;
}

}  // namespace

Degrees positionToDegrees(std::string_view record) {
  using namespace positionField;
  if (record.size() >= static_cast<size_t>(longitudeHemisphere.column)) {
    double lat = 0, lon = 0;
    if (readWrittenPosition(record, lat, lon)) {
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
