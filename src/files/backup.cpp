// Writes the station's tables to a backup file and reads them back (Load and Append).

#include "files/backup.h"

#include <algorithm>
#include <cmath>

#include "core/recovery.h"
#include "core/screen.h"
#include "core/station_state.h"
#include "core/text.h"
#include "files/beacon_log.h"
#include "files/log_files.h"
#include "files/track_history.h"
#include "nav/nmea_log.h"
#include "stations/list_maintenance.h"
#include "stations/list_screens.h"
#include "stations/table_invariants.h"

namespace {

constexpr const char* kBackupDir = "BAKS";
constexpr const char* kQuitBackup = "BACKUP.BK";
constexpr int kHeardValuesPerRow = 25;
constexpr double kRowEnd = 990;  // a heard value of this or more ends its row
constexpr int kRowEndWritten = 999;
constexpr int kListingColumn = 16;

// A number in the form the files hold: sign or blank, digits, and one trailing blank.
std::string fileNumber(double value) { return numberText(value) + " "; }

bool allDigits(const std::string& s) {
  if (s.empty()) return false;
  return std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; });
}

bool endsWith(const std::string& s, const std::string& tail) {
  return s.size() >= tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
}

// The callsign part that tells the own station from the others (the same columns in every table).
bool sameCall(const std::string& a, const std::string& b) {
  constexpr auto call = positionField::callsign;
  return padTo(field(a, call), call.width) == padTo(field(b, call), call.width);
}

// ---- Writing ----

void addViewLine(const Station& st, std::vector<std::string>& out) {
  const MapView& v = st.map.view;
  out.push_back("c," + fileNumber(v.centreLat) + "," + fileNumber(v.centreLon) + "," + fileNumber(v.scale));
}

// Each latest record is followed by its header ("d"), so the header goes with the record it belongs
// to however the reader drops or caps records. In DX mode the header table holds DX mail instead.
void addLatestRecords(const Station& st, std::vector<std::string>& out) {
  const StationTables& t = st.lists;
  int last = std::clamp(t.latestCount, 0, kTableRows - 1);
  for (int i = 0; i <= last; ++i) {
    out.push_back("l," + rtrim(t.latestList[i]));
    std::string header = rtrim(t.headerList[i]);
    if (i > 0 && !st.settings.dxMode && !header.empty()) out.push_back("d," + header);
  }
}

void addRecords(std::vector<std::string>& out, const char* tag, const auto& table, int from, int to) {
  for (int i = from; i <= to; ++i) out.push_back(std::string(tag) + "," + rtrim(table[i]));
}

// Oldest first: the slot after mailNext, wrapping from 23 to 1, ending with mailNext.
void addMailRing(const StationTables& t, std::vector<std::string>& out) {
  int last = std::clamp(t.mailNext, 0, mailRingSize);
  for (int n = 1; n <= mailRingSize; ++n) {
    int slot = (last + n - 1) % mailRingSize + 1;
    out.push_back("r," + rtrim(t.messageLines[slot]));
  }
}

std::string heardRow(const StationTables& t, int entry) {
  std::string row;
  int slots = std::clamp(t.heardSlot, 0, heardSlots - 1);
  for (int s = 1; s <= slots; ++s) row += fileNumber(t.heardCount[s][entry]);
  return row + ", " + std::to_string(kRowEndWritten);
}

void addHeardCounts(const StationTables& t, std::vector<std::string>& out) {
  out.push_back("h,TIME      ," + heardRow(t, 0));
  int last = std::clamp(t.latestCount, 0, heardEntries - 1);
  for (int i = 1; i <= last; ++i)
    out.push_back("h," + padTo(field(t.latestList[i], latestField::lookupKey), 10) + "," + heardRow(t, i));
}

// ---- Reading ----

