// The NMEA parser: field walking, the time field, the surveyed-position check and the dispatch of
// one sentence to what it gives (a fix, a course for a waiting fix, an altitude).
#include "nav/nmea_input.h"

#include <algorithm>
#include <cctype>
#include <cmath>

#include "core/screen.h"
#include "core/station_state.h"
#include "core/text.h"
#include "nav/nmea_log.h"
#include "stations/list_maintenance.h"
#include "stations/position_text.h"
#include "tnc/ports.h"

namespace {

constexpr float feetPerMetre = 3.2804f;
constexpr double vtgWindow = 2.2;           // a VTG adds its course to a fix at most this old
constexpr float surveyTolerance = 0.0008f;  // degrees, about 100 yards
constexpr float driftLimit = 0.02f;         // an error larger than this is no receiver drift
constexpr float indicatorUnit = 0.00016f;   // one step of the error indicator, about 19 yards
constexpr int indicatorX = 139, indicatorY = 28;

using namespace positionField;

double now(Station& st) { return st.platform.timer(); }

// `text` at row/column with a box around it.
void framedText(Station& st, int row, int col, const std::string& text, int colour) {
  Platform& p = st.platform;
  p.printAt(row, col, text, st.screen.textColour, st.screen.backgroundColour);
  int h = st.screen.cellHeight;
  int x1 = (col - 1) * 8;
  int x2 = std::min(639, x1 + static_cast<int>(text.size()) * 8 - 1);
  p.box(x1, (row - 1) * h, x2, row * h, colour);
}

// The number the digits of `text` at `from` (two, four) make; the clock's own texts hold only digits.
int digitsAt(std::string_view text, size_t from, size_t count) {
  int value = 0;
  for (size_t i = from; i < from + count; ++i) value = value * 10 + (text[i] - '0');
  return value;
}

bool startsWithDigit(std::string_view s) { return !s.empty() && s[0] >= '0' && s[0] <= '9'; }

// A course or speed field as the record's three digits: the whole part of the receiver's number,
// so "92.94" and "092.9" both give "092" and a receiver that pads its fields reads as it sends.
std::string threeDigits(std::string_view field) {
  double v = std::clamp(val(field), 0.0, 999.0);
  return zeroPad(static_cast<long>(v), 3);
}

// The field at the cursor up to its comma (or the end of the line).
std::string_view fieldAt(const std::string& line, int cursor) {
  int comma = instr(cursor, line, ",");
  int star = instr(cursor, line, "*");
  int end = comma == 0 ? static_cast<int>(line.size()) + 1 : comma;
  if (star > 0 && star < end) end = star;
  return midView(line, cursor, std::max(0, end - cursor));
}

std::string altitudeText(double feet) {
  double whole = std::trunc(std::clamp(feet, -99999.0, 999999.0));
  return "/A=" + zeroPad(static_cast<long>(whole), 6);
}

// The day of month after or before `day` of the PC clock's month (from its date "MM-DD-YYYY").
std::string shiftedDay(Station& st, int day, int by) {
  std::string date = st.platform.dateText();  // MM-DD-YYYY
  int month = digitsAt(date, 0, 2);
  int year = digitsAt(date, 6, 4);
  auto length = [&](int m) {
    if (m == 0) m = 12;
    if (m == 2) return (year % 4 == 0 && (year % 100 != 0 || year % 400 == 0)) ? 29 : 28;
    return (m == 4 || m == 6 || m == 9 || m == 11) ? 30 : 31;
  };
  int d = day + by;
  if (d > length(month)) d = 1;
  if (d < 1) d = length(month - 1);
  return zeroPad(d, 2);
}

// The UTC day of a GPS time: the PC clock's day, moved when local midnight lies between the two.
std::string gpsDay(Station& st, std::string_view gpsTime) {
  std::string day = left(st.time.receivedStamp, 2);
  const Identity& id = st.identity;
  // With the clock on UTC (or the stamps kept in UTC on HF) the stamp's day is already the UTC day.
  if (id.clockIsUtc || id.hfBand) return day;
  double localHour = val(leftView(gpsTime, 2)) + id.timeZone;
  int d = static_cast<int>(val(day));
  if (localHour < 0) return shiftedDay(st, d, 1);
  if (localHour >= 24) return shiftedDay(st, d, -1);
  return day;
}

// The PC clock takes the GPS minutes and seconds, keeping its own hour.
void lockClockToGps(Station& st, std::string_view gpsTime) {
  std::string_view minutes = midView(gpsTime, 3, 2), seconds = midView(gpsTime, 5, 2);
  auto digits = [](std::string_view s) {
    return s.size() == 2 && std::isdigit(static_cast<unsigned char>(s[0])) &&
           std::isdigit(static_cast<unsigned char>(s[1]));
  };
  st.nav.timeSyncPending = false;
  if (!digits(minutes) || !digits(seconds)) return;
  std::string time = left(st.platform.timeText(), 2) + ":";
  time += minutes;
  time += ':';
  time += seconds;
  st.platform.setTime(time);
  st.platform.printAt(1, 17, " * PC now locked to GPS mins *", st.screen.textColour, st.screen.backgroundColour);
  if (!st.settings.quietMode) st.platform.sound(800, 4);
}

// Own station: the error indicator beside the map, two pixels per 19 yards of error.
void drawErrorIndicator(Station& st) {
  NavState& n = st.nav;
  Platform& p = st.platform;
  p.printAt(1, 17, "PDC ", kLightRed, st.screen.backgroundColour);
  p.pset(indicatorX + 2 * n.errorDotLon, indicatorY + 2 * n.errorDotLat, kLightBlue);
  n.errorDotLat = static_cast<int>(n.gpsErrorLat / indicatorUnit);
  n.errorDotLon = static_cast<int>(n.gpsErrorLon / indicatorUnit);
  if (std::abs(n.errorDotLat) > 10 || std::abs(n.errorDotLon) > 10) {
    p.printAt(2, 17, numberText(-n.errorDotLat) + " ", kYellow, st.screen.backgroundColour);
    p.printAt(3, 17, numberText(-n.errorDotLon) + " ", kYellow, st.screen.backgroundColour);
    // Off the indicator: the next overdraw must not land far away from it.
    n.errorDotLat = n.errorDotLon = 0;
    return;
  }
  p.pset(indicatorX, indicatorY, kLightGreen);
  p.pset(indicatorX + 2 * n.errorDotLon, indicatorY + 2 * n.errorDotLat, kYellow);
}

void measureOwnError(Station& st, const Degrees& at) {
  NavState& n = st.nav;
  n.gpsErrorLat = n.surveyedLatitude - at.latitude;
  n.gpsErrorLon = n.surveyedLongitude - at.longitude;
  float cosLat = st.map.view.cosCentreLat != 0 ? std::fabs(st.map.view.cosCentreLat) : 1;
  if (std::fabs(n.gpsErrorLat) > surveyTolerance || std::fabs(n.gpsErrorLon) > surveyTolerance / cosLat) {
    framedText(st, 1, 21, " WARNING!  GPS err > 100 YDS", kYellow);
    if (!st.settings.quietMode) {
      st.platform.sound(1200, 4);
      st.platform.sound(2200, 5);
      st.platform.sound(700, 4);
    }
    if (std::fabs(n.gpsErrorLat) > driftLimit) n.gpsErrorLat = 0;
    if (std::fabs(n.gpsErrorLon) > driftLimit) n.gpsErrorLon = 0;
  }
  if (st.screen.screenCode == ScreenCode::MAP) drawErrorIndicator(st);
}

// Skips the field at the cursor; only a missing comma counts (an empty field is simply passed).
void skipNmeaField(Station& st, const std::string& line, int& cursor, bool& fieldError) {
  bool ignored = false;
  if (!nextNmeaField(st, line, cursor, ignored)) fieldError = true;
}

// What one call works on.
struct Sentence {
  const std::string& line;
  int start;
  int cursor;
  std::string type;
  int station;  // -1 while the station has no record
  std::string callsign;
  bool fix = false;
  bool fixError = false;
  std::string timeField = "";
  std::string latLon = "";
  std::string courseSpeed = "";
  std::string comment = "";
  std::string altitude = "";
};

// The record of the sentence's station, made when the sentence has something to store in it.
int stationRecord(Station& st, Sentence& s) {
  if (s.station < 0) {
    addPosition(st, s.callsign);
    s.station = st.lists.currentStation;
  }
  st.lists.currentStation = s.station;
  return s.station;
}

void altitudeOnly(Station& st, Sentence& s) {
  if (s.type == "GLB") {
    s.start += 3;
    s.cursor += 3;
  }
  s.cursor += 1;
  bool error = false;
  nextNmeaField(st, s.line, s.cursor, error);
  if (error) return;
  std::string_view text = midView(s.line, s.start + 8, s.cursor - 1 - (s.start + 8));
  if (rtrimView(text).empty()) return;
  double feet = val(text);
  std::string_view units = midView(s.line, s.cursor, 1);
  if (units == "M" || units == "m") feet *= feetPerMetre;
  int i = stationRecord(st, s);
  if (i < 0 || i >= kTableRows) return;
  setField(st.lists.positionList[i], altitude, altitudeText(feet));
}

void takeGga(Station& st, Sentence& s) {
  NavState& n = st.nav;
  n.fixTaken = true;
  s.fix = true;
  waitPlain(st, 0.2);
  s.courseSpeed = "GGA/NUL";
  if (n.ggaMode) {
    int row = std::max(1, st.screen.textRows - 2);
    st.platform.printAt(row, 1, padTo(" GGA DATA:  " + mid(s.line, s.start + 8), 80), st.screen.textColour,
                        st.screen.backgroundColour);
    boxRow(st, row, kWhite);
  }
  makeGpsTimeStamp(st, s.line, s.cursor, s.timeField);
  readNmeaLatLon(st, s.line, s.cursor, s.latLon, s.fixError);
  if (s.fixError) {
    n.fixTaken = false;
    s.comment = "/Bad Lat/Long";
    return;
  }
  s.comment = midView(s.line, s.cursor + 2, 1) == "1" ? "/good GGA FIX" : "/Last gps fix";
  s.cursor += 7;
  if (s.cursor >= static_cast<int>(s.line.size())) {
    s.comment = "/PACCOMM  3.1";  // a shortened sentence: no altitude
  } else {
    bool error = false;
    nextNmeaField(st, s.line, s.cursor, error);
    int from = s.cursor;
    nextNmeaField(st, s.line, s.cursor, error);
    std::string_view text = midView(s.line, from, s.cursor - 1 - from);
    if (!text.empty() && !error) {
      double feet = val(text);
      std::string_view units = midView(s.line, s.cursor, 1);
      if (units == "M" || units == "m") feet *= feetPerMetre;
      s.altitude = altitudeText(feet);
    }
  }
  logNmeaSentence(st, s.callsign, s.line);
}

void takeGll(Station& st, Sentence& s, std::string_view talker) {
  NavState& n = st.nav;
  n.fixTaken = true;
  s.fix = true;
  waitPlain(st, 0.2);
  s.comment = "/Last GLL fix";
  s.timeField = st.time.reportTimeStamp;
  s.courseSpeed = "GLL/NUL";
  readNmeaLatLon(st, s.line, s.cursor, s.latLon, s.fixError);
  if (talker == "LC") {
    s.comment = "/Last LOR fix";
    st.decode.lastEventTag = "LOR:";
  }
  if (s.fixError) n.fixTaken = false;
}

bool pendingFixOf(Station& st, int station) {
  const LoopState& l = st.loop;
  return station >= 0 && l.pendingStation == station && l.pendingTime != 0 &&
         std::fabs(now(st) - l.pendingTime) < vtgWindow;
}

void addCourse(Station& st, const std::string& courseSpeedText) {
  setField(st.loop.pendingReport, courseSpeed, courseSpeedText);
}

void takeVtg(Station& st, Sentence& s) {
  st.nav.courseTaken = true;
  if (!pendingFixOf(st, s.station)) return;
  // Only the true course (field 1) and the speed in knots (field 5) are read; the magnetic course
  // most receivers leave empty does not make the sentence a bad one.
  bool error = false;
  nextNmeaField(st, s.line, s.cursor, error);
  std::string_view course = fieldAt(s.line, s.cursor);
  for (int i = 0; i < 3; ++i) skipNmeaField(st, s.line, s.cursor, error);
  nextNmeaField(st, s.line, s.cursor, error);
  std::string_view speed = fieldAt(s.line, s.cursor);
  if (!startsWithDigit(course) || !startsWithDigit(speed)) error = true;
  addCourse(st, error ? "VTG/ERR" : threeDigits(course) + "/" + threeDigits(speed));
  st.decode.courseAdded = true;
}

void takeRmc(Station& st, Sentence& s) {
  s.fix = true;
  st.nav.courseTaken = true;
  s.fixError = false;
  makeGpsTimeStamp(st, s.line, s.cursor, s.timeField);
  nextNmeaField(st, s.line, s.cursor, s.fixError);
  if (midView(s.line, s.cursor, 1) == "V") s.fixError = true;
  bool positionError = false;
  readNmeaLatLon(st, s.line, s.cursor, s.latLon, positionError);
  if (positionError) s.fixError = true;
  bool error = false;
  nextNmeaField(st, s.line, s.cursor, error);
  std::string_view speed = fieldAt(s.line, s.cursor);
  nextNmeaField(st, s.line, s.cursor, error);
  std::string_view course = fieldAt(s.line, s.cursor);
  if (!startsWithDigit(course) || !startsWithDigit(speed)) error = true;
  s.courseSpeed = error ? "NUL/NUL" : threeDigits(course) + "/" + threeDigits(speed);
  s.comment = "/good RMC Fix";
  logNmeaSentence(st, s.callsign, s.line);
  // A GGA of the same cycle that waits for its course takes the RMC's, so that its later commit
  // (with the altitude only the GGA carries) does not take the course away again.
  if (!s.fixError && !error && pendingFixOf(st, s.station)) addCourse(st, s.courseSpeed);
}

void handOver(Station& st, Sentence& s, std::string& reportLine) {
  int i = stationRecord(st, s);
  if (i < 0 || i >= kTableRows) return;
  char symbolChar = flag(st.lists.positionList[i], symbol);
  std::string report(positionWidth, ' ');
  setField(report, lookupKey, s.callsign);
  setField(report, receivedStamp, st.time.receivedStamp);
  setField(report, reportTimeStamp, s.timeField);
  setField(report, position, s.latLon);
  setFlag(report, symbol, symbolChar);
  setField(report, courseSpeed, s.courseSpeed);
  setField(report, sourceTag, s.start > 4 ? "/raw*" : "/TARN");
  setField(report, fixComment, s.comment);
  setField(report, altitude, s.altitude);
  if (st.nav.positionCheckOn) checkGpsPositionError(st, report);
  reportLine = report;
  LoopState& l = st.loop;
  if (s.type == "RMC") {
    st.decode.commitNow = true;
  } else {
    if (l.pendingTime != 0 && l.pendingStation != -1) {
      l.previousReport = l.pendingReport;
      l.previousStation = l.pendingStation;
    }
    l.pendingReport = report;
    // A fix taken at midnight must not read as "no fix pending".
    l.pendingTime = std::max(now(st), 1e-6);
    l.pendingStation = i;
  }
  // Another station's fix says nothing about the own position or the own receiver's schedule.
  if (i == 0) {
    st.settings.ownPositionUnset = false;
    l.lastAuxPollTime = now(st);
  }
  showStatusField(st, " Got good " + s.type + " fix...", kLightGreen);
}

// The shared port: once course and speed are in, the line goes back to the TNC.
void endSharedPortCycle(Station& st, const std::string& type) {
  showStatusField(st, " Got complete " + type + " fix...", kLightGreen);
  setTncModemControl(st, tncModemControl(st) | 3);
  st.loop.lastAuxPollTime = now(st);
  if (!st.ports.tncPortEnabled) return;
  waitSeconds(st, 0.02);
  int waiting = tncWaiting(st);
  if (waiting > 0) tncRead(st, waiting);
}

}  // namespace

