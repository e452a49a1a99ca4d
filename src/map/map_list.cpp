// Reading the map list.

#include "map/map_list.h"

#include <cmath>

#include "core/recovery.h"
#include "core/screen.h"
#include "core/station_state.h"
#include "core/text.h"
#include "map/cursor.h"
#include "map/projection.h"

namespace {

// Rejects NaN, infinities and magnitudes above 1e30 while the value is still a double. What
// remains fits a float, so the cast cannot overflow.
float finiteOr(double v, float fallback) {
  if (!std::isfinite(v) || std::fabs(v) > 1e30) return fallback;
  return static_cast<float>(v);
}

// Returns at least one field, even for an empty line, so a caller may read element 0 unchecked.
// Empty fields are kept: "A,,3" gives "A", "" and "3".
std::vector<std::string> commaFields(const std::string& line) {
  std::vector<std::string> out;
  size_t start = 0;
  while (true) {
    size_t comma = line.find(',', start);
    out.push_back(trim(line.substr(start, comma == std::string::npos ? std::string::npos : comma - start)));
    if (comma == std::string::npos) return out;
    start = comma + 1;
  }
}

// Missing trailing fields become 0. An entry left with range 0 never passes entryCoversView while
// the view scale is positive.
void readEntry(const std::string& line, MapListEntry& e) {
  std::vector<std::string> f = commaFields(line);
  e.fileName = padTo(f[0], mapNameWidth);
  e.lat = f.size() > 1 ? finiteOr(val(f[1]), 0) : 0;
  e.lon = f.size() > 2 ? finiteOr(val(f[2]), 0) : 0;
  e.range = f.size() > 3 ? finiteOr(val(f[3]), 0) : 0;
}

}  // namespace

int parseMapList(const std::vector<std::string>& lines, MapState& m, std::string& symbolTable) {
  // Line numbers count from 1, and a line past the end reads as empty, so a short header falls
  // back to defaults. Never pass 0, which would index before the first element.
  auto line = [&](size_t n) { return n <= lines.size() ? lines[n - 1] : std::string(); };
  m.listLat = finiteOr(val(line(1)), 0);
  m.defaultListFlag = instr(line(1), "DEFAULT") > 14;
  m.listLon = finiteOr(val(line(2)), 0);
  m.listScale = powerOfTwoBelow(finiteOr(val(line(3)), 256));
  std::string fourth = line(4);
  // The 24 characters are the 7 of the marker and the 17 symbols after it.
  if (fourth.size() == 24 && left(fourth, 7) == "!TARN1<") symbolTable = mid(fourth, 8, 17);
  size_t next = 4;
  while (next <= lines.size() && line(next) != "* BEGIN *") ++next;
  // Steps over the marker. When there is none, `next` is already past the end and the list simply
  // comes out empty.
  ++next;
  int count = 0;
  // The capacity test keeps count + 1 at 170 or less, the last valid index; further lines are
  // ignored.
  for (; next <= lines.size() && count < mapListCapacity; ++next) {
    const std::string& text = lines[next - 1];
    if (trim(text.substr(0, text.find(','))).empty()) continue;  // no name: no entry
    // A commented entry is read into the next free place and overwritten by the next entry.
    readEntry(text, m.mapList[count + 1]);
    // With 5 entries stored, a line "*OLD" is read into place 6 but the count stays 5, so the next
    // line takes place 6.
    if (m.mapList[count + 1].fileName[0] != '*') ++count;
  }
  m.mapListCount = count;
  return count;
}

namespace {

void tooManyMapsNote(Station& st) {
  // Rows are fractions of the text height: 43 rows put the two lines at 20 and 24.
  int rows = st.screen.textRows;
  st.platform.clearScreen();
  st.platform.printAt(static_cast<int>(0.48 * rows), 25, "Too many MAPS in MAPLIST.map file", st.screen.textColour,
                      st.screen.backgroundColour);
  st.platform.printAt(static_cast<int>(0.56 * rows), 16, "Remove mapnames for maps you dont need from the file.",
                      st.screen.textColour, st.screen.backgroundColour);
  waitPlain(st, 4);
}

// Ends the program when no view was configured. Otherwise it only resets the name for a later
// read, and the list already in memory stays. `name` may refer to that same setting, so use it
// before the assignment.
void mapListMissing(Station& st, const std::string& name) {
  if (!st.map.viewConfigured) {
    st.platform.clearScreen();
    st.platform.printAt(12, 1, "Can't run without " + name + " file!", st.screen.textColour,
                        st.screen.backgroundColour);
    waitPlain(st, 2);
    throw EndProgram{1};
  }
  st.platform.clearScreen();
  st.platform.printAt(12, 30, "FILE NOT FOUND", st.screen.textColour, st.screen.backgroundColour);
  st.settings.mapListName = "MAPLIST.TRN";
}

}  // namespace

void readMapList(Station& st) {
  std::string& name = st.settings.mapListName;
  if (upper(left(name, 7)) != "MAPLIST") name = "MAPLIST.USA";
  std::vector<std::string> lines;
  // The size test comes first, so an oversized file is never read. The name may carry padding
  // blanks from changeMapList, hence rtrim.
  if (fileTooLarge(st, rtrim(name)) || !st.platform.readLines(rtrim(name), lines)) {
    mapListMissing(st, name);
    return;
  }
  MapState& m = st.map;
  int count = parseMapList(lines, m, st.decode.symbolBySsid);
  if (count >= mapListWarnAt) tooManyMapsNote(st);
  // The list's own view is the country view the "1" key recalls.
  m.presetViews[1] = PresetView{m.listLat, m.listLon, m.listScale};
  m.view.cursorLat = m.listLat;
  m.view.cursorLon = m.listLon;
  PlotCur(st);
  if (!m.viewConfigured) {
    m.view.centreLat = m.listLat;
    m.view.centreLon = m.listLon;
    m.view.scale = m.listScale;
  } else {
    int last = st.screen.textRows;
    st.platform.printAt(last, 1, " Hit HOME to redraw map at new MAPLIST default  or ESC to return cursor here. ",
                        st.screen.textColour, st.screen.backgroundColour);
    boxRow(st, last, kYellow);
  }
  m.view.scale = powerOfTwoBelow(m.view.scale);
}

void changeMapList(Station& st) {
  clearPromptLine(st);
  std::string reply = lineInput(st, "Current MAPLIST is " + st.settings.mapListName + ".  Enter another extension", 3);
  if (!reply.empty() && reply.size() <= 3) {
    // "MAPLIST." fills positions 1 to 8, so the extension starts at 9 and the name needs 11
    // characters. The reply "k" gives "MAPLIST.K" and two blanks. An empty reply rereads the
    // current list.
    std::string name = padTo(st.settings.mapListName, 11);
    setMid(name, 9, padTo(upper(reply), 3));
    st.settings.mapListName = name;
  }
  readMapList(st);
}

// Sixty nautical miles to a degree, with longitude shrunk by the cosine of the centre latitude. An
// entry of range 256 centred one degree north covers a view of scale 128 (60 + 128 = 188) but not
// one of 256 (316).
bool entryCoversView(const Station& st, int i) {
  const MapView& v = st.map.view;
  const MapListEntry& e = st.map.mapList[i];
  return std::fabs(v.centreLon - e.lon) * 60 * v.cosCentreLat + v.scale < e.range &&
         std::fabs(v.centreLat - e.lat) * 60 + v.scale < e.range;
}