struct Reading {
  bool load = true;
  bool ownFile = false;     // the file was saved by this station
  bool firstLatest = true;  // the next "l" line is the file's own record
  int mailCount = 0;
  bool heardLabels = true;  // the next "h" line holds the hour labels
  int lastLatest = -1;      // the latest record the last "l" line went to, -1 when it was dropped
  // The numbers of the newest messages composed here: the last queued one, and the last one the
  // ALL list noted (newer when that message was acknowledged and erased before the save).
  int queuedNumber = 0;
  int notedNumber = 0;
};

// The number a message composed here ends in ("{" and 1-9), 0 when the entry carries none.
int sentMessageNumber(std::string_view entry) {
  size_t end = entry.find_last_not_of(' ');
  if (end == std::string_view::npos || end < 1 || entry[end - 1] != '{') return 0;
  char digit = entry[end];
  return digit >= '1' && digit <= '9' ? digit - '0' : 0;
}

// An ALL record of a message composed here is ">" and the outgoing entry; a note to the log
// (">LOG      ") is none.
int notedMessageNumber(std::string_view record) {
  if (record.empty() || record[0] != '>') return 0;
  std::string_view entry = record.substr(1);
  if (field(entry, messageField::callsign) == "LOG      ") return 0;
  return sentMessageNumber(entry);
}

void clearForLoad(StationTables& t) {
  for (int i = 1; i <= maxStations; ++i) t.headerList[i] = std::string(headerWidth, ' ');
  for (auto& slot : t.heardCount) slot.fill(0);
  t.latestCount = 0;
  t.positionCount = 0;
  t.allCount = 0;
  t.dxMailCount = 0;
  t.heardSlot = 0;
  t.incomingCount = 0;
  t.outgoingCount = 0;
  t.bulletinCount = 0;
  t.mailNext = 0;
  t.currentStation = -1;
  t.hookedStation = -1;
  t.trackedStation = -1;
  t.alarmStation = -1;
  t.currentLatest = -1;
}

// A count that grows by one until `bound`; at the bound further lines overwrite the last record.
int nextRow(int& count, int bound) {
  if (count < bound) ++count;
  return count;
}

void readLatest(StationTables& t, Reading& r, const std::string& rest) {
  std::string record = padTo(rest, latestWidth);
  bool own = sameCall(record, t.latestList[0]);
  r.lastLatest = -1;
  if (r.firstLatest) {
    r.firstLatest = false;
    if (own) {
      r.ownFile = true;  // the current own record stays
      return;
    }
  } else if (own) {
    return;  // the own station is record 0 and nowhere else
  }
  int i = nextRow(t.latestCount, maxStations);
  t.latestList[i] = record;
  r.lastLatest = i;
  if (r.load) return;
  t.headerList[i] = std::string(headerWidth, ' ');
  for (auto& slot : t.heardCount) slot[i] = 0;
}

void readPosition(StationTables& t, const std::string& rest) {
  std::string record = padTo(rest, positionWidth);
  if (sameCall(record, t.positionList[0])) return;
  // An object this station uplinked is, after a reload, only an object heard.
  if (flag(record, positionField::kind) == kindUplink) setFlag(record, positionField::kind, kindObject);
  int i = nextRow(t.positionCount, maxStations);
  t.positionList[i] = record;
  t.specialMark[i] = 0;
  t.objectNextTime[i] = newObjectNextTime;
  t.objectInterval[i] = newObjectInterval;
}

// The items of a line after its name item, split at commas and blanks.
std::vector<std::string> numberItems(const std::string& text) {
  std::vector<std::string> items;
  std::string item;
  for (char c : text) {
    if (c == ',' || c == ' ' || c == '\t') {
      if (!item.empty()) items.push_back(item);
      item.clear();
    } else {
      item += c;
    }
  }
  if (!item.empty()) items.push_back(item);
  return items;
}

