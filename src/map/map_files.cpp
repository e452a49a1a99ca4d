// Reading map files into the map slots.

#include "map/map_files.h"

#include <cmath>
#include <limits>

#include "core/recovery.h"
#include "core/screen.h"
#include "core/station_state.h"
#include "core/text.h"

namespace {

// The body starts at index 8, the ninth line; the eighth line tells whether it is compressed.
constexpr int headerLines = 8;

// The limit of 1e30 keeps the value well inside the range of float before the cast.
float finiteOr(double v, float fallback) {
  if (!std::isfinite(v) || std::fabs(v) > 1e30) return fallback;
  return static_cast<float>(v);
}

// Converting an out-of-range double to int16_t is undefined, so values are limited first: 40000 is
// stored as 32767.
int16_t toRecord(double v) {
  if (!std::isfinite(v)) return 0;
  double r = std::round(v);
  if (r > std::numeric_limits<int16_t>::max()) return std::numeric_limits<int16_t>::max();
  if (r < std::numeric_limits<int16_t>::min()) return std::numeric_limits<int16_t>::min();
  return static_cast<int16_t>(r);
}

// Splits a line at its commas; a field in double quotes may hold commas.
std::vector<std::string> fields(const std::string& line) {
  // At least one field is returned, even for an empty line, so callers may use element 0
  // unchecked. Quotes are dropped: "A, B",1 gives the fields A, B and 1.
  std::vector<std::string> out;
  std::string field;
  bool quoted = false;
  for (char c : line) {
    if (c == '"') {
      quoted = !quoted;
    } else if (c == ',' && !quoted) {
      out.push_back(trim(field));
      field.clear();
    } else {
      field += c;
    }
  }
  out.push_back(trim(field));
  return out;
}

// Reads the body line by line as a small state machine: points, then a marker, then its colour,
// then more points or, after the end marker, labels to the end of the file. The slot is only
// referred to and must outlive the reader.
struct BodyReader {
  MapSlot& slot;
  float verticalScale;
  bool compressed;
  bool awaitingColour = false;
  bool labelsFollow = false;
  bool inLabels = false;

  void storeMarker(bool endOfVectors) {
    awaitingColour = true;
    labelsFollow = endOfVectors;
  }
  void storeColour(const std::string& line) {
    awaitingColour = false;
    if (slot.pointCount < mapMaxRecords) {
      ++slot.pointCount;
      // A colour is kept among the points as a record with x 0 and the colour in y. The count goes
      // up first, so records occupy 1 to pointCount.
      slot.pointX[slot.pointCount] = 0;
      slot.pointY[slot.pointCount] = toRecord(val(fields(line)[0]));
    }
    // Done even when the table is full, or the label lines would be read as points.
    if (labelsFollow) inLabels = true;
  }
  void storePoint(double x, double y) {
    if (slot.pointCount >= mapMaxRecords) return;  // records past the limit are dropped
    ++slot.pointCount;
    slot.pointX[slot.pointCount] = toRecord(x);
    // Only y is scaled, so the stored points already fit the height of the screen in use.
    slot.pointY[slot.pointCount] = toRecord(y * verticalScale);
  }
  void storeLabel(const std::string& line) {
    if (slot.labelCount >= mapMaxLabels) return;
    std::vector<std::string> f = fields(line);
    if (f.size() < 4 || f[0].empty()) return;
    ++slot.labelCount;
    slot.labelText[slot.labelCount] = padTo(f[0], mapNameWidth);
    slot.labelLat[slot.labelCount] = finiteOr(val(f[1]), 0);
    slot.labelLon[slot.labelCount] = finiteOr(val(f[2]), 0);
    slot.labelMaxScale[slot.labelCount] = finiteOr(val(f[3]), 0);
  }

  void plainLine(const std::string& line) {
    std::vector<std::string> f = fields(line);
    double x = val(f[0]);
    double y = f.size() > 1 ? val(f[1]) : 0;
    // In plain files x 0 marks a break between lines: "0,0" starts a new one, "0,-1" ends the
    // vectors, and "0,-1,4" also brings colour 4 with it.
    if (x != 0) {
      storePoint(x, y);
      return;
    }
    storeMarker(y == -1);
    // The colour may follow on the marker's own line; else it is the next line.
    if (f.size() > 2 && !f[2].empty()) storeColour(f[2]);
  }
  void compressedLine(const std::string& line) {
    // Tested before decoding, because these texts are long enough to pass as a compressed point.
    // The leading blank is part of the match.
    if (line == " 0,0" || line == " 0,-1") {
      storeMarker(line == " 0,-1");
      return;
    }
    if (line.size() < 3) return;
    int x = 0, y = 0;
    decodeCompressedPoint(line, x, y);
    storePoint(x, y);
  }
  void line(const std::string& text) {
    if (inLabels) {
      if (!trim(text).empty()) storeLabel(text);
      return;
    }
    // Comes before the compressed test because the colour is written as plain text in both
    // formats. The line after a marker is taken as the colour even when blank.
    if (awaitingColour) {
      storeColour(text);
      return;
    }
    if (compressed) {
      compressedLine(text);
    } else if (!trim(text).empty()) {
      plainLine(text);
    }
  }
};

}  // namespace

