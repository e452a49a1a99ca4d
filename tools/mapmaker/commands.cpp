// Running the mapmaker's commands.
#include "mapmaker/commands.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <fstream>
#include <iomanip>
#include <iostream>
#include <sstream>

#include "mapmaker/local_sources.h"
#include "mapmaker/sources.h"

namespace {

// Runs a plan of text commands that build map files and the lists naming them. runPlan joins
// continued lines, splitWords cuts them into words, and runCommand expands sets and variables
// before handing the words to one command. A map command is parsed into a MapJob, which buildMap
// reads, clips, simplifies and writes; a local command makes a series of such jobs. Mapmaker
// carries the state between commands: variables, sets, files already read and the lists, which
// gather entries in memory until writeLists writes them. A list therefore has to be started before
// a map names it.
struct Layer {
  enum Kind { gshhg, topojson, geojson } kind = gshhg;
  std::string path;
  std::set<int> levels;
  TopoLayer topo;
  int code = 0;
};

// One map's settings. parseMapJob fills them from the command's words and replaces a
// range-dependent value still at zero with one worked out from the range; localMaps then adds the
// extra lines and places.
struct MapJob {
  std::string file;
  std::vector<std::string> lists;
  std::string title;
  double lat = 0, lon = 0, range = 0;
  bool haveCentre = false;
  std::vector<Layer> layers;
  std::vector<std::string> placeFiles;
  LabelChoice labels;
  int records = maxMapRecords - 1;  // one record is the label section's marker
  double minDetail = 0;
  bool compressed = false;
  bool keepCountyLines = false;     // county lines stay however coarse they must be
  std::vector<GeoLine> extraLines;  // lines the command itself read (the local map sources)
  std::vector<Place> extraPlaces;   // and places
  std::string fillAreas;            // PATH:OBJECT of the land that parallels fill where it is empty
  double fillSpacing = 0;           // nautical miles between those parallels
};

// Puts a relative name under the output directory. Maps, lists and the --base list go through
// here; the source files of layers and places do not, so those are opened by the path as given.
std::string resolve(const Mapmaker& mm, const std::string& path) {
  if (path.empty() || path[0] == '/' || mm.outputDir.empty()) return path;
  return mm.outputDir + "/" + path;
}

// Keeps empty parts and returns at least one: "a,,b" gives three parts and an empty text gives one
// empty part. Callers rely on this when they index or count the parts.
std::vector<std::string> splitOn(const std::string& text, char sep) {
  std::vector<std::string> parts(1);
  for (char c : text) {
    if (c == sep)
      parts.emplace_back();
    else
      parts.back() += c;
  }
  return parts;
}

bool readNumber(const std::string& text, double& out) {
  std::istringstream in(text);
  in >> out;
  // The number must reach the end of the text, so "5x" and "5 " are refused. out may have been
  // changed even when the answer is false.
  return !in.fail() && in.peek() == std::char_traits<char>::eof();
}

// Goes through a double, so "2e1" reads as 20 and "3.0" as 3, while "2.5" is refused. out is
// written on success alone.
bool readInt(const std::string& text, int& out) {
  double d;
  if (!readNumber(text, d) || d != std::floor(d)) return false;
  out = static_cast<int>(d);
  return true;
}

// Reads single levels and ranges: "1-3,5" gives 1, 2, 3 and 5. A minus sign is taken as a range
// mark, so a negative level fails, as does a range that runs downwards. Levels read before a bad
// part stay in out.
bool readLevels(const std::string& text, std::set<int>& out) {
  for (const auto& part : splitOn(text, ',')) {
    auto range = splitOn(part, '-');
    int a, b;
    if (range.size() == 1 && readInt(range[0], a)) {
      out.insert(a);
    } else if (range.size() == 2 && readInt(range[0], a) && readInt(range[1], b) && a <= b) {
      for (int i = a; i <= b; ++i) out.insert(i);
    } else {
      return false;
    }
  }
  return !out.empty();
}

// "40.5N,74.25W" gives 40.5 and 74.25, since north and west are positive. Latitude is held to 90
// here; readDegrees has the wider limit that applies to longitude.
bool readCentre(const std::string& text, double& lat, double& lon) {
  auto parts = splitOn(text, ',');
  return parts.size() == 2 && readDegrees(parts[0], lat) && readDegrees(parts[1], lon) && std::fabs(lat) <= 90;
}

// PATH:LEVELS:CODE
bool readGshhgLayer(const std::string& text, Layer& layer) {
  auto parts = splitOn(text, ':');
  layer.kind = Layer::gshhg;
  // The comma operator stores the path once the count of parts is known to be three, then goes on
  // to the levels. The exact count also means that a path containing a colon is refused.
  return parts.size() == 3 && (layer.path = parts[0], readLevels(parts[1], layer.levels)) &&
         readInt(parts[2], layer.code);
}

// PATH:OBJECT:CHOICE:CODE with CHOICE all, outer, inner or innerN
bool readTopoLayer(const std::string& text, Layer& layer) {
  auto parts = splitOn(text, ':');
  if (parts.size() != 4 || !readInt(parts[3], layer.code)) return false;
  layer.kind = Layer::topojson;
  layer.topo.path = parts[0];
  layer.topo.object = parts[1];
  // The code is stored twice because readLayer passes readTopoJson nothing but the topo part,
  // while parseMapJob checks the layer's own code.
  layer.topo.code = layer.code;
  // "inner2" leaves "2" after its first five letters, so idPrefix becomes 2. Plain "inner" has to
  // be matched before that case, where its empty remainder would not read as a number.
  const std::string& c = parts[2];
  if (c == "all")
    layer.topo.choice = ArcChoice::all;
  else if (c == "outer")
    layer.topo.choice = ArcChoice::outer;
  else if (c == "inner")
    layer.topo.choice = ArcChoice::inner;
  else if (c.rfind("inner", 0) == 0 && readInt(c.substr(5), layer.topo.idPrefix) && layer.topo.idPrefix > 0)
    layer.topo.choice = ArcChoice::innerSamePrefix;
  else
    return false;
  return true;
}

// PATH[:CODE]
bool readGeoLayer(const std::string& text, Layer& layer) {
  layer.kind = Layer::geojson;
  layer.code = 3;
  size_t colon = text.rfind(':');
  int code;
  // The last colon marks a code only when an integer follows it: "roads.json:6" gives code 6,
  // while "a:b.json" is kept whole as the path and takes the default code 3.
  if (colon != std::string::npos && readInt(text.substr(colon + 1), code)) {
    layer.path = text.substr(0, colon);
    layer.code = code;
  } else {
    layer.path = text;
  }
  return !layer.path.empty();
}

// PATH:OBJECT:SPACING
bool readFill(const std::string& text, std::string& areas, double& spacing) {
  // Splitting at the last colon turns "us.json:states:30" into the areas "us.json:states" and a
  // spacing of 30. The colon required in what is left is the one areasOf later splits at.
  size_t colon = text.rfind(':');
  if (colon == std::string::npos || !readNumber(text.substr(colon + 1), spacing) || spacing < 1) return false;
  areas = text.substr(0, colon);
  return areas.find(':') != std::string::npos;
}

// parseMapJob applies this to each layer it reads, so a job that parses holds no layer with a code
// outside 1 to 15.
bool validCode(int code) { return code >= 1 && code <= 15; }

// Reads the options in order, each bad one ending the parse with a message, then checks what must
// be present and fills in defaults. The defaults come last because they depend on the range, which
// may stand anywhere among the options.
bool parseMapJob(const std::vector<std::string>& w, MapJob& job, std::ostream& log) {
  if (w.size() < 2) {
    log << "map: no file name\n";
    return false;
  }
  job.file = w[1];
  for (size_t i = 2; i < w.size(); ++i) {
    const std::string& opt = w[i];
    // These two options stand alone. Any other option takes the next word as its value, even one
    // that starts with dashes.
    bool flag = opt == "--compressed" || opt == "--keep-county-lines";
    if (!flag && i + 1 >= w.size()) {
      log << "map " << job.file << ": " << opt << " needs a value\n";
      return false;
    }
    const std::string value = flag ? "" : w[i + 1];
    if (!flag) ++i;
    // A fresh layer for each option, so that nothing carries over from the one before. The layer
    // options push it even when it is bad, which does no harm because the job is then given up.
    Layer layer;
    bool ok = true;
    if (opt == "--compressed")
      job.compressed = true;
    else if (opt == "--keep-county-lines")
      job.keepCountyLines = true;
    else if (opt == "--centre" || opt == "--center")
      ok = job.haveCentre = readCentre(value, job.lat, job.lon);
    else if (opt == "--range")
      ok = readNumber(value, job.range) && job.range > 0;
    else if (opt == "--list")
      job.lists.push_back(value);
    else if (opt == "--title")
      job.title = value;
    else if (opt == "--places")
      job.placeFiles.push_back(value);
    else if (opt == "--min-population")
      ok = readNumber(value, job.labels.minPopulation);
    else if (opt == "--labels")
      ok = readInt(value, job.labels.maxLabels) && job.labels.maxLabels >= 0;
    else if (opt == "--top-scale")
      ok = readNumber(value, job.labels.topScale) && job.labels.topScale > 0;
    else if (opt == "--bottom-scale")
      ok = readNumber(value, job.labels.bottomScale) && job.labels.bottomScale > 0;
    else if (opt == "--fill-empty-land")
      ok = readFill(value, job.fillAreas, job.fillSpacing);
    else if (opt == "--records")
      ok = readInt(value, job.records) && job.records > 0;
    else if (opt == "--min-detail")
      ok = readNumber(value, job.minDetail) && job.minDetail > 0;
    else if (opt == "--gshhg")
      ok = readGshhgLayer(value, layer) && validCode(layer.code), job.layers.push_back(layer);
    else if (opt == "--topojson")
      ok = readTopoLayer(value, layer) && validCode(layer.code), job.layers.push_back(layer);
    else if (opt == "--geojson")
      ok = readGeoLayer(value, layer) && validCode(layer.code), job.layers.push_back(layer);
    else {
      log << "map " << job.file << ": unknown option " << opt << "\n";
      return false;
    }
    if (!ok) {
      log << "map " << job.file << ": bad value for " << opt << ": " << value << "\n";
      return false;
    }
  }
  // Without a slash find_last_of gives npos, and npos + 1 wraps to 0, so the whole name is kept.
  std::string baseName = job.file.substr(job.file.find_last_of('/') + 1);
  // List entries are split at commas when read back, so a comma in the name would shift the fields
  // after it. Maps that go in no list are free of both limits.
  if (!job.lists.empty() && (baseName.size() > 12 || baseName.find(',') != std::string::npos)) {
    log << "map " << job.file << ": a map in a list needs a name of at most 12 characters without commas\n";
    return false;
  }
  if (!job.haveCentre || job.range <= 0) {
    log << "map " << job.file << ": needs --centre and --range\n";
    return false;
  }
  // A larger --records is lowered without a message, which keeps one record free for the label
  // marker.
  job.records = std::min(job.records, maxMapRecords - 1);
  job.labels.maxLabels = std::min(job.labels.maxLabels, maxMapLabels);
  // The largest power of two not above the range: a range of 100 gives 64, and the bottom scale is
  // then 64 / 32 = 2. A range of 3 gives 2, whose thirty-second part is raised to 0.125.
  if (job.labels.topScale <= 0) job.labels.topScale = std::pow(2.0, std::floor(std::log2(job.range)));
  if (job.labels.bottomScale <= 0) job.labels.bottomScale = std::max(0.125, job.labels.topScale / 32);
  // A range of 100 gives 0.05.
  if (job.minDetail <= 0) job.minDetail = job.range / 2000;
  return true;
}

// Ranks the codes for the sort in buildMap: 8 goes first, then 3, then the others, with 6 last.
int drawOrder(int code) { return code == 8 ? 0 : code == 3 ? 1 : code == 6 ? 3 : 2; }

// Appends one source's lines to what the earlier layers gave. A source error is logged and makes
// buildMap give up the whole map rather than write it with a layer left out.
bool readLayer(const Layer& layer, const MapFrame& frame, std::vector<GeoLine>& out, std::ostream& log) {
  SourceResult r;
  if (layer.kind == Layer::gshhg) r = readGshhg(layer.path, frame, layer.levels, layer.code);
  if (layer.kind == Layer::topojson) r = readTopoJson(layer.topo, frame);
  if (layer.kind == Layer::geojson) r = readGeoJson(layer.path, layer.code, frame);
  if (!r.error.empty()) {
    log << "  " << r.error << "\n";
    return false;
  }
  out.insert(out.end(), r.lines.begin(), r.lines.end());
  return true;
}

// Each place file is parsed once and kept in mm for later maps, so its count of skipped lines is
// logged the first time alone. A failed read is not kept, and the next map that names the file
// tries again. The pointer leads into that store; null means failure.
const std::vector<Place>* placesOf(Mapmaker& mm, const std::string& path, std::ostream& log) {
  auto it = mm.placeFiles.find(path);
  if (it != mm.placeFiles.end()) return &it->second;
  std::string error;
  int skipped = 0;
  auto places = readPlacesCsv(path, error, skipped);
  if (!error.empty()) {
    log << "  " << error << "\n";
    return nullptr;
  }
  if (skipped) log << "  " << path << ": " << skipped << " lines skipped\n";
  return &(mm.placeFiles[path] = std::move(places));
}

// The parallels over empty land are drawn in dark blue, the colour of the grid-square lattice:
// a position reference, not a feature of the ground.
constexpr int fillCode = 1;

// Works like placesOf, but the key is the whole PATH:OBJECT text, so two objects of one file are
// held apart.
const std::vector<AreaOutline>* areasOf(Mapmaker& mm, const std::string& pathAndObject, std::ostream& log) {
  auto it = mm.areaFiles.find(pathAndObject);
  if (it != mm.areaFiles.end()) return &it->second;
  size_t colon = pathAndObject.rfind(':');
  std::string error;
  auto areas = readTopoJsonAreas(pathAndObject.substr(0, colon), pathAndObject.substr(colon + 1), error);
  if (!error.empty()) {
    log << "  " << error << "\n";
    return nullptr;
  }
  return &(mm.areaFiles[pathAndObject] = std::move(areas));
}

// Reads all layers, clips them to the frame, joins the pieces, sorts them, and simplifies them to
// the record budget before the labels are chosen and the file is written. False means that some
// step failed and was logged; after a failure at the lists, the map file is already on disk.
bool buildMap(Mapmaker& mm, const MapJob& job, std::ostream& log) {
  MapFrame frame = makeFrame(job.lat, job.lon, job.range);
  std::vector<GeoLine> raw;
  for (const auto& layer : job.layers)
    if (!readLayer(layer, frame, raw, log)) return false;
  // The local roads and waters join the layer lines here, so they are clipped, joined and counted
  // against the same budget.
  raw.insert(raw.end(), job.extraLines.begin(), job.extraLines.end());
  std::vector<FrameLine> clipped;
  for (const auto& line : raw)
    for (auto& piece : clipToBox(frame, lineToFrame(frame, line))) clipped.push_back(std::move(piece));
  auto joined = joinLines(std::move(clipped), 0.002);
  // The sort is stable, so lines of equal rank stay in the order joinLines returned them.
  std::stable_sort(joined.begin(), joined.end(),
                   [](const FrameLine& a, const FrameLine& b) { return drawOrder(a.code) < drawOrder(b.code); });
  // For a range of 80 this is 2, or the full 80 with --keep-county-lines.
  double coarsestCountyLines = job.keepCountyLines ? job.range : job.range / 40;
  FittedLines fit = fitToBudget(joined, job.records, job.minDetail, coarsestCountyLines);
  if (!job.fillAreas.empty()) {
    const auto* areas = areasOf(mm, job.fillAreas, log);
    if (!areas) return false;
    // A point counts as land when it lies in at least one of the areas; the search stops at the
    // first.
    auto onLand = [&](const GeoPoint& p) {
      for (const auto& a : *areas)
        if (insideArea(a, p.lat, p.lon)) return true;
      return false;
    };
    // The parallels go where the simplified lines leave the land empty, and take their records
    // from the rest: refit with what they leave until both fit.
    std::vector<FrameLine> parallels;
    int budget = job.records;
    for (int pass = 0; pass < 4; ++pass) {
      parallels = parallelsOverEmptyLand(frame, fit.lines, job.fillSpacing, fillCode, onLand);
      int over = recordCount(fit.lines) + recordCount(parallels) - job.records;
      if (over <= 0) break;
      // With 900 records, lines using 900 and parallels 60, over is 60 and the lines are refitted
      // to 840. The next pass draws the parallels anew, because simpler lines leave different
      // gaps. The lines' budget does not sink below a third of the records, here 300.
      budget = std::max(job.records / 3, budget - over);
      fit = fitToBudget(joined, budget, job.minDetail, coarsestCountyLines);
    }
    while (!parallels.empty() && recordCount(fit.lines) + recordCount(parallels) > job.records) parallels.pop_back();
    // Parallels that were still over the count after the passes have been dropped from the end, so
    // the total fits job.records whenever the lines alone do. The rest go in front of all other
    // lines.
    fit.lines.insert(fit.lines.begin(), parallels.begin(), parallels.end());
  }
  const auto& lines = fit.lines;

  std::vector<Place> places = job.extraPlaces;
  for (const auto& path : job.placeFiles) {
    const auto* p = placesOf(mm, path, log);
    if (!p) return false;
    places.insert(places.end(), p->begin(), p->end());
  }
  MapFile map;
  if (job.compressed) {
    map = compressedLayout(frame, lines);
  } else {
    map.originLat = job.lat;
    map.originLon = job.lon;
    map.unitsPerDegree = unitsPerDegreeFor(frame);
    map.range = job.range;
    // toRecords works from the origin and the units, so those fields have to be set first.
    map.records = toRecords(frame, lines, map.originLat, map.originLon, map.unitsPerDegree);
  }
  // Labels and description are filled in after the layout, because the compressed branch assigns
  // the whole map and would wipe them.
  map.labels = chooseLabels(frame, places, job.labels);
  map.description = job.title.empty() ? "made by mapmaker" : job.title + ", made by mapmaker";
  std::string error;
  std::string text = mapFileText(map, job.compressed);
  if (!writeTextFile(resolve(mm, job.file), text, error)) {
    log << "  " << error << "\n";
    return false;
  }
  log << std::left << std::setw(18) << job.file << " range " << std::setw(6) << numberText(job.range, 1) << " records "
      << std::setw(5) << map.records.size() << " labels " << std::setw(4) << map.labels.size() << " detail "
      << numberText(fit.tolerance, 3) << " nm, county lines "
      << (fit.secondaryTolerance > 0 ? numberText(fit.secondaryTolerance, 3) + " nm" : std::string("none")) << ", "
      << text.size() / 1024 << " KB\n";
  // The lists are looked up once the map is written, so an entry is added for a map that exists on
  // disk.
  for (const auto& listName : job.lists) {
    auto it = mm.lists.find(listName);
    if (it == mm.lists.end()) {
      log << "  map list " << listName << " was not started by a list command\n";
      return false;
    }
    // The entry holds the bare name: "MAPS/LOC32.MAP" is listed as "LOC32.MAP".
    std::string name = job.file.substr(job.file.find_last_of('/') + 1);
    it->second.entries.push_back({name, job.lat, job.lon, job.range, job.title});
  }
  return true;
}

// Builds the list aside and stores it in mm once every option and check has passed, so a bad
// command leaves an earlier list of that name as it was.
bool startList(Mapmaker& mm, const std::vector<std::string>& w, std::ostream& log) {
  if (w.size() < 2) {
    log << "list: no file name\n";
    return false;
  }
  MapList list;
  bool haveCentre = false, haveScale = false;
  for (size_t i = 2; i < w.size(); ++i) {
    const std::string& opt = w[i];
    // Handled ahead of the check for a value, so that this option may be the last word.
    if (opt == "--default") {
      list.header.isDefault = true;
      continue;
    }
    if (i + 1 >= w.size()) {
      log << "list: " << opt << " needs a value\n";
      return false;
    }
    const std::string& value = w[++i];
    if (opt == "--centre" || opt == "--center")
      haveCentre = readCentre(value, list.header.lat, list.header.lon);
    else if (opt == "--scale")
      haveScale = readNumber(value, list.header.scale) && list.header.scale > 0;
    else if (opt == "--title")
      list.header.title = value;
    else if (opt == "--comment")
      list.header.comments.push_back(value);
    else {
      log << "list: unknown option " << opt << "\n";
      return false;
    }
  }
  if (!haveCentre || !haveScale) {
    log << "list " << w[1] << ": needs --centre and --scale\n";
    return false;
  }
  for (const auto& c : list.header.comments) {
    // Readers take the first such line as the end of the header, as widerEntries does, so a
    // comment with this text would make the lines after it pass for entries.
    if (c == "* BEGIN *") {
      log << "list " << w[1] << ": a comment cannot be the line that starts the entries\n";
      return false;
    }
  }
  if (!mm.lists.count(w[1])) mm.listOrder.push_back(w[1]);
  // Starting a list again replaces it and drops the entries gathered so far, while its place in
  // listOrder stays the same.
  mm.lists[w[1]] = list;
  return true;
}

bool fitAreas(const std::vector<std::string>& w, std::ostream& out, std::ostream& log) {
  // A wrong number of words gives no parts at all, so one test and one message cover both that and
  // a badly formed argument.
  auto parts = w.size() == 2 ? splitOn(w[1], ':') : std::vector<std::string>{};
  if (parts.size() != 2) {
    log << "fit: give PATH:OBJECT\n";
    return false;
  }
  std::string error;
  auto areas = fitTopoJsonAreas(parts[0], parts[1], error);
  if (!error.empty()) {
    log << "fit: " << error << "\n";
    return false;
  }
  for (const auto& a : areas)
    out << a.id << "\t" << a.name << "\t" << numberText(a.lat, 3) << "\t" << numberText(a.lon, 3) << "\t"
        << numberText(a.range, 0) << "\n";
  return true;
}

// grid PATH:OBJECT STEP: the grid points inside every area, one "id<TAB>lat<TAB>lon" a line.
bool gridAreas(const std::vector<std::string>& w, std::ostream& out, std::ostream& log) {
  auto parts = w.size() == 3 ? splitOn(w[1], ':') : std::vector<std::string>{};
  double step = 0;
  // The order of these tests matters: two parts prove that there were three words, so w[2] exists
  // when it is read.
  if (parts.size() != 2 || !readNumber(w[2], step) || step < 0.01) {
    log << "grid: give PATH:OBJECT STEP (degrees, 0.01 or more)\n";
    return false;
  }
  std::string error;
  auto points = gridTopoJsonAreas(parts[0], parts[1], step, error);
  if (!error.empty()) {
    log << "grid: " << error << "\n";
    return false;
  }
  for (const auto& p : points) out << p.id << "\t" << numberText(p.lat, 3) << "\t" << numberText(p.lon, 3) << "\n";
  return true;
}

// The map list a local map set is written to: "MAPLIST." and an extension of 1 to 3 letters or
// digits, which FILE ChgMpLst switches to.
bool validListName(const std::string& name) {
  // "MAPLIST." has 8 characters, so a length of 9 to 11 leaves 1 to 3 for the extension. The
  // length test also makes sure that begin() + 8 lies inside the name.
  if (name.rfind("MAPLIST.", 0) != 0 || name.size() < 9 || name.size() > 11) return false;
  return std::all_of(name.begin() + 8, name.end(), [](char c) { return std::isalnum(static_cast<unsigned char>(c)); });
}

// Four characters, a range of up to four digits (1024) and ".MAP" make 12, the longest name that
// parseMapJob accepts for a map in a list.
bool validPrefix(const std::string& prefix) {
  return !prefix.empty() && prefix.size() <= 4 &&
         std::all_of(prefix.begin(), prefix.end(), [](char c) { return std::isalnum(static_cast<unsigned char>(c)); });
}

// The entries of an existing list wider than `range`, so that zooming out of the local maps
// reaches the maps of the state and the country.
std::vector<MapListEntryText> widerEntries(const std::string& path, double range) {
  std::vector<MapListEntryText> out;
  // A file that cannot be opened gives no lines, and so an empty result without a message.
  std::ifstream in(path);
  std::string line;
  bool begun = false;
  while (std::getline(in, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (!begun) {
      // Header lines are passed over up to this marker, since a title or comment could otherwise
      // be taken for an entry.
      begun = line == "* BEGIN *";
      continue;
    }
    auto f = splitOn(line, ',');
    MapListEntryText e;
    // Comment lines, short lines and lines whose numbers do not read are skipped quietly. An entry
    // exactly as wide as the range is left out too, because the local set makes its own map of
    // that range.
    if (f.size() < 4 || f[0].empty() || f[0][0] == '*' || !readNumber(f[1], e.lat) || !readNumber(f[2], e.lon) ||
        !readNumber(f[3], e.range) || e.range <= range)
      continue;
    e.fileName = f[0];
    // The split also cut any commas in the title, so they are put back: " Springs" and " north"
    // become " Springs, north" before the leading blank goes.
    for (size_t i = 4; i < f.size(); ++i) e.title += (i > 4 ? "," : "") + f[i];
    while (!e.title.empty() && e.title[0] == ' ') e.title.erase(0, 1);
    out.push_back(e);
  }
  return out;
}

// What the local command was asked for. Settings that shape a single map are not interpreted here
// but kept as words in mapOptions, which localMaps adds to each map command it makes.
struct LocalJob {
  double lat = 0, lon = 0, range = 0;
  bool haveCentre = false;
  std::vector<std::string> osmFiles, tigerFiles;
  std::string listName = "MAPLIST.LOC";
  std::string prefix = "LOC";
  std::string baseList;
  bool withShippedLayers = true;        // --no-gshhg leaves out the gmt-gshhg-full layers
  std::vector<std::string> mapOptions;  // passed on to every map of the set
};

// An option not known here is taken to have a value and is put in mapOptions with it. A misspelt
// one is therefore refused by parseMapJob, when the first map of the set is parsed and after the
// sources have been read.
bool parseLocalJob(const std::vector<std::string>& w, LocalJob& job, std::ostream& log) {
  for (size_t i = 1; i < w.size(); ++i) {
    const std::string& opt = w[i];
    if (opt == "--no-gshhg") {
      job.withShippedLayers = false;
      continue;
    }
    // These must be recognised here as well as in parseMapJob; otherwise they would swallow the
    // next option as their value.
    bool flag = opt == "--compressed" || opt == "--keep-county-lines";
    if (flag) {
      job.mapOptions.push_back(opt);
      continue;
    }
    if (i + 1 >= w.size()) {
      log << "local: " << opt << " needs a value\n";
      return false;
    }
    const std::string& value = w[++i];
    bool ok = true;
    if (opt == "--centre" || opt == "--center")
      ok = job.haveCentre = readCentre(value, job.lat, job.lon);
    else if (opt == "--range")
      ok = readNumber(value, job.range) && job.range >= 2 && job.range <= 1024;
    else if (opt == "--osm")
      job.osmFiles.push_back(value);
    else if (opt == "--tiger")
      job.tigerFiles.push_back(value);
    else if (opt == "--list")
      ok = validListName(job.listName = value);
    else if (opt == "--name")
      ok = validPrefix(job.prefix = value);
    else if (opt == "--base")
      job.baseList = value;
    else if (opt == "--title")
      ok = false;  // each map of the set has its own title
    else
      job.mapOptions.insert(job.mapOptions.end(), {opt, value});
    if (!ok) {
      log << "local: bad value for " << opt << ": " << value << "\n";
      return false;
    }
  }
  if (!job.haveCentre || job.range <= 0) {
    log << "local: needs --centre and --range (2 to 1024 nautical miles)\n";
    return false;
  }
  return true;
}

// Reads every OpenStreetMap and TIGER/Line source of a local map set once, over the box of its
// widest map.
bool readLocalSources(const LocalJob& job, LocalSource& all, std::ostream& log) {
  // The maps of the set share one centre, so the box of the widest covers the smaller ones and the
  // sources need no second reading.
  MapFrame widest = makeFrame(job.lat, job.lon, job.range);
  GeoBox box;
  frameBounds(widest, box.south, box.north, box.east, box.west);
  auto add = [&](LocalSource s) {
    // The comma operator logs the message and then yields false, which stops the reading at the
    // first source that fails.
    if (!s.error.empty()) return log << "  " << s.error << "\n", false;
    all.features.insert(all.features.end(), s.features.begin(), s.features.end());
    all.places.insert(all.places.end(), s.places.begin(), s.places.end());
    return true;
  };
  for (const auto& path : job.osmFiles)
    if (!add(readOsm(path, box))) return false;
  for (const auto& path : job.tigerFiles)
    if (!add(readTigerShapefile(path, box))) return false;
  return true;
}

// Where the user names no GSHHG file, the full-resolution shorelines, rivers and borders of the
// gmt-gshhg-full package are drawn under the extract's roads when it is installed: an extract
// cut at a county's edge has no coast or river beyond it.
void addShippedLayers(LocalJob& job) {
  // A single --gshhg from the user turns off all three shipped layers, not just the one it
  // resembles.
  for (const auto& o : job.mapOptions)
    if (o == "--gshhg") return;
  const std::string dir = "/usr/share/gmt-gshhg/";
  // Each suffix completes a PATH:LEVELS:CODE value for readGshhgLayer: ":1-4:3" asks for levels 1
  // to 4 in code 3. A file that cannot be opened is left out without a message.
  const std::pair<const char*, const char*> layers[] = {
      {"binned_GSHHS_f.nc", ":1-4:3"}, {"binned_river_f.nc", ":1-10:3"}, {"binned_border_f.nc", ":1-2:6"}};
  for (const auto& [file, levels] : layers)
    if (std::ifstream(dir + file)) job.mapOptions.insert(job.mapOptions.end(), {"--gshhg", dir + file + levels});
}

// Below 10 a decimal is asked for, since halving leads to ranges such as 6.25.
std::string rangeText(double range) { return numberText(range, range < 10 ? 1 : 0); }

// local: a nested set of maps around one place, from the range asked for down to 2 miles, each
// with the roads its scale allows, and the map list that names them.
bool localMaps(Mapmaker& mm, const std::vector<std::string>& w, std::ostream& log) {
  auto started = std::chrono::steady_clock::now();
  LocalJob job;
  if (!parseLocalJob(w, job, log)) return false;
  // Has to come before the loop, which copies mapOptions into every map command.
  if (job.withShippedLayers) addShippedLayers(job);
  LocalSource sources;
  if (!readLocalSources(job, sources, log)) return false;
  const auto& features = sources.features;
  // A list that an earlier command started keeps its own header and entries, and the local maps
  // are added to it.
  if (!mm.lists.count(job.listName)) {
    MapList list;
    list.header.lat = job.lat;
    list.header.lon = job.lon;
    // The largest power of two not above half the range: 100 gives 50 and so 32.
    list.header.scale = std::pow(2.0, std::floor(std::log2(job.range / 2)));
    list.header.title = "Local maps, largest first";
    list.header.comments = {"Made by tarn-mapmaker local from OpenStreetMap and TIGER/Line data.",
                            "Entries: file name, latitude, longitude (west positive), range in nautical miles, title."};
    mm.lists[job.listName] = list;
    mm.listOrder.push_back(job.listName);
  }
  // The wider maps go in ahead of the local ones, which keeps the list running from wide to
  // narrow. They are read from the file on disk, so entries still held in mm for a list of that
  // name are not seen.
  if (!job.baseList.empty()) {
    auto wider = widerEntries(resolve(mm, job.baseList), job.range);
    auto& entries = mm.lists[job.listName].entries;
    entries.insert(entries.end(), wider.begin(), wider.end());
  }
  // The signs become letters that readCentre turns back: latitude -33.5 is written with S and
  // longitude -151.25 with E, because west is positive.
  std::string centre = numberText(std::fabs(job.lat), 4) + (job.lat < 0 ? "S," : "N,") +
                       numberText(std::fabs(job.lon), 4) + (job.lon < 0 ? "E" : "W");
  int maps = 0;
  // A range of 25 gives maps of 25, 12.5, 6.25 and 3.125; the next, 1.5625, is under 2 and ends
  // the loop.
  for (double range = job.range; range >= 2 - 1e-9; range /= 2) {
    // The range is cut to a whole number, so 12.5 is named LOC12.MAP. Neighbouring ranges in the
    // set differ by at least 2, so no two names are the same.
    std::string name = job.prefix + numberText(std::floor(range), 0) + ".MAP";
    // Written as the words of a map command, so that parseMapJob applies the same checks and
    // defaults as for a map in a plan.
    std::vector<std::string> words = {"map",      "MAPS/" + name,
                                      "--centre", centre,
                                      "--range",  numberText(range, 3),
                                      "--list",   job.listName,
                                      "--title",  "Local map, range " + rangeText(range)};
    words.insert(words.end(), job.mapOptions.begin(), job.mapOptions.end());
    MapJob map;
    if (!parseMapJob(words, map, log)) return false;
    // The sources hold every kind of feature, and each map takes those whose widest range reaches
    // its own. Small ranges thus carry more kinds of road than large ones.
    for (const auto& f : features)
      if (widestRangeFor(f.kind) >= range) map.extraLines.push_back({featureCode(f.kind), f.points});
    // Every map gets all the places; chooseLabels picks from them for its frame.
    map.extraPlaces = sources.places;
    // A failure ends the set here, while the maps already made stay on disk and in the list.
    if (!buildMap(mm, map, log)) return false;
    ++maps;
  }
  double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
  log << "local: " << maps << " maps from " << features.size() << " roads and waters and " << sources.places.size()
      << " places in " << numberText(seconds, 1) << " s\n";
  return true;
}

// Replaces each $NAME, where a name is letters, digits and underscores. With DIR set to /data,
// "$DIR/a.csv" becomes "/data/a.csv". The inserted value is not searched again for variables.
std::string expandVariables(const Mapmaker& mm, const std::string& word) {
  std::string out;
  for (size_t i = 0; i < word.size(); ++i) {
    if (word[i] != '$') {
      out += word[i];
      continue;
    }
    size_t j = i + 1;
    while (j < word.size() && (std::isalnum(static_cast<unsigned char>(word[j])) || word[j] == '_')) ++j;
    auto it = mm.variables.find(word.substr(i + 1, j - i - 1));
    // An unknown name is left in the text with its dollar sign, so no error is raised here.
    out += it != mm.variables.end() ? it->second : word.substr(i, j - i);
    // The loop's own step then lands on the first character after the name.
    i = j - 1;
  }
  return out;
}

}  // namespace

// Splits at blanks outside quotes. Quotes may stand inside a word, so a"b c"d is the one word "ab
// cd", and a quote left open runs to the end of the line.
std::vector<std::string> splitWords(const std::string& line) {
  std::vector<std::string> words;
  std::string word;
  bool quoted = false, inWord = false;
  for (char c : line) {
    // Within a word the sign is ordinary text: "a#b" stays whole, and a comment needs a blank
    // before it.
    if (!quoted && c == '#' && !inWord) break;
    if (c == '"') {
      quoted = !quoted;
      // Set at the quote itself, so that a pair of quotes with nothing between them still counts
      // as an empty word.
      inWord = true;
      continue;
    }
    if (!quoted && std::isspace(static_cast<unsigned char>(c))) {
      if (inWord) words.push_back(word);
      word.clear();
      inWord = false;
      continue;
    }
    word += c;
    inWord = true;
  }
  if (inWord) words.push_back(word);
  return words;
}

// Reads degrees with an optional trailing letter in either case. North and west are positive, so
// "74.25E" gives -74.25, and a plain number keeps its sign.
bool readDegrees(const std::string& text, double& out) {
  if (text.empty()) return false;
  char last = static_cast<char>(std::toupper(static_cast<unsigned char>(text.back())));
  bool lettered = last == 'N' || last == 'S' || last == 'E' || last == 'W';
  if (!readNumber(lettered ? text.substr(0, text.size() - 1) : text, out)) return false;
  // A sign and a letter together, as in "-74W", would give the direction twice and are refused.
  if (lettered && out < 0) return false;
  if (last == 'S' || last == 'E') out = -out;
  return std::fabs(out) <= 360;
}

bool runCommand(Mapmaker& mm, std::vector<std::string> words, std::ostream& log) {
  // Expand @NAME sets and $NAME variables.
  std::vector<std::string> w;
  for (const auto& word : words) {
    if (word.size() > 1 && word[0] == '@' && mm.sets.count(word.substr(1))) {
      // Words from a set have their variables expanded but are not looked up as sets again.
      // Because define passes through this loop too, variables known at that time are fixed in the
      // set, and unknown ones are left for its later use.
      for (const auto& s : mm.sets[word.substr(1)]) w.push_back(expandVariables(mm, s));
    } else {
      w.push_back(expandVariables(mm, word));
    }
  }
  // Blank and comment lines arrive here without words and count as success.
  if (w.empty()) return true;
  if (w[0] == "define") {
    if (w.size() < 2) return false;
    // With a name and nothing more, this stores an empty set, which later expands to no words.
    mm.sets[w[1]] = std::vector<std::string>(w.begin() + 2, w.end());
    return true;
  }
  if (w[0] == "set") {
    // A value with blanks must be quoted in the plan, or it counts as several words and the
    // command fails.
    if (w.size() != 3) return false;
    mm.variables[w[1]] = w[2];
    return true;
  }
  if (w[0] == "list") return startList(mm, w, log);
  // Results go to standard output and messages to the log, so the table can be redirected without
  // them.
  if (w[0] == "fit") return fitAreas(w, std::cout, log);
  if (w[0] == "grid") return gridAreas(w, std::cout, log);
  if (w[0] == "local") return localMaps(mm, w, log);
  if (w[0] == "map") {
    MapJob job;
    return parseMapJob(w, job, log) && buildMap(mm, job, log);
  }
  log << "unknown command " << w[0] << "\n";
  return false;
}

// A failed command is logged and counted in mm.failures, and the plan goes on with the next line.
// The result is true when no command failed; a plan that cannot be opened gives false without
// being counted.
bool runPlan(Mapmaker& mm, const std::string& path, std::ostream& log) {
  std::ifstream in(path);
  if (!in) {
    log << "cannot open plan " << path << "\n";
    return false;
  }
  std::string line, pending;
  int number = 0;
  bool ok = true;
  while (std::getline(in, line)) {
    ++number;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    // A line ending in a backslash continues on the next.
    if (!line.empty() && line.back() == '\\') {
      // The blank keeps the words on either side apart. Comments are recognised after the joining,
      // so a comment line ending in a backslash takes the next line with it.
      pending += line.substr(0, line.size() - 1) + " ";
      continue;
    }
    pending += line;
    auto words = splitWords(pending);
    // Cleared before the command runs, so a failure leaves nothing behind for the next one.
    pending.clear();
    if (!runCommand(mm, words, log)) {
      // For a continued command this is the number of its last line.
      log << path << ":" << number << ": command failed\n";
      ++mm.failures;
      ok = false;
    }
  }
  return ok;
}

// Writes the lists in the order they were first started. It belongs after the last map command, as
// entries added later would not reach the files. One list that cannot be written does not hold up
// the others, but makes the result false.
bool writeLists(Mapmaker& mm, std::ostream& log) {
  bool ok = true;
  for (const auto& name : mm.listOrder) {
    const MapList& list = mm.lists[name];
    std::string error;
    if (!writeTextFile(resolve(mm, name), mapListText(list.header, list.entries), error)) {
      log << error << "\n";
      ok = false;
      continue;
    }
    log << name << ": " << list.entries.size() << " maps\n";
  }
  return ok;
}
