// DX-cluster frames. Characters of the text are counted from 1 at the first character of the
// information field, as the node lays out its lines:
//   spot      "DX de " spotter ":" (7-16), kHz right-aligned with one decimal (17-24), the spotted
//             call (27-38), comment and time (40-75: a grid square at 40-43 when 44 is blank,
//             or "IOTA")
//   user      "User  " ... the call from 16 on
//   location  "Locati" ... degrees and minutes of latitude at 16-17 and 19-20, of longitude after

#include "decode/dx.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <functional>
#include <optional>

#include "auxiliary/morse.h"
#include "core/recovery.h"
#include "core/screen.h"
#include "core/station_state.h"
#include "core/text.h"
#include "decode/encodings.h"
#include "decode/messages.h"
#include "map/map_view.h"
#include "stations/list_maintenance.h"
#include "stations/list_screens.h"
#include "stations/position_text.h"

namespace {

constexpr const char* kDxCallsFile = "SYSTEM\\dxcalls.dat";
constexpr int kSpotWidth = 75;  // characters of a spot line that are kept
constexpr double kDxCallsRetrySeconds = 3600;

// A character of the text (1-based), blank past its end.
char charAt(std::string_view text, int k) {
  return k >= 1 && static_cast<size_t>(k) <= text.size() ? text[static_cast<size_t>(k - 1)] : ' ';
}

bool isDigit(char c) { return std::isdigit(static_cast<unsigned char>(c)) != 0; }

int16_t degreesField(std::string_view text) {
  double v = val(text);
  if (!(v >= -32768 && v <= 32767)) return 0;
  return static_cast<int16_t>(v);
}

// "DDMM.mmN" and "DDDMM.mmW" with the point and decimals blank: whole minutes.
std::string wholeMinutes(double latitude, double longitude) {
  PositionText p = formatPosition(latitude, longitude);
  setMid(p.latitude, 5, "   ");
  setMid(p.longitude, 6, "   ");
  return "/" + p.latitude + "/" + p.longitude;
}

// The key the prefix table is searched with: a call area for USA and Canadian calls.
std::string lookupKey(std::string_view call) {
  char area = isDigit(charAt(call, 3)) ? charAt(call, 3) : charAt(call, 2);
  std::string two = left(call, 2);
  if (two == "VE" || two == "VA") return std::string("*") + area;
  bool usa = (two > "A9" && two < "AH") || (two > "K/" && two < "KH") || (two > "N/" && two < "NH") ||
             (two > "W/" && two < "WH");
  if (usa) return std::string("#") + area;
  return left(call, 9);
}

// The frequency as the announcer says it: kHz, or MHz with "R" for the point.
std::string spokenFrequency(std::string_view text) {
  int point = instr(17, text, ".");
  if (point == 23) return mid(text, 17, 6);
  if (point == 22) return mid(text, 17, 5);
  if (point == 20) return mid(text, 17, 3) + "R" + mid(text, 21, 3);
  return "";
}

// A spot is printed as it arrives: on the ALL screen after its last line, elsewhere two rows
// above the bottom.
void printSpot(Station& st, const std::string& text) {
  int rows = st.screen.textRows;
  int row = rows - 2;
  if (st.screen.screenCode == ScreenCode::ALL) {
    int next = st.ui.allNextRow;
    if (next >= 1 && next <= 23) row = next;
    st.ui.allNextRow = next + 1;
  }
  st.platform.printAt(row, 1, padTo(text, 80), st.screen.textColour, st.screen.backgroundColour);
  if (row >= 23) boxRow(st, row, kLightRed);
}

void announcement(Station& st) {
  DecodeState& d = st.decode;
  int s = d.infoStart;
  int de = instr(s + 5, d.line, " de ");
  if (!(de > s + 4 && de < s + 11)) return;
  int colon = instr(s + 13, d.line, ": ");
  if (colon == 0 || colon >= de + 12) return;
  std::string addressee = mid(d.line, s + 1, de - s - 1);
  std::string sender = padTo(mid(d.line, de + 4, colon - de - 4), 10);
  // The node rings the user's bell after an announcement; the bells are not part of the text.
  while (!d.line.empty() && d.line.back() == '\a') d.line.pop_back();
  d.lineLength = static_cast<int>(d.line.size());
  storeMail(st, sender, addressee, d.line, colon - 10);
}

// The station of a cluster user's location record: "" when there is none to place.
std::string locationPosition(std::string_view text) {
  int blank = instr(19, text, " ");
  if (blank == 0) return "";
  std::string latitude = mid(text, 16, 2) + mid(text, 19, 2) + ".  " + std::string(1, charAt(text, blank + 1));
  int next = instr(blank + 7, text, " ");
  if (next == 0) return "";
  std::string longitude =
      mid(text, blank + 3, 3) + mid(text, blank + 7, 2) + ".  " + std::string(1, charAt(text, next + 1));
  return latitude + "/" + longitude;
}

struct Placement {
  std::string name;       // the station, 10 characters
  std::string timeField;  // "*ByCall/", "*DXbase/" or "[square] /"
  std::string position;   // latitude "/" longitude, empty when none was found
  std::string comment;    // symbol and text
};

void commitPlacement(Station& st, const Placement& p) {
  DecodeState& d = st.decode;
  d.decodedRecord =
      padTo(p.name + padTo(st.time.receivedStamp, 7) + p.timeField + p.position + p.comment, positionWidth);
  d.commitNow = true;
  if (st.screen.screenCode == ScreenCode::ALL) showAll(st);
}

void placeStation(Station& st, const std::string& name) {
  findPosition(st, name);
  if (st.lists.currentStation == -1) addPosition(st, name);
}

// A spot, an announcement, a weather or a propagation line. Answers the placement of the spotted
// station (its position empty when none was found).
std::optional<Placement> clusterLine(Station& st, std::string text) {
  DecodeState& d = st.decode;
  StationTables& t = st.lists;
  d.latestUpdateWanted = false;
  text = rtrim(left(text, kSpotWidth));
  std::string user = padTo(left(d.path, 10), 10);
  findLatest(st, user);
  if (t.currentLatest == -1) {
    setText(d.lastEventTag, "DX");
    addLatest(st, user);
  }
  for (int i = 1; i <= std::min(t.allCount, maxAllRecords); ++i) {
    if (rtrim(t.allList[static_cast<size_t>(i)]) == text) return std::nullopt;
  }
  bool spot = left(text, 6) == "DX de ";
  if (spot) {
    double band = val(mid(text, 17, 3));
    int filter = d.dxSpotFilter;
    bool passes = filter == 0 || (filter == 1 && band < 30) || (filter == 2 && band > 26);
    if (!passes) return std::nullopt;
  }
  if (t.allCount < maxAllRecords) printSpot(st, text);
  if (!spot) {
    appendAll(st, text);
    return std::nullopt;
  }
  Placement p;
  p.name = padTo(mid(text, 27, 10), 10);
  placeStation(st, p.name);
  std::string symbol = upper(mid(text, 40, 4)) == "IOTA" ? "i" : "c";
  if (charAt(text, 44) == ' ') {
    std::string square = mid(text, 40, 4);
    GridPosition grid = parseGridSquare(st, square, p.name);
    if (!grid.position.empty()) {
      p.position = grid.position.substr(1);
      p.timeField = "[" + square + "] /";
    }
  }
  if (p.position.empty()) {
    std::string call = trim(mid(text, 27, 12));
    std::string near = lookupPrefix(st, lookupKey(call));
    if (!near.empty()) p.position = near.substr(1);
    p.timeField = "*ByCall/";
    if (st.auxiliary.cwEnabled) {
      std::string spoken = left(call, 6);
      if (st.decode.dxFreqDisplay) spoken += " AT" + spokenFrequency(text);
      sendMorse(st, spoken);
    }
  }
  p.comment = symbol + mid(text, 40, 36);
  appendAll(st, text);
  return p;
}

}  // namespace