// The hour labels are row 0; a station's counts go to the latest record of its callsign, so they
// stay with their station whatever records the reading dropped, capped or added.
int heardRowOf(Station& st, Reading& r, const std::string& name) {
  if (r.heardLabels) {
    r.heardLabels = false;
    return 0;
  }
  findLatest(st, padTo(name, 10));
  int row = st.lists.currentLatest;
  st.lists.currentLatest = -1;
  return row > 0 ? row : -1;
}

void readHeardRow(Station& st, Reading& r, const std::string& rest) {
  StationTables& t = st.lists;
  size_t comma = rest.find(',');
  if (comma == std::string::npos) return;
  int row = heardRowOf(st, r, rest.substr(0, comma));
  if (row < 0) return;
  int k = 0;
  for (const std::string& item : numberItems(rest.substr(comma + 1))) {
    if (k == kHeardValuesPerRow) break;
    double value = val(item);
    if (value >= kRowEnd) {
      t.heardSlot = std::min(k, maxHeardHours);
      break;
    }
    ++k;
    // Negative or unreadable values (a damaged file) count as nothing heard.
    double count = value >= 0 ? std::min(value, static_cast<double>(maxHeardCount)) : 0;
    t.heardCount[k][row] = static_cast<int16_t>(count);
  }
}

// A damaged view line is not taken: a zero or unreadable scale would break every projection.
void readView(Station& st, const std::string& rest) {
  std::vector<std::string> items;
  size_t start = 0;
  for (int n = 0; n < 3; ++n) {
    size_t comma = rest.find(',', start);
    items.push_back(rest.substr(start, comma == std::string::npos ? std::string::npos : comma - start));
    if (comma == std::string::npos) break;
    start = comma + 1;
  }
  if (items.size() < 3) return;
  double lat = val(items[0]), lon = val(items[1]), scale = val(items[2]);
  if (!(lat >= -90 && lat <= 90 && lon >= -180 && lon <= 180 && scale > 0 && scale < 1e9)) return;
  st.map.view.centreLat = static_cast<float>(lat);
  st.map.view.centreLon = static_cast<float>(lon);
  st.map.view.scale = static_cast<float>(scale);
}

void readLine(Station& st, Reading& r, const std::string& line) {
  StationTables& t = st.lists;
  size_t comma = line.find(',');
  if (comma == std::string::npos) return;
  std::string tag = trim(line.substr(0, comma));
  std::string rest = line.substr(comma + 1);
  if (tag == "c") {
    readView(st, rest);
  } else if (tag == "l") {
    readLatest(t, r, rest);
  } else if (tag == "d" && r.lastLatest > 0 && !st.settings.dxMode) {
    t.headerList[r.lastLatest] = padTo(rest, headerWidth);
  } else if (tag == "p") {
    readPosition(t, rest);
  } else if (tag == "a") {
    t.allList[nextRow(t.allCount, maxAllRecords)] = padTo(rest, allWidth);
    if (int n = notedMessageNumber(rest); n > 0) r.notedNumber = n;
  } else if (tag == "r" && r.load) {
    t.messageLines[nextRow(r.mailCount, mailRingSize)] = padTo(rest, mailWidth);
  } else if (tag == "s" && r.load && r.ownFile) {
    int i = nextRow(t.outgoingCount, maxOutgoingMessages);
    t.outgoingMsgs[i] = rest;
    if (int n = sentMessageNumber(rest); n > 0) r.queuedNumber = n;
    t.outgoingNextTime[i] = 0;
    t.outgoingInterval[i] = 8;
  } else if (tag == "t" && r.load && r.ownFile) {
    int i = nextRow(t.incomingCount, maxIncomingMessages);
    t.incomingMsgs[i] = rest;
    t.incomingMsgAttr[i] = 0;
  } else if (tag == "h" && r.load) {
    readHeardRow(st, r, rest);
  } else if (tag == "b" && r.load) {
    t.bulletinLines[nextRow(t.bulletinCount, maxBulletins)] = padTo(rest, bulletinWidth);
  }
}

