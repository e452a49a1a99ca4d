// Reading places and choosing map labels.
#include "mapmaker/labels.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <sstream>

namespace {

std::vector<std::string> splitCsv(const std::string& line) {
  std::vector<std::string> fields(1);
  bool quoted = false;
  for (size_t i = 0; i < line.size(); ++i) {
    char c = line[i];
    if (quoted) {
      if (c == '"' && i + 1 < line.size() && line[i + 1] == '"') {
        fields.back() += '"';
        ++i;
      } else if (c == '"') {
        quoted = false;
      } else {
        fields.back() += c;
      }
    } else if (c == '"') {
      quoted = true;
    } else if (c == ',') {
      fields.emplace_back();
    } else if (c != '\r' && c != '\n') {
      fields.back() += c;
    }
  }
  return fields;
}

bool toNumber(const std::string& text, double& out) {
  std::istringstream in(text);
  in >> out;
  return !in.fail();
}

// Labels are boxes in screen pixels at one scale: the text ends just left of its point, one text
// row high, and a little room is kept around it.
struct LabelBox {
  double left, right, top, bottom;
};

LabelBox boxAt(const MapFrame& f, const MapLabel& label, double scale) {
  double pixelsPerDegree = 10000.0 / scale;
  FramePoint p = toFrame(f, {label.lat, label.lon});
  double x = p.x / 60.0 * pixelsPerDegree * 1.371429;  // nautical miles east are degrees * cos
  double y = -p.y / 60.0 * pixelsPerDegree;
  double width = 8.0 * static_cast<double>(label.text.size());
  return {x - width - 6, x + 6, y - 8, y + 8};
}

bool overlaps(const LabelBox& a, const LabelBox& b) {
  return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
}

// The same place often comes from two lists with slightly different positions.
bool nameAlreadyNear(const MapFrame& f, const std::vector<MapLabel>& chosen, const MapLabel& label) {
  FramePoint p = toFrame(f, {label.lat, label.lon});
  double near = std::max(2.0, f.range / 20);
  for (const auto& other : chosen) {
    if (other.text != label.text) continue;
    FramePoint q = toFrame(f, {other.lat, other.lon});
    if (std::hypot(p.x - q.x, p.y - q.y) < near) return true;
  }
  return false;
}

double rank(const Place& p) {
  double weight = p.capital == 1 ? 20 : p.capital == 2 ? 2 : 1;
  return (p.population + 1) * weight;
}

}  // namespace

std::vector<Place> readPlacesCsv(const std::string& path, std::string& error, int& skipped) {
  std::vector<Place> places;
  skipped = 0;
  std::ifstream in(path);
  if (!in) {
    error = "cannot open " + path;
    return places;
  }
  std::string line;
  bool first = true;
  while (std::getline(in, line)) {
    auto f = splitCsv(line);
    bool isFirst = first;
    first = false;
    Place p;
    double lon;
    if (f.size() < 3 || !toNumber(f[1], p.lat) || !toNumber(f[2], lon)) {
      if (!isFirst && !line.empty()) ++skipped;
      continue;
    }
    if (std::fabs(p.lat) > 90 || std::fabs(lon) > 360 || f[0].empty()) {
      ++skipped;
      continue;
    }
    p.name = f[0];
    p.lon = wrapDegrees(-lon);
    if (f.size() > 3) toNumber(f[3], p.population);
    double capital = 0;
    if (f.size() > 4 && toNumber(f[4], capital)) p.capital = static_cast<int>(capital);
    places.push_back(p);
  }
  return places;
}

std::string labelText(const std::string& name) {
  static const std::pair<const char*, const char*> shortForms[] = {
      {"Saint ", "St "}, {"Sainte ", "Ste "},  {"Fort ", "Ft "},   {"Mount ", "Mt "},     {"North ", "N "},
      {"South ", "S "},  {"East ", "E "},      {"West ", "W "},    {"Port ", "Pt "},      {"Township", "Twp"},
      {" City", " Cy"},  {" Heights", " Hts"}, {" Beach", " Bch"}, {" Springs", " Spgs"}, {" Spring", " Spg"},
      {" North", " N"},  {" South", " S"},     {" East", " E"},    {" West", " W"}};
  std::string text;
  for (char c : name)
    if (c != ',' && static_cast<unsigned char>(c) >= 32 && static_cast<unsigned char>(c) < 127) text += c;
  for (const auto& [longForm, shortForm] : shortForms) {
    if (text.size() <= labelTextWidth) break;
    size_t at = text.find(longForm);
    if (at != std::string::npos) text.replace(at, std::string(longForm).size(), shortForm);
  }
  if (text.size() > labelTextWidth) text.resize(labelTextWidth);
  while (!text.empty() && text.back() == ' ') text.pop_back();
  return text;
}

std::vector<MapLabel> chooseLabels(const MapFrame& frame, const std::vector<Place>& places, const LabelChoice& choice) {
  std::vector<const Place*> candidates;
  for (const auto& p : places) {
    if (!insideBox(frame, toFrame(frame, {p.lat, p.lon}))) continue;
    if (p.population > 0 && p.population < choice.minPopulation && p.capital == 0) continue;
    candidates.push_back(&p);
  }
  std::stable_sort(candidates.begin(), candidates.end(),
                   [](const Place* a, const Place* b) { return rank(*a) > rank(*b); });
  std::vector<double> scales;
  for (double s = choice.topScale; s >= choice.bottomScale * 0.999; s /= 2) scales.push_back(s);
  std::vector<MapLabel> chosen;
  for (const Place* p : candidates) {
    if (static_cast<int>(chosen.size()) >= choice.maxLabels) break;
    // The station projects a label by its longitude's plain difference from the view centre, so
    // a place across the date line is written on the map centre's side of it (beyond 180).
    double lon = frame.centreLon + wrapDegrees(p->lon - frame.centreLon);
    MapLabel label{labelText(p->name), p->lat, lon, 0};
    if (label.text.empty() || nameAlreadyNear(frame, chosen, label)) continue;
    for (double s : scales) {
      if (p->population <= 0 && p->capital == 0 && s > unknownSizeTopScale) continue;
      // Two labels are both shown at every scale up to the smaller of their largest scales, and
      // they are closest together on screen at that scale.
      bool clear = true;
      for (const auto& other : chosen) {
        double shared = std::min(s, other.maxScale);
        if (overlaps(boxAt(frame, label, shared), boxAt(frame, other, shared))) {
          clear = false;
          break;
        }
      }
      if (clear) {
        label.maxScale = s;
        break;
      }
    }
    if (label.maxScale > 0) chosen.push_back(label);
  }
  return chosen;
}
