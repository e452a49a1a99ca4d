// The symbol set: the chart of every symbol against its reference image, and the drawings whose
// details matter to a person reading the map.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "map/map_fixture.h"
#include "map/symbols.h"

namespace {

const std::string chartFixture = std::string(TARN_FIXTURES) + "/symbols/chart.pgm";

// The drawing page as a greyscale image of palette indices (maxval 15).
std::string pagePgm(const Platform& p) {
  // The header is 14 bytes and each pixel follows as one byte, so byte 654 of the image is the
  // first pixel of the second row (654 - 14 = 640). This turns the chart test's "first difference
  // at byte" into a place on the page.
  std::string out = "P5\n640 350\n15\n";
  const std::vector<uint8_t>& px = p.pagePixels(p.drawPage());
  out.append(px.begin(), px.end());
  return out;
}

// A file that cannot be opened gives an empty string, because the iterators then meet at once. The
// chart test relies on this to report a missing reference as a size mismatch.
std::string readFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Both corners are included, so (0, 0) to (639, 349) covers the whole page of 224000 pixels.
int countColour(const MapFixture& f, int colour, int x1, int y1, int x2, int y2) {
  int n = 0;
  for (int y = y1; y <= y2; ++y)
    for (int x = x1; x <= x2; ++x) n += f.at(x, y) == colour;
  return n;
}

// Lit means any colour but 0, found by subtracting the pixels of colour 0 from the whole page. A
// symbol drawn in two colours is therefore counted in full.
int countLit(const MapFixture& f) { return 640 * 350 - countColour(f, 0, 0, 0, 639, 349); }

}  // namespace

// The chart draws every symbol once; it is compared pixel for pixel with the reference image,
// which is rewritten only when TARN_REGENERATE_SYMBOLS is set.
TEST(SymbolChart, MatchesTheReferenceImage) {
  MapFixture f;
  drawSymbolChart(f.st);
  std::string now = pagePgm(f.platform);
  // The run that rewrites the image ends as skipped, not passed, since comparing the new image
  // with itself would prove nothing.
  if (std::getenv("TARN_REGENERATE_SYMBOLS")) {
    std::ofstream(chartFixture, std::ios::binary) << now;
    GTEST_SKIP() << "reference image rewritten";
  }
  std::string reference = readFile(chartFixture);
  // This has to stop the test on a mismatch, because the loop below indexes the reference by the
  // length of the new image.
  ASSERT_EQ(reference.size(), now.size()) << "missing or wrong-sized " << chartFixture;
  int differing = 0, firstAt = -1;
  for (size_t i = 0; i < now.size(); ++i) {
    if (now[i] == reference[i]) continue;
    ++differing;
    if (firstAt < 0) firstAt = static_cast<int>(i);
  }
  EXPECT_EQ(differing, 0) << "first difference at byte " << firstAt;
  EXPECT_NE(f.row(1).find("ASCII ORDER OF"), std::string::npos);
}

namespace {

struct Bounds {
  // The box starts inside out, so the first lit pixel sets all four sides. On a blank page it
  // stays that way, and width() gives -1 - 9999 + 1 = -9999.
  int x1 = 9999, y1 = 9999, x2 = -1, y2 = -1;
  int width() const { return x2 - x1 + 1; }
  int height() const { return y2 - y1 + 1; }
};

Bounds litBounds(const MapFixture& f) {
  Bounds b;
  for (int y = 0; y < 350; ++y)
    for (int x = 0; x < 640; ++x) {
      if (f.at(x, y) == 0) continue;
      b.x1 = std::min(b.x1, x), b.y1 = std::min(b.y1, y), b.x2 = std::max(b.x2, x), b.y2 = std::max(b.y2, y);
    }
  return b;
}

}  // namespace

// No symbol's fill may escape its outline: each one alone lights a small part of the page.
TEST(DrawSymbol, EverySymbolStaysWithinItsIcon) {
  for (int code = 33; code <= 125; ++code) {
    // A fresh page for every code keeps the lit count to one symbol alone.
    MapFixture f;
    f.st.map.view.scale = 1024;  // the scale-dependent symbols draw too
    std::string s(1, static_cast<char>(code));
    DrawSymbol(f.st, s, 0, 0, 320, 175, 14, 0);
    int lit = countLit(f);
    EXPECT_GE(lit, 1) << s;
    // The limit of 4000 is under two percent of the 224000 pixels, which a fill leaking through an
    // outline would soon pass.
    EXPECT_LT(lit, 4000) << "symbol " << s << " spilled over the page";
    // The turn angle belongs to the pen, which outlives the call. If a symbol left it set,
    // whatever is drawn next with that pen would start out turned.
    EXPECT_EQ(f.st.map.pen.turnAngle, 0) << s;
  }
}

