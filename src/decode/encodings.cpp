// The other position encodings, each turned into the report text the position decoding reads: the
// compressed position of the destination, grid squares, the AMTOR "TARN DE" line and weather data
// sent as a packet.
#include "decode/encodings.h"

#include <cmath>

#include "auxiliary/morse.h"
#include "core/station_state.h"
#include "core/text.h"
#include "decode/positions.h"
#include "stations/position_text.h"
#include "weather/weather_station_line.h"

namespace {

// Columns count from 1, and a column past the end of the text reads as 0, so short frames need no
// length check in the callers.
int code(std::string_view s, int col) {
  std::string_view c = midView(s, col, 1);
  return c.empty() ? 0 : static_cast<unsigned char>(c[0]);
}

// A value of the destination characters: digits 0-9 and letters from "A" on continue at 9.
int destValue(std::string_view dest, int col) {
  int x = code(dest, col) - 48;
  if (x > 8) x -= 8;
  // A missing column or a character below "0" counts as 0; "A" gives 65 - 48 - 8 = 9.
  return x < 0 ? 0 : x;
}

// "@" stands for 0 and "A" for 1; a missing column or a lower character also gives 0.
int infoValue(std::string_view line, int col) {
  int x = code(line, col) - 64;
  return x < 0 ? 0 : x;
}

// The width is fixed at three columns: negatives become "000", and only the last three digits of a
// larger number remain.
std::string threeDigits(int value) { return right(zeroPad(value < 0 ? 0 : value, 3), 3); }

// Keeps lineLength in step with line. The text is taken by value, so callers may build it from
// d.line itself.
void setLine(DecodeState& d, std::string text) {
  d.line = std::move(text);
  d.lineLength = static_cast<int>(d.line.size());
}

}  // namespace

void decodeCompressed(Station& st, std::string_view dest6) {
  DecodeState& d = st.decode;
  int x1 = destValue(dest6, 1), x2 = destValue(dest6, 2), x3 = destValue(dest6, 3);
  int x4 = destValue(dest6, 4), x5 = destValue(dest6, 5), x6 = destValue(dest6, 6);
  int base = d.infoStart;
  int x8 = infoValue(d.line, base + 2), x9 = infoValue(d.line, base + 3), x10 = infoValue(d.line, base + 4);
  int x11 = infoValue(d.line, base + 5), x12 = infoValue(d.line, base + 6), x13 = infoValue(d.line, base + 7);

  // The destination values are split as bit fields. With x1 = 25 and x2 = 5, a = 1 (north), b = 1
  // (west), c = 0 and m = 1, so x2 becomes 37: tens digit 3 for latitude, 7 for longitude. With x3
  // = 24 and x4 = 26, g = 8 and h = 26 + 32 = 58, giving 38 degrees 58 minutes.
  int a = x1 / 16;
  x1 -= 16 * a;
  int b = x1 / 8;
  x1 -= 8 * b;
  int c = x1 / 4;
  int m = x1 - 4 * c;
  x2 += 32 * m;
  int dTens = x2 / 10;
  int eTens = x2 - 10 * dTens;
  int f = x3 / 16;
  int g = x3 - 16 * f;
  int h = x4 + 32 * f;
  int i = x5 / 16;
  int j = x5 - 16 * i;
  int k = x6 + 32 * i;
  int fix = x8 / 32;
  int y = x8 % 4;
  // The two low bits of x8 each add 64 to one hundredths value: 75 hundredths of latitude arrive
  // as x9 = 11 with n = 1.
  int n = y / 2;
  int o = y - 2 * n;
  int latHundredths = x9 + 64 * n;
  int lonHundredths = x10 + 64 * o;
  int p = x11 / 8;
  x11 -= 8 * p;
  int q = x11 / 4;
  x11 -= 4 * q;
  int r = x11 / 2;
  int s = x11 - 2 * r;
  int course = x12 + 100 * p + 64 * q;
  int speed = x13 + 64 * s;
  // The factor applies after the 64 has been added: x13 = 6 with s = 1 and r = 1 gives 700.
  if (r == 1) speed *= 10;

  double latitude = 10 * dTens + g + (h + latHundredths / 100.0) / 60.0;
  if (a == 0) latitude = -latitude;
  double longitude = 100 * c + 10 * eTens + j + (k + lonHundredths / 100.0) / 60.0;
  if (b == 0) longitude = -longitude;
  PositionText text = formatPosition(latitude, longitude);

  int station = st.lists.currentStation;
  std::string symbol = station > 0 ? defaultSymbol(st, station, d.callsign10) : ".";
  // The 21 blanks guarantee that columns 11-20 exist for the old-fix mark, even when the frame
  // carries no comment.
  std::string comment = mid(d.line, base + 8) + std::string(21, ' ');
  if (fix == 0) setMid(comment, 11, " (old fix)");
  setLine(d, left(d.line, base) + st.time.reportTimeStamp + text.latitude + "/" + text.longitude + symbol +
                 threeDigits(course) + "/" + threeDigits(speed) + "/TARNc " + comment);
  // Read from the rebuilt line, so this is the first character of the time stamp, not the received
  // type.
  d.dataType = columnChar(d.line, base + 1);
}

