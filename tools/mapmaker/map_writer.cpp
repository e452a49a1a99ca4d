// Map files and map lists as text.
#include "mapmaker/map_writer.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>

namespace {

// Turns frame lines into integer records relative to an origin, and records, labels and list
// entries into CR LF text. A plain map passes through toRecords and then mapFileText;
// compressedLayout first picks an origin and resolution that fit the three-character form, then
// uses toRecords itself. Markers share the record type with points and are told apart only by X =
// 0, so each step that changes X must keep points away from 0.
const char* endOfLine = "\r\n";

std::string line(const std::string& text) { return text + endOfLine; }

// Compressed records are decoded as X = c1*16 + hi - 432 and Y = c2*8 + lo - 216 with
// hi and lo packed in c3 - 27 = 8*hi + lo.
// Kept a little inside what one byte per character can hold.
constexpr int compressedMaxX = 3600;
// At both limits the leading characters reach (3600 + 432) / 16 = 252 and (1800 + 216) / 8 = 252,
// which still fit a byte.
constexpr int compressedMaxY = 1800;

}  // namespace

std::string numberText(double value, int decimals) {
  char buf[64];
  std::snprintf(buf, sizeof buf, "%.*f", decimals, value);
  std::string s = buf;
  // Zeros are stripped only after a decimal point, so 2.500 becomes 2.5 but 100 written with no
  // decimals stays 100.
  if (s.find('.') != std::string::npos) {
    while (s.back() == '0') s.pop_back();
    if (s.back() == '.') s.pop_back();
  }
  // A tiny negative value rounds to -0.0000, which the stripping turns into -0.
  if (s == "-0") s = "0";
  return s;
}

double unitsPerDegreeFor(const MapFrame& f) {
  double halfLonDegrees = f.halfWidth / (60.0 * f.cosLat);
  double halfLatDegrees = f.halfHeight / 60.0;
  // The larger half side sets the scale, and 32000 leaves a margin below 32767. A half side of 3
  // degrees gives 10666.7, rounded down to 10000. The 1e-6 avoids division by zero for an empty
  // box.
  double upd = 32000.0 / std::max({halfLonDegrees, halfLatDegrees, 1e-6});
  double magnitude = std::pow(10.0, std::floor(std::log10(upd)) - 1);
  return std::floor(upd / magnitude) * magnitude;
}

std::vector<MapRecord> toRecords(const MapFrame& f, const std::vector<FrameLine>& lines, double originLat,
                                 double originLon, double unitsPerDegree) {
  std::vector<MapRecord> records;
  for (const auto& l : lines) {
    records.push_back({0, l.code});
    MapRecord last{0, 0};
    for (size_t i = 0; i < l.points.size(); ++i) {
      GeoPoint g = fromFrame(f, l.points[i]);
      MapRecord r;
      // West is positive, so origin minus point grows eastwards; wrapDegrees is applied to the
      // difference before scaling.
      r.x = static_cast<int>(std::lround(wrapDegrees(originLon - g.lon) * unitsPerDegree));
      r.y = static_cast<int>(std::lround((originLat - g.lat) * unitsPerDegree));
      // X = 0 would read as the start of a polyline: the point moves by one unit.
      if (r.x == 0) r.x = 1;
      r.x = std::clamp(r.x, -32767, 32767);
      r.y = std::clamp(r.y, -32767, 32767);
      // Points that round to the same units as the one before add nothing and would use up
      // records.
      if (i > 0 && r.x == last.x && r.y == last.y) continue;
      records.push_back(r);
      last = r;
    }
  }
  return records;
}

// X = 100, Y = 50 gives hi 4, lo 2, c1 33, c2 33 and a last character of 27 + 32 + 2 = 61;
// decoding returns 33*16 + 4 - 432 = 100 and 33*8 + 2 - 216 = 50.
std::string compressedPoint(int x, int y) {
  if (x < 0 || y < 0 || x > compressedMaxX || y > compressedMaxY) return "";
  int hi = (x + 432) % 16, lo = (y + 216) % 8;
  int c1 = (x + 432) / 16, c2 = (y + 216) / 8;
  // A blank as the last character could be lost by an editor; the same point is written with
  // the next higher hi and a smaller c1.
  if (27 + 8 * hi + lo == ' ') {
    // Only hi 0 with lo 5 gives 32, the blank. It becomes 160, and taking 1 from c1 cancels the 16
    // added to hi.
    hi += 16;
    c1 -= 1;
  }
  std::string s;
  s += static_cast<char>(c1);
  s += static_cast<char>(c2);
  s += static_cast<char>(27 + 8 * hi + lo);
  return s;
}

