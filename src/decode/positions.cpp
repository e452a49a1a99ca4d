// Position reports and beacon texts: the two textual position forms, GPS sentences sent as packets,
// the position step that hands the record to the commit, and the latest-list update.
#include "decode/positions.h"

#include "auxiliary/morse.h"
#include "auxiliary/telemetry.h"
#include "core/station_state.h"
#include "core/text.h"
#include "decode/dx.h"
#include "decode/encodings.h"
#include "decode/receive.h"
#include "nav/nmea_input.h"
#include "stations/list_maintenance.h"
#include "stations/list_screens.h"
#include "weather/weather_alarm.h"
#include "weather/weather_report.h"

namespace {

char at(std::string_view s, int col) { return columnChar(s, col); }

bool oneOf(char c, std::string_view set) { return c != 0 && set.find(c) != std::string_view::npos; }

// The three places a position is checked at, counted from `origin` (the column before the type).
bool wellFormed(std::string_view line, int origin) {
  return oneOf(at(line, origin + 8), "/z!") && oneOf(at(line, origin + 17), "/\\") &&
         oneOf(upperChar(at(line, origin + 26)), "WE");
}

// The weather-alarm check applies to weather stations and weather-service sites.
int weatherAlarm(const Station& st, const std::string& record) {
  char symbol = flag(record, positionField::symbol);
  if (symbol != symbolWeather && symbol != symbolNwsSite) return 0;
  int colour = kBlack;
  checkWeatherAlarm(st, record, colour);
  return colour;
}

enum class Form { Invalid, NotStored, Stored };

// A time-stamped report (form A) or a position without time (form B). A well-formed position
// whose type character is not one of a report is not stored.
Form textualPosition(Station& st) {
  DecodeState& d = st.decode;
  int bang = instr(7, d.line, "!");
  bool formB = bang > 0 && at(d.line, bang + 5) == '.';
  int origin = formB ? bang - 8 : d.infoStart;
  if (!wellFormed(d.line, origin)) return Form::Invalid;
  if (!formB && !oneOf(d.dataType, "@zZ*-/")) return Form::NotStored;
  std::string timePrefix;
  int commentColumn = 0;
  // The record's kind and time, then the report from its position on.
  std::string_view kindAndTime, report;
  if (formB) {
    d.infoStart = bang - 1;
    commentColumn = d.infoStart + 21;
    kindAndTime = "!******/";
    report = midView(d.line, bang + 1);
  } else {
    timePrefix = mid(d.line, d.infoStart + 1, 7) + "/";
    commentColumn = d.infoStart + 28;
    kindAndTime = std::string_view(&d.dataType, 1);
    report = midView(d.line, d.infoStart + 2);
  }
  assignPadded(
      d.decodedRecord, positionWidth,
      {d.callsign10, PaddedText<positionField::receivedStamp.width>(st.time.receivedStamp), kindAndTime, report});
  if (flag(d.decodedRecord, positionField::courseSlash) == '/') commentColumn += 8;
  commitPosition(st, timePrefix, commentColumn, weatherAlarm(st, d.decodedRecord));
  return Form::Stored;
}

// A grid square in brackets in place of the position. True when it was stored.
bool gridSquarePosition(Station& st) {
  DecodeState& d = st.decode;
  if (d.dataType != '[' && d.dataType != '@') return false;
  int size = 0;
  if (at(d.line, d.infoStart + 8) == ']') {
    size = 6;
  } else if (at(d.line, d.infoStart + 6) == ']') {
    size = 4;
  } else {
    return false;
  }
  GridPosition grid = parseGridSquare(st, midView(d.line, d.infoStart + 2, size), d.callsign10);
  if (grid.position.empty()) return false;
  int commentColumn = d.infoStart + size + 3;
  assignPadded(d.decodedRecord, positionWidth,
               {d.callsign10, PaddedText<positionField::receivedStamp.width>(st.time.receivedStamp),
                PaddedText<positionField::reportTimeStamp.width>(midView(d.line, d.infoStart + 1, 8)),
                midView(grid.position, 2), grid.symbol, midView(d.line, commentColumn)});
  commitPosition(st, "", commentColumn, 0);
  return true;
}

// SSID of a callsign: the up to two digits after its "-"; 0 when it has none.
int ssidOf(std::string_view callsign10) {
  int dash = instr(callsign10, "-");
  if (dash == 0) return 0;
  std::string digits;
  for (int col = dash + 1; col <= dash + 2; ++col) {
    std::string c = mid(callsign10, col, 1);
    if (c.empty() || c[0] < '0' || c[0] > '9') break;
    digits += c;
  }
  return static_cast<int>(val(digits));
}

}  // namespace

std::string defaultSymbol(Station& st, int station, std::string_view callsign10) {
  if (station == 0) return std::string(1, flag(st.lists.positionList[0], positionField::symbol));
  findLatest(st, callsign10);
  int latest = st.lists.currentLatest;
  if (latest >= 0 && latest < kTableRows) {
    const std::string& record = st.lists.latestList[latest];
    using namespace latestField;
    if (flag(record, symbolOpen) == '{' && flag(record, symbolClose) == '}')
      return std::string(1, flag(record, beaconSymbol));
  }
  int ssid = ssidOf(callsign10);
  std::string bySsid = mid(st.decode.symbolBySsid, ssid, 1);
  if (ssid >= 1 && !bySsid.empty()) return bySsid;
  return "/";
}