GridPosition parseGridSquare(Station& st, std::string_view square, std::string_view callsign10) {
  GridPosition out;
  out.symbol = "c";
  int size = static_cast<int>(square.size());
  if (size != 4 && size != 6) return out;
  char letters[6];
  for (int k = 0; k < size; ++k) letters[k] = upperChar(square[static_cast<size_t>(k)]);
  std::string_view sq(letters, static_cast<size_t>(size));
  int d1 = code(sq, 3) - '0';
  int d2 = code(sq, 4) - '0';
  if (d1 < 0 || d1 > 9 || d2 < 0 || d2 > 9) return out;
  PaddedText<4> call(callsign10);
  double c1 = code(call, 1), c2 = code(call, 2), c3 = code(call, 3), c4 = code(call, 4);

  // West is positive here. "FM19" starts from 78 west, 39 north; a call beginning "AB1C" then
  // moves it 0.5 + 20/32 degrees east and 21/96 north, to 76.875 and about 39.22.
  double longitude = 1480.0 - 20.0 * code(sq, 1) - 2.0 * d1;
  double latitude = 10.0 * code(sq, 2) - 740.0 + d2;
  if (size == 4) {
    longitude -= 0.5 + (c3 + c4 - 96) / 32.0;
    latitude += (c1 + c2 - 110) / 96.0;
  } else {
    // The fifth letter counts steps of 5 minutes eastward and the sixth 2.5 minutes northward,
    // both from "A"; the call's shift is much smaller than for four characters.
    longitude -= (5.0 * code(sq, 5) - 325) / 60.0 + 0.02;
    latitude += (code(sq, 6) - 65) * 2.5 / 60.0 + 0.01;
    longitude -= (c3 + c4 - 110) / 1200.0;
    latitude += (c1 + c2 - 110) / 2400.0;
  }
  // The letters are not checked individually; one such as "Z" in the first pair lands outside this
  // range and leaves the position empty.
  if (!(std::fabs(latitude) < 90 && std::fabs(longitude) < 180)) return out;

  PositionText text = formatPosition(latitude, longitude);
  std::string& position = out.position;
  position.reserve(2 + text.latitude.size() + text.longitude.size());
  position.append("/").append(text.latitude).append("/").append(text.longitude);
  // The decimals a square cannot vouch for are left blank.
  if (size == 4) {
    setMid(position, 7, "  ");
    setMid(position, 17, "  ");
  } else {
    setMid(position, 8, " ");
    setMid(position, 18, " ");
  }
  if (st.auxiliary.cwEnabled) sendMorse(st, left(sq, 4));
  out.precision = size == 4 ? 128 : 8;
  out.symbol = size == 4 ? "q" : "?";
  return out;
}

void convertTarnDe(Station& st) {
  DecodeState& d = st.decode;
  // Both marks and text are cut from this copy by fixed columns; only line and lineLength are
  // replaced at the end, infoStart stays as it was.
  const std::string line = d.line;
  std::string header = rtrim(mid(line, 9, 6)) + "-" + mid(line, 15, 1) + ">TARN:";
  std::string kind = mid(line, 16, 1);
  int start = 0;
  std::string timeStamp;
  if (kind == "!") {
    start = 17;
  } else if (kind == "/") {
    // Six time digits occupy columns 17-22, so the position begins at 24; without six digits no
    // time stamp is made.
    start = 24;
    std::string digits = mid(line, 17, 6);
    bool allDigits = digits.size() == 6;
    for (char ch : digits) allDigits = allDigits && ch >= '0' && ch <= '9';
    if (allDigits) timeStamp = "@" + digits + "z";
  }
  std::string latMark = mid(line, start + 7, 1);
  std::string lonMark = mid(line, start + 16, 1);
  std::string latLetter = latMark == "'" ? "N" : latMark == "," ? "S" : "";
  std::string lonLetter = lonMark == ")" ? "E" : lonMark == "(" ? "W" : "";
  std::string prefix = timeStamp;
  std::string text;
  if (start > 0 && !latLetter.empty() && !lonLetter.empty()) {
    text = mid(line, start, 7) + latLetter + "/" + mid(line, start + 8);
    // Seven latitude characters, the letter and "/" fill columns 1-9, the longitude 10-17, so its
    // mark sits in column 18.
    setMid(text, 18, lonLetter);
    if (prefix.empty()) prefix = "!";
  } else {
    text = mid(line, kind == "/" ? 24 : 17);
  }
  setLine(d, header + prefix + text);
}

void remoteWeather(Station& st) {
  DecodeState& d = st.decode;
  setText(d.lastEventTag, "WX:");
  std::string weatherText;
  decodeWeatherStationLine(st, mid(d.line, d.infoStart), weatherText, rawRainCounter);
  int station = st.lists.currentStation;
  // Needs currentStation set beforehand; the own record (0) and an unknown sender are left alone.
  if (station <= 0 || station >= kTableRows) return;
  std::string record = padTo(st.lists.positionList[station], positionWidth);
  if (flag(record, positionField::symbol) != symbolWeather) return;
  setField(record, positionField::receivedStamp, st.time.receivedStamp);
  setField(record, positionField::reportTimeStamp, st.time.reportTimeStamp);
  overwriteField(record, positionField::symbolOnward, weatherText);
  setField(record, positionField::remoteTail, "remote) ");
  // The position list is not written here; the changed copy is handed on through decodedRecord and
  // commitNow.
  d.decodedRecord = record;
  d.commitNow = true;
}