MapFile compressedLayout(const MapFrame& f, const std::vector<FrameLine>& lines) {
  MapFile map;
  double halfLon = f.halfWidth / (60.0 * f.cosLat), halfLat = f.halfHeight / 60.0;
  map.originLat = f.centreLat + halfLat;
  map.originLon = f.centreLon + halfLon;
  double upd = std::min((compressedMaxX - 1) / (2 * halfLon), compressedMaxY / (2 * halfLat));
  double magnitude = std::pow(10.0, std::floor(std::log10(upd)) - 1);
  map.unitsPerDegree = std::floor(upd / magnitude) * magnitude;
  map.range = f.range;
  map.records = toRecords(f, lines, map.originLat, map.originLon, map.unitsPerDegree);
  // Rounding at the box's edges must not step outside what three characters can hold.
  for (auto& r : map.records) {
    // Markers are left alone because their Y is a colour code; points are clamped from 1 so that
    // none turns into a marker.
    if (r.x == 0) continue;
    r.x = std::clamp(r.x, 1, compressedMaxX);
    r.y = std::clamp(r.y, 0, compressedMaxY);
  }
  return map;
}

std::string mapFileText(const MapFile& map, bool compressed) {
  int pointRecords = static_cast<int>(std::min<size_t>(map.records.size(), maxMapRecords));
  int labelCount = static_cast<int>(std::min<size_t>(map.labels.size(), maxMapLabels));
  // The label section needs one record for its own marker, so a map already at 3000 records is
  // written without labels. With 2999 records and 5 labels the header says 3000 and 5.
  bool withLabels = labelCount > 0 && pointRecords < maxMapRecords;
  std::string out;
  out += line(numberText(map.originLat, 6) + "  origin latitude");
  out += line(numberText(map.originLon, 6) + "  origin longitude, west positive");
  out += line(numberText(map.unitsPerDegree, 3) + "  vector units per degree");
  out += line(numberText(map.range, 2) + "  range of the map in nautical miles");
  out += line(std::to_string(pointRecords + (withLabels ? 1 : 0)) + "  vector records");
  out += line(std::to_string(withLabels ? labelCount : 0) + "  labels");
  out += line("0  " + map.description);
  out += line(compressed ? "Compressed" : "Plain");
  for (int i = 0; i < pointRecords; ++i) {
    const MapRecord& r = map.records[i];
    if (r.x == 0) {
      out += line(compressed ? " 0,0" : "0,0");
      out += line(std::to_string(r.y));
    } else if (compressed) {
      out += line(compressedPoint(r.x, r.y));
    } else {
      out += line(std::to_string(r.x) + "," + std::to_string(r.y));
    }
  }
  if (!withLabels) return out;
  out += line(compressed ? " 0,-1" : "0,-1");
  out += line("15");
  for (int i = 0; i < labelCount; ++i) {
    const MapLabel& l = map.labels[i];
    out += line(l.text + "," + numberText(l.lat, 4) + "," + numberText(l.lon, 4) + "," + numberText(l.maxScale, 5));
  }
  return out;
}

std::string mapListText(const MapListHeader& header, std::vector<MapListEntryText> entries) {
  // The stable sort keeps entries of equal range in the order given. `entries` is a copy, so the
  // caller's list is not reordered.
  std::stable_sort(entries.begin(), entries.end(),
                   [](const MapListEntryText& a, const MapListEntryText& b) { return a.range > b.range; });
  std::string out;
  std::string first = numberText(header.lat, 4) + "  latitude of the list's view";
  if (header.isDefault) first += "  DEFAULT";
  out += line(first);
  out += line(numberText(header.lon, 4) + "  longitude of the list's view, west positive");
  out += line(numberText(header.scale, 5) + "  scale of the list's view");
  out += line("0  " + header.title);
  for (const auto& c : header.comments) out += line(c);
  out += line("* BEGIN *");
  for (const auto& e : entries) {
    out += line(e.fileName + "," + numberText(e.lat, 4) + "," + numberText(e.lon, 4) + "," + numberText(e.range, 1) +
                ", " + e.title);
  }
  return out;
}

bool writeTextFile(const std::string& path, const std::string& text, std::string& error) {
  std::error_code ec;
  auto parent = std::filesystem::path(path).parent_path();
  // The error code is not checked here: if the directory is missing, opening the file below fails
  // and reports it.
  if (!parent.empty()) std::filesystem::create_directories(parent, ec);
  std::string temporary = path + ".new";
  {
    // Binary mode keeps the CR LF endings as they are on systems that would translate line ends.
    std::ofstream out(temporary, std::ios::binary);
    out << text;
    if (!out) {
      error = "cannot write " + path;
      return false;
    }
  }
  // The stream has gone out of scope and closed the file by now. Renaming replaces the old file in
  // one step, so a failure before this point leaves it untouched.
  std::filesystem::rename(temporary, path, ec);
  if (ec) {
    error = "cannot write " + path + ": " + ec.message();
    return false;
  }
  return true;
}