// Two characters carry the high parts of x and y, and the third the low parts of both. For "ABE"
// (65, 66, 69), 69 - 27 = 42 gives hi 5 and lo 2, so x = 1040 + 5 - 432 = 613 and y = 528 + 2 -
// 216 = 314.
void decodeCompressedPoint(const std::string& line, int& x, int& y) {
  int c1 = static_cast<unsigned char>(line.size() > 0 ? line[0] : ' ');
  int c2 = static_cast<unsigned char>(line.size() > 1 ? line[1] : ' ');
  int c3 = static_cast<unsigned char>(line.size() > 2 ? line[2] : ' ');
  // Rounding down keeps lo within 0 to 7 even for codes below 27.
  int hi = static_cast<int>(std::floor((c3 - 27) / 8.0));
  int lo = c3 - 27 - 8 * hi;
  x = c1 * 16 + hi - 432;
  y = c2 * 8 + lo - 216;
}

void readMapFile(const std::vector<std::string>& lines, MapSlot& slot, float verticalScale) {
  // Header lines count from 1, and one missing from a short file reads as empty.
  auto header = [&](int n) { return n <= static_cast<int>(lines.size()) ? lines[n - 1] : std::string(); };
  slot.originLat = finiteOr(val(header(1)), 0);
  slot.originLon = finiteOr(val(header(2)), 0);
  float units = finiteOr(val(header(3)), 1);
  // A zero or negative value becomes 1, so unitsPerDegree is always positive.
  slot.unitsPerDegree = units > 0 ? units : 1;
  // Both counts restart because the slot may hold an earlier map.
  slot.pointCount = 0;
  slot.labelCount = 0;
  BodyReader body{slot, verticalScale, header(headerLines) == "Compressed"};
  for (size_t i = headerLines; i < lines.size(); ++i) body.line(lines[i]);
}

std::string mapFilePath(const std::string& fileName) {
  std::string name = trim(fileName);
  bool hasDrive = name.size() > 1 && name[1] == ':';
  // Names with a drive, a leading backslash or a leading ".." are kept; USA.MAP becomes
  // MAPS\USA.MAP.
  if (hasDrive || left(name, 1) == "\\" || left(name, 2) == "..") return name;
  return "MAPS\\" + name;
}

namespace {

int targetSlot(MapState& m) {
  // Slots are filled in order until nextSlot passes the last; then the least used is replaced, the
  // lowest index winning a tie. All usage counts then restart at 1.
  if (m.nextSlot < mapSlotCount) return m.nextSlot;
  int target = 0;
  float least = 9999;
  for (int i = 0; i < mapSlotCount; ++i) {
    if (m.slots[i].usage < least) {
      least = m.slots[i].usage;
      target = i;
    }
  }
  for (auto& s : m.slots) s.usage = 1;
  return target;
}

// The directory part of a DOS name ("MAPS" of "MAPS\USA.MAP"), empty for a bare name.
std::string directoryOf(const std::string& dosName) {
  size_t cut = dosName.find_last_of("\\/");
  return cut == std::string::npos ? std::string() : dosName.substr(0, cut);
}

}  // namespace

void loadMap(Station& st, int entry) {
  MapState& m = st.map;
  if (entry < 1 || entry > m.mapListCount) return;
  const std::string& name = m.mapList[entry].fileName;
  int target = targetSlot(m);
  int last = st.screen.textRows;
  st.platform.printAt(last, 1,
                      "   ******   LOADING  NEW  MAP  (" + rtrim(name) + ")  INTO  ON-LINE  MEMORY   ******   ",
                      st.screen.textColour, st.screen.backgroundColour);
  boxRow(st, last, kLightRed);
  std::string path = mapFilePath(name);
  std::vector<std::string> lines;
  // The file is read into lines before the slot is touched, so a failed read leaves the map held
  // there intact.
  if (!st.platform.readLines(path, lines)) {
    std::string dir = directoryOf(path);
    if (!dir.empty() && !st.platform.directoryExists(dir)) {
      showAlertLine(st, "Maps or MAPS directory not found!", kLightRed);
      return;
    }
    st.errors.currentFileName = rtrim(name);
    recover(st, TrappedError{53});
    waitPlain(st, 1);
    m.currentSlot = 0;
    return;
  }
  MapSlot& slot = m.slots[target];
  readMapFile(lines, slot, st.screen.verticalScale);
  slot.loadedName = name;
  m.anyMapLoaded = true;
  m.currentSlot = target;
  m.nextSlot = target + 1;
}
