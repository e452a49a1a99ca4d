// Replays track histories, backups, beacon logs, raw NMEA captures and the track memory on the map.

#include "files/replay.h"

#include <algorithm>
#include <vector>

#include "core/recovery.h"
#include "core/screen.h"
#include "core/station_state.h"
#include "core/text.h"
#include "files/backup.h"
#include "map/cursor.h"
#include "map/overlays.h"
#include "map/plotting.h"
#include "map/redraw.h"
#include "map/zoom.h"
#include "nav/nmea_input.h"
#include "stations/hooked_commands.h"
#include "stations/position_text.h"

namespace {

// No record of any table is longer; a longer line is not one of them.
constexpr size_t kLongestLine = 255;
// A raw NMEA capture of a long trip is far larger than the station's own files.
constexpr long long kLongestReplayFile = 64LL << 20;
constexpr int kBannerColumn = 51;

// Passed to waitPlain after each pass of the replay loop; F, M and S choose among them, and a
// replay starts at the medium one.
constexpr double kDelayFast = 0.1, kDelayMedium = 0.4, kDelaySlow = 1.6;

// The length test comes first because the unsigned subtraction would wrap round for a string
// shorter than the tail.
bool endsWith(const std::string& s, const std::string& tail) {
  return s.size() >= tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
}

// An empty line counts as text. The cast keeps bytes of 128 and above, which could be negative as
// plain char, from being taken for control bytes.
bool isText(std::string_view line) {
  if (line.size() > kLongestLine) return false;
  return std::none_of(line.begin(), line.end(), [](char c) {
    auto u = static_cast<unsigned char>(c);
    return (u < 32 && c != '\t') || u == 127;
  });
}

// True for an empty view, so callers check the length first.
bool digits(std::string_view s) {
  return std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// Minutes "mm.hh", the hundredths possibly blank ("30   ").
bool minutesText(std::string_view s) {
  // The length is tested before s[2] is read. "75.00" passes here; hasReplayPosition refuses
  // minutes of 60 or more.
  if (s.size() != 5 || !digits(s.substr(0, 2)) || s[2] != '.') return false;
  return std::all_of(s.begin() + 3, s.end(), [](char c) { return (c >= '0' && c <= '9') || c == ' '; });
}

// A raw NMEA sentence as a record, or the line as it stands when it gives no position or course.
// The parser's field readers report errors for the own station only: none is current here.
std::string nmeaRecord(Station& st, const std::string& line) {
  // `start` is the number of characters before the "$", 0 or 10, while mid counts from 1: hence 11
  // for the "$" after a callsign.
  int start = line.rfind('$', 0) == 0 ? 0 : (mid(line, 11, 1) == "$" ? 10 : -1);
  if (start < 0) return line;
  std::string callsign = padTo(left(line, static_cast<size_t>(start)), 10);
  // The two letters after the "$" are skipped, so "$GPRMC" and "$GNRMC" both give "RMC".
  std::string type = mid(line, start + 4, 3);
  int saved = st.lists.currentStation;
  // Put back below before either return; a return added in between would leave the station with no
  // current entry.
  st.lists.currentStation = -1;
  int cursor = start + 7;
  bool error = false;
  std::string time = std::string(8, ' '), position = std::string(18, ' '), motion;
  if (type == "GGA" || type == "RMC") {
    makeGpsTimeStamp(st, line, cursor, time);
    // The field after the time is the RMC status, and "V" marks a fix the receiver does not vouch
    // for: such a sentence is replayed as it stands.
    if (type == "RMC" && (!nextNmeaField(st, line, cursor, error) || mid(line, cursor, 1) == "V")) error = true;
    readNmeaLatLon(st, line, cursor, position, error);
    if (type == "RMC") {
      // Kept apart from `error`, so that a missing speed or course gives "NUL/NUL" and the
      // position is still used. RMC has speed before course and the record has them the other way
      // round: speed 022.4 and course 084.4 give "084/022".
      bool missing = false;
      nextNmeaField(st, line, cursor, missing);
      std::string speed = mid(line, cursor, 3);
      nextNmeaField(st, line, cursor, missing);
      std::string course = mid(line, cursor, 3);
      motion = missing ? "NUL/NUL" : course + "/" + speed;
    }
  } else if (type == "VTG") {
    nextNmeaField(st, line, cursor, error);
    std::string course = mid(line, cursor, 3);
    // Four fields on from the true course, past "T", the magnetic course and "M", stands the speed
    // in knots. VTG has no position, so the 18 blanks stay and the record is shown but not drawn.
    for (int n = 0; n < 4; ++n) nextNmeaField(st, line, cursor, error);
    motion = course + "/" + mid(line, cursor, 3);
  } else {
    error = true;
  }
  st.lists.currentStation = saved;
  if (error) return line;
  // The parts have fixed widths because hasReplayPosition finds the position by its columns; the
  // blank defaults hold those places when a sentence has no time or position.
  return callsign + padTo(st.time.receivedStamp, 7) + time + position + "/" + motion + line.substr(start);
}

// Where a replay takes its records from.
struct ReplaySource {
  // `path` is also the name used in the damage report. For Memory, `lines` and `next` stay unused.
  ReplayKind kind = ReplayKind::Memory;
  std::string path;
  std::vector<std::string> lines;
  size_t next = 0;
};

// The next record of the source; false at its end.
bool takeRecord(Station& st, ReplaySource& src, ReplaySummary& sum, std::string& record) {
  // For the track memory `lastLine` is also the reading position: it starts at 0, so slot 1 comes
  // first. The limit is worked out again on each call and stops at the table's last row even if
  // trackCount is larger.
  if (src.kind == ReplayKind::Memory) {
    int slot = sum.lastLine + 1;
    if (slot > std::min(st.lists.trackCount, trackRows - 1)) return false;
    sum.lastLine = slot;
    record = st.lists.trackHistory[slot];
    return true;
  }
  while (src.next < src.lines.size()) {
    ReplayLine line = readReplayLine(st, src.kind, src.lines[src.next++]);
    // `next` has already moved on, so it equals the 1-based number of the line just read. In a
    // backup it also counts the lines passed over before the first "p,".
    sum.lastLine = static_cast<int>(src.next);
    if (line.what == ReplayLine::End) return false;
    if (line.what == ReplayLine::Record) {
      record = std::move(line.record);
      return true;
    }
    // Damaged lines are passed over within this call, so they cost no delay; the first one's
    // number is kept while the count is still 0.
    if (sum.damaged++ == 0) sum.firstDamagedLine = sum.lastLine;
  }
  return false;
}

void showBanner(Station& st) {
  Platform& p = st.platform;
  p.printAt(1, kBannerColumn, " **** REPLAYING TRACKS *** ", 11, st.screen.backgroundColour);
  int cell = st.screen.cellHeight;
  // The frame fits the 27 characters of the banner at 8 pixels each: from column 51 it runs from x
  // 399 to x 616.
  p.box((kBannerColumn - 1) * 8 - 1, 0, (kBannerColumn - 1 + 27) * 8, cell, 11);
  showAlertLine(st, " REPLAY COMMANDS: PgUp/Dn, HOME, Calls, Grid, Fast, Med, Slow, Pause, Quit ", 14);
}

void showPaused(Station& st) {
  st.platform.printAt(1, kBannerColumn, " PAUSE!  Hit (P) to continue ", 11, st.screen.backgroundColour);
}

struct LoopState {
  double delay = kDelayMedium;
  bool paused = false;
  bool quit = false;
};

// A key pressed during the replay: a map key, a replay command, or a blank that redraws the map.
void replayKey(Station& st, const std::string& key, LoopState& loop) {
  // An extended key, a NUL and a code byte. A factor of 0 means it is not a zoom key, and it is
  // ignored.
  if (key.size() == 2 && key[0] == '\0') {
    float factor = pagingZoomFactor(static_cast<unsigned char>(key[1]));
    if (factor != 0) {
      zoom(st, factor);
      showBanner(st);
    }
    return;
  }
  std::string k = upper(key);
  if (k == " ") {
    st.screen.mapPageStale = true;
    redrawMap(st);
    showBanner(st);
    return;
  }
  if (k == "Q") {
    loop.quit = true;
    return;
  }
  if (k == "C") st.map.features.showCalls = !st.map.features.showCalls;
  if (k == "F") loop.delay = kDelayFast;
  if (k == "M") loop.delay = kDelayMedium;
  if (k == "S") loop.delay = kDelaySlow;
  if (k == "P") loop.paused = !loop.paused;
  if (k == "G") drawCapGrid(st);
  // After P the banner replaces the pause text when the replay goes on; when it stops, the next
  // pass of the loop prints the pause text over the banner.
  if (k == "C" || k == "F" || k == "M" || k == "S" || k == "P" || k == "G") showBanner(st);
}

// Shows and draws one record when it is of the followed callsigns.
// A beacon log holds the ALL list, whose records have no position columns: it is only shown.
void replayRecord(Station& st, ReplayKind kind, const std::string& record, const std::string& prefix,
                  ReplaySummary& sum) {
  // An empty prefix matches all records. "W1" matches both W1AB and W1CD, since only the start of
  // the record is compared.
  if (left(record, prefix.size()) != prefix) return;
  bool drawn = kind != ReplayKind::BeaconLog && hasReplayPosition(record);
  Degrees at = positionToDegrees(record);
  // The map moves first, so the redraw does not wipe the record's line.
  if (drawn && prefix.size() > 1) autotrack(st, -1, at.latitude, at.longitude, true);
  st.platform.printAt(st.screen.textRows, 1, padTo(left(record, 79), 79), st.screen.textColour,
                      st.screen.backgroundColour);
  // The record is on the bottom row by now; one with no usable position goes no further and is not
  // counted as drawn.
  if (!drawn) return;
  DrwUnit(st, 0, record, 0, st.ui.showJustText, 0, 0);
  sum.drawn += 1;
}

// Where a damaged file stopped being read, on the alert row.
void reportDamage(Station& st, const ReplaySource& src, const ReplaySummary& sum) {
  if (sum.damaged == 0) return;
  // The name goes last: a long one is cut, the figures are not.
  std::string text = std::to_string(sum.damaged) + " damaged line" + (sum.damaged == 1 ? "" : "s") +
                     " skipped (first at line " + std::to_string(sum.firstDamagedLine) + "), stopped at line " +
                     std::to_string(sum.lastLine) + " of " + src.path;
  showAlertLine(st, text, 12);
}

// Runs one replay to its end or to Q. Each pass takes one record unless paused, handles at most
// one key and then waits; `records` also counts those the prefix leaves out.
ReplaySummary replayLoop(Station& st, ReplaySource& src) {
  clearPromptLine(st);
  std::string prefix = upper(trim(lineInput(st, "Enter one callsign to AUTOTRACK, or hit ENTER to see all", 9)));
  st.screen.mapPageStale = true;
  // Comes after the prompt, and the banner after it, so that the banner ends up on top of the
  // fresh map.
  redrawMap(st);
  st.platform.printAt(st.screen.textRows - 2, 1, std::string(80, ' '), st.screen.textColour,
                      st.screen.backgroundColour);
  showBanner(st);
  LoopState loop;
  ReplaySummary sum;
  for (;;) {
    if (st.errors.errorCode != 0)
      st.platform.printAt(st.screen.textRows - 10, 40, "MAP not FOUND!", 12, st.screen.backgroundColour);
    std::string record;
    // While paused no record is taken, but keys are still read, so zoom, speed and Q go on
    // working.
    if (loop.paused) {
      showPaused(st);
    } else {
      if (!takeRecord(st, src, sum, record)) break;
      sum.records += 1;
      replayRecord(st, src.kind, record, prefix, sum);
    }
    std::string key = st.platform.inkey();
    if (!key.empty()) {
      // The cursor goes to the record just taken before the key is handled. `record` is empty
      // during a pause, so the cursor then stays where it is.
      if (!record.empty() && hasReplayPosition(record)) {
        Degrees at = positionToDegrees(record);
        st.map.view.cursorLat = at.latitude;
        st.map.view.cursorLon = at.longitude;
      }
      replayKey(st, key, loop);
    }
    // Tested before the wait, so Q does not have to sit out the delay.
    if (loop.quit) break;
    waitPlain(st, loop.delay);
  }
  sum.stopped = loop.quit;
  // Clears the command line first; done after reportDamage it would wipe the report from the same
  // row.
  showAlertLine(st, "", 0);
  reportDamage(st, src, sum);
  cursorToCentre(st);
  return sum;
}

void printReplayPage(Station& st) {
  Platform& p = st.platform;
  clearTextScreen(st);
  st.screen.screenCode = ScreenCode::OTHR;
  p.setColour(st.screen.textColour, st.screen.backgroundColour);
  p.locate(1, 1);
  for (const char* line : {"Track history files are automatically saved when ever a FILES-SAVE is performed,",
                           "or periodically whenever 100 position reports have been logged.  Track history",
                           "files are named TKddhhmm.HST where ddhhmm is the day, hour and minute that the",
                           "file was saved.  If several files result from one event, they can be joined",
                           "together using any editor and renamed for easy recall.  Note also, that you",
                           "can REPLAY backup files with the .BK extension.  And now you can replay raw",
                           "NMEA DOS text files by giving the path and .DOS", "",
                           "The following TRACK HISTORY files are in this directory:", ""}) {
    p.print(line, true);
  }
  printFileListing(st, "HSTS\\*.*");
}

bool openReplayFile(Station& st, ReplaySource& src) {
  st.errors.currentFileName = src.path;
  long long size = st.platform.fileSize(src.path);
  // Checked before reading, so that a huge file is not loaded into memory; the limit is 64 MiB. A
  // negative size is handled below like a file that cannot be read.
  if (size > kLongestReplayFile) {
    showAlertLine(st, " " + src.path + " is too large to replay", 12);
    return false;
  }
  if (size < 0 || !st.platform.readLines(src.path, src.lines)) {
    recover(st, TrappedError{53});
    return false;
  }
  // A backup is moved on to its first "p," line, where its track records begin. With none, `next`
  // reaches the end and the replay has no records.
  if (src.kind != ReplayKind::Backup) return true;
  while (src.next < src.lines.size() && left(src.lines[src.next], 2) != "p,") ++src.next;
  return true;
}

}  // namespace

// The lengths are checked before the pieces are cut out, and the digits before val reads them.
// "4903.50N" with "07201.75W" passes; "4960.00N" does not, as its minutes reach 60.
bool hasReplayPosition(std::string_view record) {
  using namespace positionField;
  std::string_view lat = field(record, latitude), lon = field(record, longitude);
  if (lat.size() != 8 || lon.size() != 9) return false;
  if (!digits(lat.substr(0, 2)) || !minutesText(lat.substr(2, 5))) return false;
  if (!digits(lon.substr(0, 3)) || !minutesText(lon.substr(3, 5))) return false;
  char ns = flag(record, latitudeHemisphere), ew = flag(record, longitudeHemisphere);
  if ((ns != 'N' && ns != 'S') || (ew != 'E' && ew != 'W')) return false;
  if (val(lat.substr(2, 5)) >= 60 || val(lon.substr(3, 5)) >= 60) return false;
  // 90 degrees and some minutes is past the pole, as 180 and some minutes is past the date line.
  if (val(lat.substr(0, 2)) + val(lat.substr(2, 5)) / 60 > 90) return false;
  // "18000.00" is exactly 180 and is kept; "18000.01" is refused.
  if (val(lon.substr(0, 3)) + val(lon.substr(3, 5)) / 60 > 180) return false;
  // Both must be zero: a place on the equator or on the zero meridian is still drawn.
  return !(lat.substr(0, 7) == "0000.00" && lon.substr(0, 8) == "00000.00");
}

ReplayLine readReplayLine(Station& st, ReplayKind kind, std::string_view line) {
  // Tested before the kind is looked at, so a garbled line inside the "p," block of a backup is
  // skipped as damaged and does not end the replay.
  if (!isText(line)) return {ReplayLine::Damaged, ""};
  if (kind == ReplayKind::Backup) {
    if (line.substr(0, 2) != "p,") return {ReplayLine::End, ""};
    return {ReplayLine::Record, std::string(line.substr(2))};
  }
  if (kind == ReplayKind::NmeaCapture) return {ReplayLine::Record, nmeaRecord(st, std::string(line))};
  return {ReplayLine::Record, std::string(line)};
}

ReplayFileName replayFileName(const std::string& answer) {
  std::string name = upper(trim(answer));
  // The extension is added before the endings are tested, so "TALKBK" becomes "TALKBK.HST" and is
  // a track history, not a backup.
  if (instr(2, name, ".") == 0) name += ".HST";
  if (endsWith(name, "BK")) return {ReplayKind::Backup, completeBackupName(name, "BAKS")};
  if (endsWith(name, "LOG")) return {ReplayKind::BeaconLog, completeBackupName(name, "LOGS")};
  if (endsWith(name, "DOS")) {
    // A name with a drive letter or a leading "\" is used as typed; "TRIP.DOS" becomes
    // "\TRIP.DOS".
    bool placed = mid(name, 2, 1) == ":" || left(name, 1) == "\\";
    return {ReplayKind::NmeaCapture, placed ? name : "\\" + name};
  }
  return {ReplayKind::TrackHistory, completeBackupName(name, "HSTS")};
}

ReplaySummary replayFile(Station& st) {
  st.errors.errorCode = 0;
  // The signal plot and the PHG circles are switched off for the replay and are not switched back
  // on here.
  st.ui.signalPlot = 0;
  st.ui.phgCircles = false;
  printReplayPage(st);
  st.platform.print("", true);
  std::string answer = trim(lineInput(st, "Enter Filename desired"));
  // An empty answer, like a file that cannot be opened, returns a summary of zeros with `stopped`
  // false.
  if (answer.empty()) return {};
  ReplayFileName file = replayFileName(answer);
  ReplaySource src;
  src.kind = file.kind;
  src.path = file.path;
  st.screen.screenCode = ScreenCode::OTHR;  // a page of its own until the map shows
  if (!openReplayFile(st, src)) return {};
  return replayLoop(st, src);
}

ReplaySummary replayMemory(Station& st) {
  // The kind is left at its default, Memory, so takeRecord reads the station's table; the path
  // only serves as a name.
  ReplaySource src;
  src.path = "track memory";
  return replayLoop(st, src);
}