bool convertNmeaBody(Station& st) {
  DecodeState& d = st.decode;
  int base = d.infoStart;
  if (!oneOf(at(d.line, base + 7), ",.")) return false;
  int c7 = instr(base + 7, d.line, ",");
  int x = (c7 > base + 6 && c7 < base + 11) ? c7 - (base + 7) : 0;
  int north = instr(base + 12, d.line, ",");
  if (north == 0 || north > base + 17 + x) return false;
  std::string ns = mid(d.line, north, 3);
  if (ns != ",N," && ns != ",S,") return false;
  int west = instr(north + 8, d.line, ",");
  if (west == 0 || west > base + 30 + x) return false;
  std::string ew = mid(d.line, west, 3);
  if (ew != ",W," && ew != ",E,") return false;
  d.line = left(d.line, base) + "$GPGGA," + mid(d.line, base + 1);
  d.lineLength = static_cast<int>(d.line.size());
  d.dataType = '$';
  return true;
}

void commitPosition(Station& st, std::string_view timePrefix, int commentColumn, int alarm) {
  DecodeState& d = st.decode;
  StationTables& t = st.lists;
  d.latestUpdateWanted = false;
  findPosition(st, d.callsign10);
  setText(d.lastEventTag, "Pos:");
  d.commitNow = true;
  // The comment is the time prefix and the line from the comment column on; its last n
  // characters are that part of the line, so it is only put together when it is kept.
  std::string_view tail = midView(d.line, commentColumn);
  int n = d.lineLength - commentColumn + 1;
  if (n < 0) n = 0;
  if (t.currentStation == -1) addPosition(st, d.callsign10);
  if (alarm == 12) t.alarmStation = t.currentStation;
  if (t.currentStation == 0) showWeatherReadout(st, 0);
  int latest = t.currentLatest;
  if (latest <= 0 || latest >= kTableRows) return;
  std::string_view stored = rtrimView(t.latestList[latest]);
  std::string comment;
  if (static_cast<size_t>(n) > tail.size()) comment.assign(timePrefix).append(tail);
  std::string_view commentEnd = comment.empty() ? rightView(tail, n) : rightView(comment, n);
  bool sameEnd = rightView(stored, n) == commentEnd;
  if (stored.ends_with("NEW")) {
    d.beaconText.assign(timePrefix).append(tail);
    d.latestUpdateWanted = true;
  }
  if (sameEnd) {
    t.latestList[latest].resize(latestWidth, ' ');
    setField(t.latestList[latest], latestField::receivedTime, st.time.clockStamp);
  }
}

void echoAllInMorse(Station& st) {
  const StationTables& t = st.lists;
  if (t.allCount < 0 || t.allCount >= kTableRows) return;
  const std::string& record = t.allList[t.allCount];
  showBottomLine(st, 6, record);
  sendMorse(st, "de " + std::string(field(record, allField::callsign)) + rtrim(mid(record, 25)));
}

namespace {

// A changed beacon text: logged in the ALL list (with its Morse echo) and shown on the latest list.
void logNewBeacon(Station& st, int latest) {
  StationTables& t = st.lists;
  if (!st.settings.dxMode && (st.settings.logBeacons || st.transmit.gridSquareMode)) {
    appendAll(st, t.latestList[latest]);
    if (st.auxiliary.cwEnabled) echoAllInMorse(st);
    setText(st.decode.lastEventTag, "New:");
    if (!st.settings.quietMode) st.platform.sound(1200, 3);
  }
  refreshLine(st, latest, " Bcn");
}

}  // namespace

void updateLatest(Station& st) {
  DecodeState& d = st.decode;
  StationTables& t = st.lists;
  int latest = t.currentLatest;
  if (!d.latestUpdateWanted || latest <= 0 || latest >= kTableRows) return;
  int m = d.lineLength - d.infoStart;
  bool unchanged = m > 0 && rightView(d.beaconText, m) == rightView(rtrimView(t.latestList[latest]), m);
  setText(d.lastEventTag, "BCN:");
  // The record keeps its own key: for an object it is the sending station's, not the object's.
  PaddedText<latestField::lookupKey.width> key(field(t.latestList[latest], latestField::lookupKey));
  assignPadded(t.latestList[latest], latestWidth,
               {key, PaddedText<latestField::receivedStamp.width>(st.time.receivedStamp), d.beaconText});
  if (!unchanged) logNewBeacon(st, latest);
  // A repeated telemetry frame still refreshes the telemetry page.
  if (field(t.latestList[latest], latestField::textTag) == "T#" && st.screen.screenCode == ScreenCode::TLM) {
    showTelemetryPage(st, false);
  }
}

void decodePosition(Station& st) {
  DecodeState& d = st.decode;
  d.dataType = at(d.line, d.infoStart + 1);
  convertNmeaBody(st);
  if (d.dataType == '$') {
    parseNmeaSentence(st, d.line, d.infoStart, d.callsign10, d.decodedRecord);
    return;
  }
  setText(d.lastEventTag, "TRN:");
  setText(d.beaconText, midView(d.line, d.infoStart + 1));
  d.latestUpdateWanted = true;
  if (textualPosition(st) == Form::Invalid) gridSquarePosition(st);
  if (st.settings.dxMode) decodeDx(st);
  updateLatest(st);
}