TEST(DrawSymbol, LettersAndDigitsAreBoldBlackOnTheirShape) {
  struct Case {
    const char* symbol;
    int x1, y1, x2, y2;  // the shape's extent around (100, 100)
  };
  for (Case c : {Case{"A", 95, 96, 105, 104}, Case{"7", 96, 96, 105, 103}}) {
    MapFixture f;
    DrawSymbol(f.st, c.symbol, 0, 0, 100, 100, 12, 0);
    int red = countColour(f, 12, c.x1, c.y1, c.x2, c.y2);
    // Colour 0 is also the empty page, so black is counted two columns and one row inside the
    // extent. For "7" that is x 98 to 103 and y 97 to 102, 36 pixels.
    int black = countColour(f, 0, c.x1 + 2, c.y1 + 1, c.x2 - 2, c.y2 - 1);
    EXPECT_GT(red, 25) << c.symbol;
    EXPECT_GE(black, 8) << c.symbol << ": the glyph is written in black, twice";
    // The count over the whole page equals the count inside the extent only when no red lies
    // outside it.
    EXPECT_EQ(countColour(f, 12, 0, 0, 639, 349), red) << c.symbol << ": nothing outside the shape";
  }
  // The digit box is exactly its corners.
  MapFixture f;
  DrawSymbol(f.st, "7", 0, 0, 100, 100, 12, 0);
  EXPECT_EQ(f.at(96, 96), 12);
  EXPECT_EQ(f.at(105, 103), 12);
  EXPECT_EQ(f.at(95, 96), 0);
  EXPECT_EQ(f.at(106, 103), 0);
}

TEST(DrawSymbol, AircraftTurnsByItsCourse) {
  auto drawn = [](float course) {
    auto f = std::make_unique<MapFixture>();
    DrawSymbol(f->st, "'", course, 0, 320, 175, 15, 0);
    return f;
  };
  auto north = drawn(0), east = drawn(90), beyond = drawn(400);
  Bounds n = litBounds(*north), e = litBounds(*east);
  // A symbol as wide as it is high would make the quarter-turn checks below pass without any turn,
  // so the two sizes must differ first.
  EXPECT_NE(n.width(), n.height());
  // A quarter turn swaps width and height, with one pixel allowed for rounding.
  EXPECT_NEAR(e.width(), n.height(), 1) << "turned a quarter";
  EXPECT_NEAR(e.height(), n.width(), 1);
  // Turned clockwise: what stood above the centre now stands right of it.
  EXPECT_EQ(n.y1<175 - (n.y2 - 175), e.x2 - 320> 320 - e.x1);
  EXPECT_EQ(beyond->platform.pagePixels(0), north->platform.pagePixels(0)) << "a course of 400 is not turned";
  EXPECT_EQ(east->st.map.pen.turnAngle, 0);
}

TEST(DrawSymbol, AreaObjectShapeAndColourFromTheColourDigits) {
  // The two numbers give the far corner as row, then column: 80 and 120 with the symbol at (100,
  // 100) make a box from (100, 80) to (120, 100). The last digit of the colour picks the shape, 4
  // for the box and 1 for the line, and the tens digit the colour drawn.
  MapFixture box;
  DrawSymbol(box.st, "l", 80, 120, 100, 100, 44, 0);
  for (auto [x, y] : {std::pair{120, 80}, {100, 100}, {110, 80}, {120, 90}, {100, 90}}) EXPECT_EQ(box.at(x, y), 4);
  EXPECT_EQ(box.at(110, 90), 0) << "an outline, not filled";

  MapFixture line;
  DrawSymbol(line.st, "l", 80, 120, 100, 100, 41, 0);
  EXPECT_EQ(line.at(110, 90), 4);
  EXPECT_EQ(line.at(120, 80), 4);
  // This pixel and the next lie on the edges of the box above, so finding them empty shows that
  // just the diagonal was drawn.
  EXPECT_EQ(line.at(110, 80), 0);
  EXPECT_EQ(line.at(120, 90), 0);

  MapFixture corridor;
  DrawSymbol(corridor.st, "l", 100, 200, 100, 100, 41, 10);
  // Dashed edges either side, 10 / 1.219 pixels off the segment.
  EXPECT_GT(countColour(corridor, 4, 100, 91, 200, 93), 30);
  // 10 / 1.219 is about 8.2, which puts the edges near rows 92 and 108. Three rows are searched to
  // allow for rounding, and 30 pixels out of a length of 101 leave room for the gaps between
  // dashes.
  EXPECT_GT(countColour(corridor, 4, 100, 107, 200, 109), 30);
  EXPECT_EQ(countColour(corridor, 4, 100, 94, 200, 99), 0);
}