bool nextNmeaField(Station& st, const std::string& line, int& cursor, bool& fieldError) {
  if (cursor < 1 || cursor > 99) {
    st.platform.print(" Can't find comma ");
    cursor = 1;
    fieldError = true;
    return true;
  }
  int comma = instr(cursor, line, ",");
  if (comma == 0) {
    fieldError = true;
    return false;
  }
  cursor = comma + 1;
  if (midView(line, cursor, 1) == "," || cursor > static_cast<int>(line.size())) fieldError = true;
  return true;
}

void readNmeaLatLon(Station& st, const std::string& line, int& cursor, std::string& latLonText, bool& fieldError) {
  nextNmeaField(st, line, cursor, fieldError);
  latLonText = midView(line, cursor, 7);
  nextNmeaField(st, line, cursor, fieldError);
  latLonText += midView(line, cursor, 1);
  latLonText += '/';
  nextNmeaField(st, line, cursor, fieldError);
  latLonText += midView(line, cursor, 8);
  nextNmeaField(st, line, cursor, fieldError);
  latLonText += midView(line, cursor, 1);
  if (st.lists.currentStation == 0 && fieldError) {
    framedText(st, 1, 17, " BAD NMEA L/L: " + left(latLonText, 19) + "    ", kLightRed);
  }
}