// ---- Dialogues ----

void printRowText(Station& st, int row, int col, const std::string& text, int colour) {
  st.platform.printAt(row, col, text, colour, st.screen.backgroundColour);
}

void blankRow(Station& st, int row) { printRowText(st, row, 1, std::string(80, ' '), st.screen.textColour); }

// The save prompt's answer. An operator who walked away after Q Q still gets the backup written:
// 20 s without a key take the default, as the menus do.
std::string saveAnswer(Station& st, const std::string& prompt) {
  Platform& p = st.platform;
  constexpr double kIdleLimit = 20;
  constexpr size_t kLongest = 70;
  clearPromptLine(st);
  int row = p.cursorRow();
  int start = p.cursorCol() + static_cast<int>(prompt.size());
  printRowText(st, row, p.cursorCol(), prompt, st.screen.textColour);
  std::string typed;
  double mark = p.timer();
  p.showTextCursor(true);
  for (;;) {
    std::string key = p.inkey();
    if (key.empty()) {
      if (std::fabs(p.timer() - mark) > kIdleLimit) {
        typed.clear();
        break;
      }
      p.waitForInput(0.05, kIdleLimit - std::fabs(p.timer() - mark), {});
      continue;
    }
    mark = p.timer();
    if (key == "\r") break;
    if (key == "\x1b") {
      typed.clear();
      break;
    }
    if (key == "\b" && !typed.empty()) typed.pop_back();
    if (key.size() == 1 && static_cast<unsigned char>(key[0]) >= 32 && typed.size() < kLongest) typed += key;
    printRowText(st, row, start, typed + " ", st.screen.textColour);
    p.locate(row, start + static_cast<int>(typed.size()));
  }
  p.showTextCursor(false);
  return typed;
}

bool directoryMissing(Station& st, const std::string& name) {
  size_t slash = name.rfind('\\');
  if (slash == std::string::npos || slash == 0) return false;
  return !st.platform.directoryExists(name.substr(0, slash));
}

// The station's own files, which no backup may replace: the configuration and the map lists at
// the top of the station directory, everything in SYSTEM (command files, help texts), MAPS and
// README, and any other file already there that is not a backup (a backup begins with its map
// view line "c,").
bool replacesStationData(Station& st, const std::string& path) {
  // hostPath keeps every name inside the station directory, so the host path begins with it.
  std::string root = st.platform.hostPath("");
  std::string full = st.platform.hostPath(path);
  std::vector<std::string> parts;
  for (size_t at = root.size(); at < full.size();) {
    size_t end = std::min(full.find('/', at), full.size());
    if (end > at) parts.push_back(upper(full.substr(at, end - at)));
    at = end + 1;
  }
  if (parts.empty()) return true;
  if (parts.size() == 1 && (left(parts[0], 7) == "CFIG68C" || left(parts[0], 7) == "MAPLIST")) return true;
  if (parts.size() > 1 && (parts[0] == "SYSTEM" || parts[0] == "MAPS" || parts[0] == "README")) return true;
  std::vector<std::string> lines;
  return st.platform.readLines(path, lines) && !lines.empty() && left(lines[0], 2) != "c,";
}

void notWritten(Station& st, const std::string& path) {
  st.files.backupFailed = true;
  std::string why = writeFailureText(st, path);
  st.platform.logEvent("backup NOT written: " + why);
  showAlertLine(st, "BACKUP NOT WRITTEN: " + why, kLightRed);
  waitPlain(st, 3);
}

}  // namespace

void printFileListing(Station& st, const std::string& pattern) {
  std::string row;
  for (const std::string& n : st.platform.listFiles(pattern)) {
    // A name beginning with "." keeps a shipped folder in place; a temporary is a write that never
    // finished. Neither is a file the operator can load.
    if (left(n, 1) == "." || endsWith(n, ".tarn-new")) continue;
    row += padTo(n, kListingColumn);
    if (row.size() < 80) continue;
    st.platform.print(row, true);
    row.clear();
  }
  if (!row.empty()) st.platform.print(row, true);
}

