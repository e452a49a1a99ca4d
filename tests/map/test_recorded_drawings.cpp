// Symbols and station plots drawn over a table of cases (symbol, scale, colour, tint, course,
// place on the page, what lies under them, the screen mode; record kinds, plot modes, dead
// reckoning, perspective, range circles; one symbol drawn many times on one page as settings
// change) must give the very pixels, text cells and pen they gave
// when their fingerprints were recorded in tests/fixtures/symbols/drawings.txt. The file is
// rewritten only when TARN_REGENERATE_DRAWINGS is set.

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "core/text.h"
#include "map/map_fixture.h"
#include "map/plotting.h"
#include "map/symbols.h"
#include "stations/position_text.h"

namespace {

const std::string drawingsFixture = std::string(TARN_FIXTURES) + "/symbols/drawings.txt";

struct Fingerprint {
  uint64_t h = 1469598103934665603ULL;
  void add(const void* data, size_t n) {
    const auto* b = static_cast<const uint8_t*>(data);
    for (size_t i = 0; i < n; ++i) h = (h ^ b[i]) * 1099511628211ULL;
  }
  void add(double v) { add(&v, sizeof v); }
  void add(int v) { add(&v, sizeof v); }
};

// The drawing page, its text cells and the draw-string pen.
std::string fingerprint(const MapFixture& f) {
  Fingerprint fp;
  const std::vector<uint8_t>& px = f.platform.pagePixels(f.platform.drawPage());
  fp.add(px.data(), px.size());
  for (int r = 1; r <= f.platform.textRows(); ++r) {
    std::string row = f.row(r);
    fp.add(row.data(), row.size());
  }
  const Pen& pen = f.st.map.pen;
  fp.add(pen.x), fp.add(pen.y), fp.add(pen.colour), fp.add(pen.turnAngle);
  std::ostringstream out;
  out << std::hex << fp.h;
  return out.str();
}

// Lines of every colour, a ring and a row of printed text around (x, y): the fills of an icon
// stop at what is already there.
void busyBackground(MapFixture& f, int x, int y, int ringColour) {
  Platform& p = f.platform;
  for (int c = 0; c < 16; ++c) {
    p.line(x - 40 + 5 * c, y - 30, x - 20 + 3 * c, y + 30, c);
    p.line(x - 30, y - 24 + 3 * c, x + 30, y - 20 + 3 * c, 15 - c, c % 3 ? -1 : 0xAAAA);
  }
  p.circle(x + 3, y - 2, 9, ringColour);
  int row = y / p.cellHeight() + 1;
  p.printAt(row, x / 8 - 2, "TEXT UNDER", 11, 1);
}

struct IconCase {
  float scale;
  int colour;
  bool tint;
  float course;
  float x, y;
  bool busy;
  int mode;  // 0 the 640x350 16-colour screen, 1 640x200 16 colours, 2 640x200 two colours
};

const IconCase iconCases[] = {
    {16, 14, false, 0, 320, 175, false, 0},       {1024, 8, true, 45, 320.4f, 175.6f, true, 0},
    {2, 12, false, 270, 3, 4, false, 0},          {128, 15, true, 359, 636, 346, true, 0},
    {64, 9, false, 90, 320, 100, true, 1},        {8, 12, false, 200, 200, 60, true, 2},
    {4096, 6, false, 180, 50.5f, 320.5f, true, 0}};

std::string runIcon(const IconCase& c, int code, float speed, float width) {
  MapFixture f(c.mode != 0);
  if (c.mode == 2) f.platform.setMode(640, 200, 2);
  f.st.map.view.scale = c.scale;
  f.st.map.features.tint = c.tint;
  if (c.busy) busyBackground(f, static_cast<int>(c.x), static_cast<int>(c.y), c.colour & 15);
  DrawSymbol(f.st, std::string(1, static_cast<char>(code)), c.course, speed, c.x, c.y, c.colour, width);
  return fingerprint(f);
}

// One symbol drawn again and again on one page as the settings change between the drawings: on
// a clean page, over other drawings and waiting text, at another scale, colour and tint, with the
// pen left turned or coloured by what came before, at the page's edge, on cells it covers whole,
// and after the screen mode changes. Whatever a drawing keeps for the next one must not show.
std::string runSymbolSequence(int code, bool cga) {
  MapFixture f(cga);
  Station& st = f.st;
  Platform& p = f.platform;
  std::string symbol(1, static_cast<char>(code));
  auto draw = [&](float x, float y, int colour, float course = 0) {
    DrawSymbol(st, symbol, course, 0, x, y, colour, 0);
  };
  int ch = p.cellHeight();
  st.map.view.scale = 16;
  draw(320, 3 * ch, 14);
  draw(200, 5 * ch + 3, 14);
  draw(203.4f, 9 * ch - 2, 14, 30);
  busyBackground(f, 450, 10 * ch, 14);
  draw(450, 10 * ch, 14);
  busyBackground(f, 120, 10 * ch, 12);
  draw(120, 10 * ch, 14);
  p.printAt(4, 60, "WAITING TEXT", 10, 1);
  draw(500, 3 * ch + ch / 2, 14);
  p.printAt(5, 10, "COVERED CELLS", 11, 1);
  p.drawPrintedText(0, 4 * ch, 639, 5 * ch - 1);
  draw(108, 4 * ch + 4, 14);
  st.map.view.scale = 1024;
  draw(320, 12 * ch, 14);
  st.map.view.scale = 2;
  draw(380, 12 * ch, 9);
  st.map.features.tint = true;
  draw(440, 12 * ch, 9);
  st.map.features.tint = false;
  st.map.pen.turnAngle = 30;
  draw(260, 15 * ch, 9);
  st.map.pen.turnAngle = 0;
  st.map.pen.colour = 5;
  draw(560, 15 * ch, 9);
  draw(2, 3, 9);
  draw(637, 2 * ch - 1, 9, 200);
  draw(320, p.height() - 3, 9);
  if (cga) {
    p.setMode(640, 350, 16);
    p.setTextRows(25);
  } else {
    p.setMode(640, 200, 2);
  }
  draw(320, 100, 9);
  draw(100, 60, 3);
  draw(560, 150, 14, 90);
  return fingerprint(f);
}

// One symbol drawn wholly off the page, then partly: nothing of it shows but what crosses the
// edge, and the pen is left where drawing it leaves it.
std::string runOffPage(int code) {
  MapFixture f;
  std::string symbol(1, static_cast<char>(code));
  f.st.map.view.scale = 16;
  const float places[][2] = {{-200, 50}, {900, 120}, {320, -150}, {-70, -90}, {700, 600}, {-30, 100}, {660, 340}};
  std::string prints;
  for (const auto& at : places) {
    DrawSymbol(f.st, symbol, 45, 0, at[0], at[1], 12, 0);
    prints += fingerprint(f);
  }
  return prints;
}

// Records of every kind over a map at 38.5N 76.5W: cars with course vectors, objects, weather
// stations, DF bearings, area objects, mileposts, old reports and WIDE digipeaters.
std::string plotRecord(int i) {
  const char symbols[] = ">-_'\\lk#/W^mO@{";
  char symbol = symbols[i % 15];
  PositionText p = formatPosition(38.3f + (i % 9) * 0.05f, 76.2f + (i / 9) * 0.07f);
  std::string motion = zeroPad((i * 37) % 360 + 1, 3) + "/" + zeroPad(i % 60, 3);
  std::string comment = " mobile station";
  if (symbol == '\\') comment = "/" + zeroPad((i * 53) % 360 + 1, 3) + "/" + zeroPad(i % 9 + 1, 3);
  if (symbol == 'l') motion = zeroPad(100 * (i % 10) + 12, 3) + "/" + zeroPad(100 * (i % 4) + 25, 3);
  if (symbol == 'l' && i % 2) comment = "{030}";
  if (symbol == 'm') comment = "{MP" + std::to_string(i) + "}";
  if (i % 11 == 3) motion = "PHG" + zeroPad(5000 + i * 7, 4).substr(0, 4);
  if (i % 13 == 5) comment = " via WIDE";
  std::string kind = i % 7 == 0 ? "*" : (i % 5 == 0 ? "_" : "@");
  std::string reportTime = i % 6 == 0 ? "******" : "20" + zeroPad(10 + i % 14, 2) + zeroPad(i % 60, 2);
  std::string received = "20" + zeroPad(10 + i % 5, 2) + "30";
  return padTo(padTo("K" + std::to_string(i) + "ABC", 9) + " " + received + " " + kind + reportTime + "/" + p.latitude +
                   "/" + p.longitude + std::string(1, symbol) + motion + comment,
               80);
}

struct PlotCase {
  float scale;
  bool perspective;
  bool deadReckoning;
  bool phgCircles;
  int circlePlot;
  bool trails;  // each record also drawn as its old state, then its new one, erasing the last vector
};

const PlotCase plotCases[] = {{32, false, true, false, 0, true},  {8, false, false, true, 0, false},
                              {128, true, true, false, 0, false}, {16, false, true, false, 2, false},
                              {64, false, false, false, 3, true}, {0.25f, false, true, false, 0, false},
                              {4096, false, true, true, 0, true}};

std::string runPlot(const PlotCase& c) {
  MapFixture f;
  Station& st = f.st;
  st.map.view.centreLat = 38.5f;
  st.map.view.centreLon = 76.5f;
  st.map.view.scale = c.scale;
  st.map.view.perspective = c.perspective;
  updateViewFactors(st);
  st.time.clockStamp = "201432";
  st.settings.deadReckoning = c.deadReckoning;
  st.ui.phgCircles = c.phgCircles;
  st.df.circlePlot = c.circlePlot;
  st.screen.screenCode = ScreenCode::MAP;
  StationTables& t = st.lists;
  for (int i = 0; i <= maxStations; ++i) t.positionList[i] = plotRecord(i);
  t.positionCount = maxStations;
  t.specialMark[4] = 1;
  plotAllStations(st);
  if (c.trails) {
    for (int i = 1; i <= t.positionCount; ++i) {
      DrwUnit(st, 0, t.positionList[i], t.specialMark[i], "", i % 10, 2);
      DrwUnit(st, i % 3 ? 0 : 1, t.positionList[i], t.specialMark[i], "", i % 10, 1);
    }
  }
  return fingerprint(f);
}

// Every case by name with its fingerprint now.
std::map<std::string, std::string> drawingsNow() {
  std::map<std::string, std::string> now;
  for (size_t v = 0; v < std::size(iconCases); ++v) {
    for (int code = 32; code <= 126; ++code) {
      if (code == 'l') continue;
      now["icon " + std::to_string(v) + " " + std::to_string(code)] = runIcon(iconCases[v], code, 0, 0);
    }
    // Area objects: every shape in two colours, with and without a corridor.
    for (int shape = 0; shape <= 9; ++shape) {
      for (int colour : {10, 140}) {
        IconCase c = iconCases[v];
        c.colour = colour + shape;
        std::string name = "area " + std::to_string(v) + " " + std::to_string(c.colour);
        now[name] = runIcon(c, 'l', c.x + 37, 0);
        c.course = c.y - 23;
        now[name + " corridor"] = runIcon(c, 'l', c.x + 41, 6);
      }
    }
  }
  for (size_t i = 0; i < std::size(plotCases); ++i) now["plot " + std::to_string(i)] = runPlot(plotCases[i]);
  for (int code = 32; code <= 126; ++code) {
    if (code == 'l') continue;
    for (bool cga : {false, true})
      now["sequence " + std::to_string(cga) + " " + std::to_string(code)] = runSymbolSequence(code, cga);
  }
  for (int code = 32; code <= 126; ++code) {
    if (code != 'l') now["off page " + std::to_string(code)] = runOffPage(code);
  }
  return now;
}

}  // namespace

TEST(RecordedDrawings, SymbolsAndPlotsDrawAsRecorded) {
  std::map<std::string, std::string> now = drawingsNow();
  if (std::getenv("TARN_REGENERATE_DRAWINGS")) {
    std::ofstream out(drawingsFixture);
    for (const auto& [name, print] : now) out << name << "=" << print << "\n";
    GTEST_SKIP() << "fingerprints rewritten";
  }
  std::map<std::string, std::string> recorded;
  std::ifstream in(drawingsFixture);
  for (std::string line; std::getline(in, line);) {
    size_t eq = line.find('=');
    if (eq != std::string::npos) recorded[line.substr(0, eq)] = line.substr(eq + 1);
  }
  ASSERT_EQ(recorded.size(), now.size()) << "missing or stale " << drawingsFixture;
  int differing = 0;
  for (const auto& [name, print] : now) {
    if (recorded[name] == print) continue;
    if (++differing <= 20) ADD_FAILURE() << name << " draws differently";
  }
  EXPECT_EQ(differing, 0);
}