void makeGpsTimeStamp(Station& st, const std::string& line, int& cursor, std::string& timeField) {
  int comma = instr(cursor, line, ",");
  bool timeError = comma == 0;
  if (!timeError) cursor = comma + 1;
  std::string_view gpsTime = fieldAt(line, cursor);
  // An empty time field is as missing as an absent one.
  if (gpsTime.size() < 4) timeError = true;
  if (timeError) {
    timeField = "*******/";
    return;
  }
  timeField = "@" + gpsDay(st, gpsTime);
  timeField += leftView(gpsTime, 4);
  timeField += 'z';
  // Only the own receiver sets the clock: a packet from the air must not move it.
  if (st.nav.timeSyncPending && st.lists.currentStation == 0) lockClockToGps(st, gpsTime);
}

void checkGpsPositionError(Station& st, std::string& reportLine) {
  Degrees at = positionToDegrees(reportLine);
  const NavState& n = st.nav;
  if (st.lists.currentStation == 0) {
    if (n.surveyedLatitude != 0 && n.surveyedLongitude != 0) measureOwnError(st, at);
    return;
  }
  PositionText corrected = formatPosition(at.latitude + n.gpsErrorLat, at.longitude + n.gpsErrorLon);
  setField(reportLine, latitude, corrected.latitude);
  setField(reportLine, longitude, corrected.longitude);
}