std::string completeBackupName(const std::string& name, const std::string& directory) {
  bool hasDrive = mid(name, 2, 1) == ":";
  if (hasDrive || left(name, 1) == "\\" || left(name, 2) == "..") return name;
  return directory + "\\" + name;
}

std::string reloadFileName(const std::string& answer, bool hfBand) {
  std::string name = upper(trim(answer));
  if (name == "B") return kQuitBackup;
  if (allDigits(name)) {
    if (!hfBand && name.size() <= 4) name = "FREQ" + name;
    if (hfBand && name.size() <= 6) name = "HF" + name;
  }
  if (instr(2, name, ".") == 0) name += ".BK";
  return name;
}

std::string saveFileName(const std::string& answer, const std::string& defaultName) {
  std::string name = upper(trim(answer));
  if (name.empty()) name = defaultName;
  if (instr(3, name, ".") == 0) name += ".BK";
  return name;
}

std::vector<std::string> backupLines(const Station& st) {
  const StationTables& t = st.lists;
  std::vector<std::string> out;
  addViewLine(st, out);
  addLatestRecords(st, out);
  addRecords(out, "s", t.outgoingMsgs, 1, std::clamp(t.outgoingCount, 0, outgoingRows - 1));
  addRecords(out, "t", t.incomingMsgs, 1, std::clamp(t.incomingCount, 0, incomingRows - 1));
  addRecords(out, "p", t.positionList, 1, std::clamp(t.positionCount, 0, kTableRows - 1));
  addRecords(out, "a", t.allList, 1, std::clamp(t.allCount, 0, kTableRows - 1));
  addMailRing(t, out);
  addHeardCounts(t, out);
  // Bulletins last: a reader that knows no "b" lines skips them.
  addRecords(out, "b", t.bulletinLines, 1, std::clamp(t.bulletinCount, 0, maxBulletins));
  return out;
}

void readBackupFile(Station& st, const std::vector<std::string>& lines, const std::string& mode) {
  TableCommit commit(st);
  StationTables& t = st.lists;
  Reading r;
  r.load = mode != "A" || t.positionCount < 1 || t.latestCount < 1;
  if (r.load) clearForLoad(t);
  for (const std::string& line : lines) readLine(st, r, line);
  if (r.load) t.mailNext = r.mailCount;
  // After a restart the numbering goes on from the station's own last message, so that peers
  // which heard and acknowledged it do not take the next one for a repeat. A number given in this
  // run already is the newer one.
  int& number = st.messages.messageNumber;
  if (r.load && r.ownFile && number == 0) number = r.notedNumber > 0 ? r.notedNumber : r.queuedNumber;
}

namespace {

// Writes the backup and says so on standard error, whichever way it went.
bool writeBackupLines(Station& st, const std::string& path) {
  bool written = st.platform.writeLines(path, backupLines(st));
  st.files.backupFailed = !written;
  st.platform.logEvent(written ? "backup written to " + path : "backup NOT written: cannot write " + path);
  return written;
}

}  // namespace