TEST(DrawSymbol, ScaleDependentAndUndrawnSymbolsShowTheCentrePixel) {
  struct Case {
    const char* symbol;
    float scale;
    bool onlyCentre;
  };
  // The pairs for one symbol sit on both sides of its limit: "i" appears in full at 16 but not at
  // 8, while "m" goes the other way, in full at 32 but not at 64.
  for (Case c : {Case{"i", 8, true}, Case{"i", 16, false}, Case{"|", 256, true}, Case{"~", 256, true},
                 Case{"?", 4, true}, Case{"?", 8, false}, Case{"m", 64, true}, Case{"m", 32, false}}) {
    MapFixture f;
    f.st.map.view.scale = c.scale;
    DrawSymbol(f.st, c.symbol, 0, 0, 300, 150, 13, 0);
    EXPECT_EQ(f.at(300, 150), 13) << c.symbol;
    EXPECT_EQ(countLit(f) == 1, c.onlyCentre) << c.symbol << " at scale " << c.scale;
  }
}

TEST(DrawSymbol, AnyBytesAndNumbersDrawWithoutHarm) {
  // All the calls share one fixture, so any state a bad value leaves behind is met by the next
  // symbol.
  MapFixture f;
  const float numbers[] = {0, -1, 1e9f, -1e9f, 360, -720, 99999, 1e30f};
  for (int code = 0; code < 256; ++code) {
    for (float n : numbers) {
      std::string s(1, static_cast<char>(code));
      // The position moves with the number too: 1e9 puts x at 1320, off the right of the page, and
      // 1e30 is far beyond what an int holds.
      DrawSymbol(f.st, s, n, -n, 320 + n / 1e6f, 175, code, n / 1e7f);
      DrawSymbol(f.st, s, n, n, -5000, 9000, -code, 0);
    }
  }
  DrawSymbol(f.st, "", 0, 0, 10, 10, 3, 0);
  // An empty symbol still lights its centre pixel, which also shows that drawing works after all
  // the odd input above.
  EXPECT_EQ(f.at(10, 10), 3);
  EXPECT_EQ(f.st.errors.traceText, "Finished Draw Symbol");
}

TEST(SymbolClasses, ShowJustMatchesMobilesWeatherAndSingleSymbols) {
  struct Case {
    const char* symbol;
    const char* filter;
    bool matches;
  };
  for (Case c : {Case{">", "DoM", true}, Case{"^", "DoM", true}, Case{"'", "DoM", true}, Case{"$", "DoM", false},
                 Case{"_", "DoW", true}, Case{"W", "DoW", true}, Case{"$", "DoW", true}, Case{"^", "DoW", false},
                 Case{"\x17", "DoW", true}, Case{"-", "DoM", false}, Case{"-", "-", true}, Case{"-", "#", false},
                 Case{"", "DoM", false}}) {
    EXPECT_EQ(matchesShowJust(c.symbol, c.filter), c.matches) << c.symbol << " " << c.filter;
  }
}

TEST(SymbolClasses, DefaultSymbolBySsid) {
  MapFixture f;
  EXPECT_EQ(symbolBySsid(f.st, 9), ">");
  EXPECT_EQ(symbolBySsid(f.st, 7), "'");
  EXPECT_EQ(symbolBySsid(f.st, 15), "v");
  EXPECT_EQ(symbolBySsid(f.st, 0), "/");
  // Three characters leave nothing at position 9, so the lookup has to check the length before it
  // reads.
  f.st.decode.symbolBySsid = "abc";
  EXPECT_EQ(symbolBySsid(f.st, 9), "/") << "a short table gives the plain dot";
}

// The menus, answered by the key script: each path through the levels and what an unmatched
// reply leaves.
TEST(SymbolPicker, EveryLevelYieldsItsSymbol) {
  struct Case {
    const char* keys;
    const char* start;
    const char* result;
  };
  // A reply that matches nothing leaves the starting symbol, at the first level ("Q" keeps k) and
  // at the second ("BZ" keeps x). Enter inside a menu gives that menu's own default instead, "."
  // under M and "W" under W.
  for (Case c :
       {Case{"D", "x", "\\"}, Case{"F", "x", ":"}, Case{"L", "x", "L"}, Case{"BH", "x", "h"}, Case{"BZ", "x", "x"},
        Case{"SI", "", "i"}, Case{"O7", "", "7"}, Case{"OA", "", "l"}, Case{"M{Enter}", "", "."}, Case{"MK", "", "b"},
        Case{"MVC", "", ">"}, Case{"MVLE", "", "E"}, Case{"PT", "", "}"}, Case{"W{Enter}", "", "W"},
        Case{"WR", "", "\""}, Case{"W$", "", "$"}, Case{"WSN", "", "t"}, Case{"Q", "k", "k"}}) {
    MapFixture f(false, c.keys);
    std::string symbol = c.start;
    pickSymbol(f.st, symbol);
    EXPECT_EQ(symbol, c.result) << c.keys;
  }
}