void parseNmeaSentence(Station& st, const std::string& line, int start, const std::string& callsign,
                       std::string& reportLine) {
  st.errors.traceText = "In NMEA";
  std::string key = padTo(callsign, 10);
  findPosition(st, key);
  Sentence s{line, start, start + 7, mid(line, start + 4, 3), st.lists.currentStation, key};
  std::string_view talker = midView(line, start + 2, 2);
  if (st.decode.lastEventTag != "LN2:") st.decode.lastEventTag = s.type + ":";
  NavState& n = st.nav;
  if (s.type == "RMZ" || s.type == "GLB") {
    altitudeOnly(st, s);
    st.errors.traceText = "Finished NMEA";
    return;
  }
  if (s.type == "GGA" && (n.ggaMode || !n.fixTaken)) {
    takeGga(st, s);
  } else if (s.type == "GLL" && !n.fixTaken && !n.ggaMode) {
    takeGll(st, s, talker);
  } else if (s.type == "VTG" && n.fixTaken) {
    takeVtg(st, s);
  } else if (s.type == "RMC" && !n.ggaMode) {
    takeRmc(st, s);
  }
  if (s.fix && !s.fixError) handOver(st, s, reportLine);
  if (st.ports.hspMode && n.courseTaken) endSharedPortCycle(st, s.type);
  // The VIEW screen frames the line it shows in the colour of a GPS sentence.
  if (st.screen.screenCode == ScreenCode::VIEW) boxRow(st, st.screen.textRows - 1, kCyan);
  st.errors.traceText = "Finished NMEA";
}

void takeOwnSentence(Station& st, const std::string& line) {
  st.lists.currentStation = 0;
  st.decode.commitNow = false;
  std::string report = st.loop.reportLine;
  parseNmeaSentence(st, line, 0, std::string(field(st.lists.positionList[0], positionField::lookupKey)), report);
  st.loop.reportLine = report;
  if (st.decode.commitNow) stationRefresh(st);
}
