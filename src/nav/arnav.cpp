// The ARNAV decoder.
#include "nav/arnav.h"

#include "core/main_loop.h"
#include "core/screen.h"
#include "core/station_state.h"
#include "core/text.h"
#include "tnc/ports.h"

namespace {

// Turns the value lines of an ARNAV unit into one position report. The lines waiting on the TNC
// port are read one by one into a fix, whose fields keep their defaults when no line supplies
// them, and the caller's line is then rewritten from it. A waypoint goes out separately through
// extraLine.
constexpr int kDiscardChunk = 200;

// Dashes stand for a missing value: "D---" gives "000".
std::string threeOrZero(const std::string& line) {
  std::string v = mid(line, 2, 3);
  return v.find('-') != std::string::npos ? "000" : v;
}

// Text already taken from the port but not yet a full line counts too.
int waitingOnTnc(Station& st) { return tncWaiting(st) + static_cast<int>(st.loop.rxPartial.size()); }

struct ArnavFix {
  std::string latitude = "0000.00N";
  std::string longitude = "00000.00W";
  std::string course;
  std::string speed;
  std::string altitude;
};

// Columns are fixed and count from 1: "AN 39 1234" becomes "3912.34N". A repeated kind replaces
// the earlier value.
void applyLine(const std::string& l, ArnavFix& fix, std::string& extraLine) {
  char kind = l.empty() ? ' ' : l[0];
  if (kind == 'A') fix.latitude = mid(l, 4, 2) + mid(l, 7, 2) + "." + mid(l, 9, 2) + mid(l, 2, 1);
  if (kind == 'B') fix.longitude = mid(l, 4, 3) + mid(l, 8, 2) + "." + mid(l, 10, 2) + mid(l, 2, 1);
  if (kind == 'C') fix.course = threeOrZero(l);
  if (kind == 'D') fix.speed = threeOrZero(l);
  if (kind == '@' && mid(l, 2, 1) == "b") fix.altitude = mid(l, 4, 5);
  if (kind == 'W' && l.size() > 25) {
    std::string latitude = mid(l, 10, 2) + mid(l, 13, 2) + "." + mid(l, 15, 2) + mid(l, 8, 1);
    std::string longitude = mid(l, 20, 3) + mid(l, 24, 2) + "." + mid(l, 26, 2) + mid(l, 18, 1);
    // The identifier is blank padded; a source call with blanks in it would be no header at all.
    extraLine = rtrim(mid(l, 2, 5)) + ">TARN:!" + latitude + "/" + longitude + "oWayPoint";
  }
}

}  // namespace

void parseArnavData(Station& st, std::string& line, int infoStart, std::string& extraLine) {
  showStatusField(st, " PARSING ARNAV DATA", kLightCyan);
  std::string symbol(1, flag(st.lists.positionList[0], positionField::symbol));
  if (symbol == "/") symbol = "'";  // the aircraft
  std::string& trace = st.errors.traceText;
  trace = "Parsing these ARNAV ID's: ";
  waitSeconds(st, 0.2);
  ArnavFix fix;
  // The framed first line may itself hold the latitude, with its columns shifted by one past the
  // header.
  if (mid(line, infoStart + 2, 1) == "A") {
    fix.latitude = mid(line, infoStart + 5, 2) + mid(line, infoStart + 8, 2) + "." + mid(line, infoStart + 10, 2) +
                   mid(line, infoStart + 3, 1);
  }
  while (waitingOnTnc(st) >= 4) {
    std::string l = readTncLine(st, 1);
    // A leading line feed would otherwise be taken for the kind letter.
    if (!l.empty() && l[0] == '\n') l.erase(0, 1);
    trace += left(l, 1);
    applyLine(l, fix, extraLine);
  }
  waitSeconds(st, 0.3);
  while (tncWaiting(st) > 0) tncRead(st, kDiscardChunk);
  // A leftover fragment would otherwise run into the next line read.
  st.loop.rxPartial.clear();
  // The altitude's five characters get a leading 0: "01500" gives "/A=001500".
  std::string report = st.time.reportTimeStamp + fix.latitude + "/" + fix.longitude + symbol + fix.course + "/" +
                       fix.speed + (fix.altitude.empty() ? "/ARNAV" : "/A=0" + fix.altitude);
  line = left(line, infoStart) + report + "/ARNAV data";
}