bool storeDxMail(Station& st, std::string_view line) {
  if (!st.settings.dxMode) return false;
  if (charAt(line, 37) != '-' || mid(line, 23, 2) != "  ") return false;
  StationTables& t = st.lists;
  std::string entry = padTo(left(line, 80), headerWidth);
  t.dxMailCount = std::clamp(t.dxMailCount, 0, dxMailCapacity);
  for (int i = 1; i <= t.dxMailCount; ++i) {
    if (t.headerList[static_cast<size_t>(i)] == entry) return true;
  }
  t.dxMailCount += 1;
  if (t.dxMailCount > dxMailCapacity) {
    t.dxMailCount = dxMailCapacity;
    std::move(t.headerList.begin() + 2, t.headerList.begin() + dxMailCapacity + 1, t.headerList.begin() + 1);
  }
  t.headerList[static_cast<size_t>(t.dxMailCount)] = entry;
  return true;
}

void sortDxMail(Station& st) {
  StationTables& t = st.lists;
  int count = std::clamp(t.dxMailCount, 0, dxMailCapacity);
  std::sort(t.headerList.begin() + 1, t.headerList.begin() + count + 1, std::greater<>());
}

bool loadDxCalls(Station& st) {
  DxCallsTable& table = st.decode.dxCalls;
  if (table.loaded) return true;
  std::vector<std::string> lines;
  bool read = false;
  st.errors.currentFileName = kDxCallsFile;
  runTrapped(st, [&] {
    if (!st.platform.readLines(kDxCallsFile, lines)) throw TrappedError{53};
    read = true;
  });
  if (!read) {
    table.failedAt = st.platform.timer();
    return false;
  }
  table = DxCallsTable{};
  table.loaded = true;
  for (const std::string& line : lines) {
    if (trim(line) == "END" || static_cast<int>(table.prefixes.size()) >= dxCallsCapacity) break;
    int comma = instr(line, ",");
    if (comma == 0) continue;
    int second = instr(comma + 1, line, ",");
    table.prefixes.push_back(padTo(left(line, std::min(comma - 1, 3)), 3));
    table.latitudes.push_back(degreesField(mid(line, comma + 1, second == 0 ? 0 : second - comma - 1)));
    table.longitudes.push_back(degreesField(second == 0 ? "" : mid(line, second + 1)));
  }
  return true;
}