bool writeBackupFile(Station& st, const std::string& defaultName) {
  st.files.backupFailed = false;
  int bottom = st.screen.textRows;
  blankRow(st, bottom);
  printRowText(st, bottom - 1, 1, " Consider using FREQ-xxx.xx or HF-xxxxx.xx for saving stations on this freq.",
               kYellow);
  std::string answer = saveAnswer(st, "Enter NONE or filename if other than (" + defaultName + ")");
  std::string name = saveFileName(answer, defaultName);
  blankRow(st, bottom - 1);
  if (name != "NONE.BK") printRowText(st, bottom - 1, 2, "SAVING " + name, st.screen.textColour);
  std::string path = completeBackupName(name, kBackupDir);
  if (path == "BAKS\\NONE.BK") return false;
  st.errors.currentFileName = name;
  if (replacesStationData(st, path)) {
    recover(st, TrappedError{64});
    blankRow(st, bottom - 1);
    printRowText(st, bottom - 1, 2, name + "-BadName", kLightRed);
    return false;
  }
  // The station's own backup directory is made when it is missing (a new station directory has
  // none), so that quitting never loses the tables; a directory the operator typed is not made.
  if (left(path, 5) == "BAKS\\" && directoryMissing(st, path) && !st.platform.makeDirectory(kBackupDir)) {
    notWritten(st, kBackupDir);
    return false;
  }
  if (directoryMissing(st, path)) {
    st.files.backupFailed = true;
    st.platform.logEvent("backup NOT written: no directory for " + path);
    recover(st, TrappedError{76});
    return false;
  }
  if (!st.platform.writeLines(path, backupLines(st))) {
    notWritten(st, path);
    return false;
  }
  st.platform.logEvent("backup written to " + path);
  fileBeep(st);
  if (!endsWith(path, kQuitBackup)) {
    // A named save keeps the tracks and the beacons with it, whatever the logging switch says.
    st.files.forceLog = true;
    writeTrackHistory(st);
    st.files.forceLog = true;
    writeBeaconLog(st);
    st.files.forceLog = false;
  }
  closeNmeaLog(st);
  return true;
}

bool writeQuitBackup(Station& st) {
  st.platform.makeDirectory(kBackupDir);
  return writeBackupLines(st, completeBackupName(kQuitBackup, kBackupDir));
}

void saveBackup(Station& st) {
  std::string name = st.files.frequencyFileName;
  if (name.empty()) name = "BK" + st.time.clockStamp + ".BK";
  writeBackupFile(st, name);
}

void loadBackup(Station& st, const std::string& mode) {
  Platform& p = st.platform;
  clearTextScreen(st);
  st.screen.screenCode = ScreenCode::OTHR;
  p.setColour(st.screen.textColour, st.screen.backgroundColour);
  p.locate(1, 1);
  for (const char* line : {"", "The following backup files are available.  Typically you save files for special",
                           "events and for each frequency you monitor.  To facilitate reloading frequency ",
                           "files, you only need to type the numeric digits (for the band you are on).", ""}) {
    p.print(line, true);
  }
  printFileListing(st, "BAKS\\*.*");
  p.print("", true);
  std::string answer = trim(lineInput(st, "Enter file for reload (B for BACKUP or CR for none):"));
  if (answer.empty()) {
    p.print("", true);
    p.print("load aborted... ");
    return;
  }
  if (reloadBackup(st, reloadFileName(answer, st.identity.hfBand), mode)) return;
  // The status line's report is gone at the next refresh; the page keeps it until the next screen.
  p.print("", true);
  p.print(st.errors.currentFileName + "-NotFound");
}

bool reloadBackup(Station& st, const std::string& name, const std::string& mode) {
  if (left(name, 4) == "FREQ" || left(name, 2) == "HF") st.files.frequencyFileName = name;
  std::string path = completeBackupName(name, kBackupDir);
  st.errors.errorCode = 0;
  if (fileTooLarge(st, path)) return false;
  std::vector<std::string> lines;
  if (!st.platform.readLines(path, lines)) {
    st.errors.currentFileName = path;
    recover(st, TrappedError{53});
    return false;
  }
  if (path != "BAKS\\BACKUP.BK") {
    // Loaded stations are older than the fade age; they stay in colour for the next 9999 s.
    st.settings.fadeToGray = false;
    st.settings.fadeOffTime = st.platform.timer();
  }
  readBackupFile(st, lines, mode);
  showLatest(st);
  st.screen.mapPageStale = true;
  return true;
}

bool restoreBackup(Station& st) { return reloadBackup(st, kQuitBackup, "L"); }
