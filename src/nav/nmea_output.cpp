// The DeLorme output and the street-map file.
#include "nav/nmea_output.h"

#include <algorithm>
#include <string>
#include <vector>

#include "core/screen.h"
#include "core/station_state.h"
#include "core/text.h"
#include "stations/position_text.h"
#include "tnc/ports.h"

namespace {

using namespace positionField;

// Turns rows of the station table into output for other programs. One path sends a single record
// to the auxiliary port as a GGA sentence, followed by a VTG when the record holds a course and
// speed; the other writes the newest rows to a text file in one call. Both read the records' fixed
// columns and change nothing in the table.
constexpr int kStreetsStations = 50;
constexpr const char* kStreetsFile = "STREETS.GPS";

// The clock's time of day in UTC, hhmmss.
std::string utcTime(Station& st) {
  std::string time = st.platform.timeText();  // HH:MM:SS
  int hour = static_cast<int>(val(left(time, 2)));
  // The inner remainder can be negative, so 24 is added before the second: at 22 h with a zone of
  // -5, 27 gives 3; at 2 h with a zone of 5, -3 gives 21.
  if (!st.identity.clockIsUtc) hour = ((hour - static_cast<int>(st.identity.timeZone)) % 24 + 24) % 24;
  return zeroPad(hour, 2) + mid(time, 4, 2) + mid(time, 7, 2);
}

// Anything but the negative letter, a blank included, gives the positive one.
std::string hemisphere(char letter, char positive, char negative) {
  return std::string(1, letter == negative ? negative : positive);
}

// A print zone of 14 columns holding a number in the display form.
std::string zone(double value) { return padTo(numberText(value) + " ", 14); }

}  // namespace

void sendNmeaPosition(Station& st, int station) {
  // positionCount is itself a valid row, hence ">" and not ">=".
  if (!st.ports.delormeOnAux || station < 0 || station > st.lists.positionCount || station >= kTableRows) return;
  const std::string& r = st.lists.positionList[station];
  std::string altitudeFeet;
  // The search starts after the symbol column; without a mark the altitude field goes out empty.
  int mark = instr(symbol.column + 1, r, "/A=");
  if (mark > 0) altitudeFeet = mid(r, mark + 3, 6);
  // The record's own hemispheres: a station south or east of the equator and meridian must not be
  // shown mirrored into the north-west.
  std::string gga = "$GPGGA," + utcTime(st) + "," + std::string(field(r, latitudeNumber)) + "," +
                    hemisphere(flag(r, latitudeHemisphere), 'N', 'S') + "," + std::string(field(r, longitudeNumber)) +
                    "," + hemisphere(flag(r, longitudeHemisphere), 'W', 'E') + ",1,,," + altitudeFeet + ",F,,,,\r\n";
  auxWrite(st, gga);
  // Both slashes must stand in their columns, or the course and speed columns hold something else.
  if (flag(r, courseSlash) != '/' || flag(r, commentSeparator) != '/') return;
  waitSeconds(st, 0.2);
  auxWrite(st, "$GPVTG," + std::string(field(r, course)) + ",T,,M," + std::string(field(r, speed)) + ",N,,K\r\n");
}

void writeStreetsFile(Station& st) {
  st.platform.printAt(1, 18, " *** outputing STREETS.GPS *** ", st.screen.textColour, st.screen.backgroundColour);
  const StationTables& t = st.lists;
  int last = std::min(t.positionCount, kTableRows - 1);
  // With last = 120 the loop runs from 71 to 120, 50 rows; skipped rows are not made up for by
  // older ones.
  int first = std::max(0, last - (kStreetsStations - 1));
  std::vector<std::string> lines;
  for (int i = first; i <= last; ++i) {
    const std::string& r = t.positionList[i];
    Degrees d = positionToDegrees(r);
    if (d.latitude == 0 || d.longitude == 0) continue;
    lines.push_back(zone(d.latitude) + zone(-d.longitude) + " Type" + std::string(1, flag(r, symbol)) + " " +
                    std::string(field(r, callsign)));
  }
  if (!st.platform.writeLines(kStreetsFile, lines)) {
    st.platform.logEvent(std::string(kStreetsFile) + " not written: " + st.platform.lastWriteError());
  }
}