std::string lookupPrefix(Station& st, std::string_view key) {
  // A missing table is not asked for again with every spot (each time with the recovery's beep and
  // notice): only once the file is there, or an hour after the last try.
  const DxCallsTable& missing = st.decode.dxCalls;
  if (!missing.loaded && missing.failedAt >= 0 && !st.platform.fileExists(kDxCallsFile) &&
      std::fabs(st.platform.timer() - missing.failedAt) < kDxCallsRetrySeconds)
    return "";
  if (!loadDxCalls(st)) return "";
  const DxCallsTable& table = st.decode.dxCalls;
  int found = -1;
  for (size_t i = 0; i < table.prefixes.size(); ++i) {
    const std::string& prefix = table.prefixes[i];
    int length = instr(prefix, " ") > 0 ? instr(prefix, " ") - 1 : 3;
    if (left(prefix, length) > left(key, length)) break;
    found = static_cast<int>(i);
  }
  if (found < 0) return "";
  int latitude = table.latitudes[static_cast<size_t>(found)];
  int longitude = table.longitudes[static_cast<size_t>(found)];
  if (latitude == 0 || longitude == 0) return "";
  int dLat = static_cast<int>(st.platform.rnd() * 5) - 2;
  int dLon = static_cast<int>(st.platform.rnd() * 7) - 3;
  return wholeMinutes(latitude + dLat, longitude + dLon);
}

void decodeDx(Station& st) {
  DecodeState& d = st.decode;
  if (mid(d.line, d.infoStart + 46, 2) == "Z ") storeDxMail(st, mid(d.line, d.infoStart + 1));
  announcement(st);
  std::string text = mid(d.line, d.infoStart + 1);
  std::string kind = left(text, 6);
  if (kind == "User  ") {
    int blank = instr(16, text, " ");
    d.dxUser = blank == 0 ? mid(text, 16) : mid(text, 16, blank - 16);
    return;
  }
  if (kind == "Locati") {
    if (d.dxUser == "xxxx") return;
    Placement p{padTo(d.dxUser, 10), "*DXbase/", locationPosition(text), "? From Cluster Database"};
    d.dxUser = "xxxx";
    if (p.position.empty()) return;
    placeStation(st, p.name);
    commitPlacement(st, p);
    return;
  }
  static const char* const kinds[] = {"DX de ", "To ALL", "To LOC", "WX de ", "WWV de"};
  if (std::find(std::begin(kinds), std::end(kinds), kind) == std::end(kinds)) return;
  std::optional<Placement> spot = clusterLine(st, text);
  if (spot && !spot->position.empty()) commitPlacement(st, *spot);
}

void showDxPrefixes(Station& st) {
  if (!loadDxCalls(st)) return;
  const DxCallsTable& table = st.decode.dxCalls;
  int h = st.screen.cellHeight;
  float bottom = 349 * st.screen.verticalScale;
  for (size_t i = 0; i < table.prefixes.size(); ++i) {
    ScreenPoint p = project(st, table.latitudes[i], table.longitudes[i]);
    if (!(p.y > h && p.y < bottom && p.x > 8 && p.x < 616)) continue;
    int x = static_cast<int>(p.x);
    int y = static_cast<int>(p.y);
    std::string label = left(rtrim(table.prefixes[i]), (616 - x) / 8);
    st.platform.printAt(y / h, x / 8 + 3, label, st.screen.textColour, -1);
  }
}

void selectDxSpotFilter(Station& st) {
  std::string a = askOnBottomLine(st, "Select DX-spot filter for HF freqs, VHF freqs, or ALL freqs");
  st.decode.dxSpotFilter = a == "H" ? 1 : a == "V" ? 2 : 0;
  showAll(st);
}
