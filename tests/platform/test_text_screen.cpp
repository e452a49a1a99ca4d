#include "platform_fixture.h"

namespace {

struct TextScreen : ::testing::Test {
  TempDir dir;
  Platform p{headlessOptions(dir.path)};
};

// The glyph of 'A' in the VGA console font, 8x14: rows 2-11 drawn, row 7 the cross bar.
TEST_F(TextScreen, CellsOf14PixelsHoldTheGlyphAndTheShadow) {
  ASSERT_EQ(p.cellHeight(), 14);
  p.printAt(3, 5, "AB", 14, 1);
  EXPECT_EQ(p.textRow(3), "    AB" + std::string(74, ' '));
  int x = 4 * 8, y = 2 * 14;
  EXPECT_EQ(picture(p, x, y, x + 7, y + 13),
            "11111111\n"
            "11111111\n"
            "111E1111\n"
            "11EEE111\n"
            "1EE1EE11\n"
            "EE111EE1\n"
            "EE111EE1\n"
            "EEEEEEE1\n"
            "EE111EE1\n"
            "EE111EE1\n"
            "EE111EE1\n"
            "EE111EE1\n"
            "11111111\n"
            "11111111\n");
  EXPECT_EQ(p.point(x, y - 1), 0);  // the row above is untouched
  EXPECT_EQ(p.cursorRow(), 3);
  EXPECT_EQ(p.cursorCol(), 7);
}

TEST_F(TextScreen, FortyThreeRowsUseTheEightPixelFont) {
  ASSERT_TRUE(p.setTextRows(43));
  ASSERT_EQ(p.cellHeight(), 8);
  p.printAt(43, 79, "XYZ", 15);  // clipped at column 80
  EXPECT_EQ(p.textRow(43).substr(76), "  XY");
  // The 8x8 degree sign: a small ring in the top rows of its cell.
  p.printAt(1, 1, "\xf8", 15);
  EXPECT_EQ(picture(p, 0, 0, 7, 7),
            "..FFF...\n"
            ".FF.FF..\n"
            ".FF.FF..\n"
            "..FFF...\n"
            "........\n"
            "........\n"
            "........\n"
            "........\n");
  // Row 43 lies in pixel lines 336..343; the glyph's pixels are within them.
  int lit = 0;
  for (int y = 336; y <= 343; ++y)
    for (int x = 78 * 8; x < 80 * 8; ++x) lit += p.point(x, y) == 15;
  EXPECT_GT(lit, 8);
  EXPECT_FALSE(p.setMode(640, 200, 16) && p.setTextRows(43));
}

TEST_F(TextScreen, TransparentBackgroundKeepsThePixelsBehind) {
  p.fillBox(0, 0, 15, 13, 2);
  p.printAt(1, 1, "-", 15, -1);
  EXPECT_EQ(p.point(0, 0), 2);
  EXPECT_EQ(p.textRow(1)[0], '-');
  // A filled box over whole cells blanks them in the shadow.
  p.fillBox(0, 0, 639, 13, 0);
  EXPECT_EQ(p.textRow(1), std::string(80, ' '));
}

TEST_F(TextScreen, PrintWrapsAndScrollsAtTheBottom) {
  p.setColour(15, 0);
  p.locate(24, 1);
  p.print("first", true);
  p.print("second");
  EXPECT_EQ(p.cursorRow(), 25);
  p.print("", true);  // past the last row: everything moves up one row
  EXPECT_EQ(p.textRow(23).substr(0, 5), "first");
  EXPECT_EQ(p.textRow(24).substr(0, 6), "second");
  EXPECT_EQ(p.textRow(25), std::string(80, ' '));
  EXPECT_EQ(p.point(0, 24 * 14 + 5), 0);
  p.locate(10, 79);
  p.print("abc");
  EXPECT_EQ(p.textRow(10).substr(78), "ab");
  EXPECT_EQ(p.textRow(11)[0], 'c');
}

TEST_F(TextScreen, VisibleTextIsThePageShown) {
  p.printAt(1, 1, "page zero", 15);
  p.setPages(1, 0);
  p.printAt(1, 1, "page one", 15);
  EXPECT_EQ(p.visibleText().substr(0, 9), "page zero");
  std::filesystem::path out = dir.path / "screen.txt";
  ASSERT_TRUE(p.writeText(out.string()));
  std::string text = slurp(out);
  EXPECT_EQ(text.size(), 25u * 81u);
  EXPECT_EQ(text.substr(0, 9), "page zero");
  std::filesystem::path png = dir.path / "screen.png";
  ASSERT_TRUE(p.writePng(png.string()));
  EXPECT_EQ(slurp(png).substr(1, 3), "PNG");
}

}  // namespace

// Text and drawing land on the page in the order they were made, however the cells are kept
// until their pixels are needed: a line over a printed cell shows over it, a cell printed again
// covers the line, a see-through glyph adds to what is there, and a scroll carries the pixels.
TEST_F(TextScreen, TextAndDrawingKeepTheirOrder) {
  p.printAt(2, 1, "B", 14, 1);
  std::string freshB = picture(p, 0, 14, 7, 27);
  p.printAt(1, 1, "A", 14, 1);
  p.line(0, 5, 7, 5, 4);
  EXPECT_EQ(picture(p, 0, 5, 7, 5), "44444444\n");
  p.printAt(1, 1, "B", 14, 1);
  EXPECT_EQ(picture(p, 0, 0, 7, 13), freshB);
  p.printAt(1, 1, "A", 14, 1);
  p.printAt(1, 1, "_", 2, -1);  // the underscore over the A
  std::string both = picture(p, 0, 0, 7, 13);
  EXPECT_NE(both.find('E'), std::string::npos);
  EXPECT_NE(both.find('2'), std::string::npos);
  p.printAt(25, 1, "B", 14, 1);
  p.locate(25, 2);
  p.print("", true);  // scrolls: the B of row 25 moves to row 24
  EXPECT_EQ(picture(p, 0, 23 * 14, 7, 24 * 14 - 1), freshB);
  p.printAt(3, 1, "A", 14, 1);
  p.clearScreen();
  EXPECT_EQ(p.point(3, 2 * 14 + 5), 0);
  p.printAt(1, 1, "A", 14, 1);
  EXPECT_EQ(p.pagePixels(0)[4 * 640 + 2], 14);  // a pixel of the A's left stroke
}

// Lines across a row of cells, some waiting to be drawn and some drawn, cells printed again over
// them, and a tall cell height: the page comes out as when every cell is drawn as it is printed.
TEST(TextScreenLines, WaitingCellsTakeLinesAsDrawnCellsDo) {
  for (int rows : {25, 43, 18}) {
    TempDir dirA, dirB;
    Platform lazy(headlessOptions(dirA.path)), eager(headlessOptions(dirB.path));
    std::string text;
    for (int c = 0; c < 80; ++c) text += static_cast<char>('!' + (c * 7) % 90);
    auto both = [&](auto step) {
      step(lazy);
      step(eager);
      eager.pagePixels(0);  // draws every waiting cell now
    };
    both([&](Platform& p) { p.setTextRows(rows); });
    int h = lazy.cellHeight();
    both([&](Platform& p) { p.printAt(2, 1, text, 14, 1); });
    both([&](Platform& p) { p.drawPrintedText(13 * 8, h, 21 * 8 - 1, 2 * h - 1); });  // cells 14-21 drawn
    both([&](Platform& p) { p.printAt(2, 30, "waiting", 11, 4); });
    both([&](Platform& p) { p.line(3, h, 601, h, 12); });                  // the row's top, ends part-way into cells
    both([&](Platform& p) { p.line(0, 2 * h - 1, 639, 2 * h - 1, 10); });  // its bottom, whole cells
    both([&](Platform& p) { p.printAt(2, 40, "again", 15, 2); });          // covers the lines there
    both([&](Platform& p) { p.line(0, h + 3, 639, h + 3, 9); });
    EXPECT_EQ(picture(lazy, 0, h - 1, 639, 2 * h), picture(eager, 0, h - 1, 639, 2 * h)) << rows << " rows";
  }
}

// Row boxes and lines over waiting cells, in every order they meet: sides over text, text
// printed again over a side, boxes of another colour over the first, lines across the sides,
// more lines on a row than it keeps, both pages and a scroll. Each step is made on a platform
// that keeps its cells waiting and on one that draws them after every step; both pages come out
// the same.
TEST(TextScreenLines, BoxesOverWaitingCellsDrawAsOverDrawnCells) {
  for (int rows : {25, 43}) {
    TempDir dirA, dirB;
    Platform lazy(headlessOptions(dirA.path)), eager(headlessOptions(dirB.path));
    auto both = [&](auto step) {
      step(lazy);
      step(eager);
      eager.pagePixels(0);
      eager.pagePixels(1);
    };
    both([&](Platform& p) { p.setTextRows(rows); });
    const int h = lazy.cellHeight(), last = rows;
    std::string text;
    for (int c = 0; c < 80; ++c) text += static_cast<char>('#' + (c * 11) % 88);
    auto rowBox = [h](Platform& p, int row, int colour) { p.box(0, (row - 1) * h, 639, row * h - 1, colour); };
    both([&](Platform& p) { p.printAt(3, 1, text, 14, 1); });
    both([&](Platform& p) { rowBox(p, 3, 12); });
    both([&](Platform& p) { rowBox(p, 3, 10); });                         // the later box wins
    both([&](Platform& p) { p.printAt(3, 1, "ab", 15, 4); });             // covers the left side there
    both([&](Platform& p) { p.line(0, 2 * h + 3, 639, 2 * h + 3, 9); });  // across both sides
    both([&](Platform& p) { p.box(3, 2 * h + 1, 637, 4 * h - 2, 13); });  // part-way into cells, two rows
    both([&](Platform& p) { p.printAt(4, 70, "tail", 11, 0); });
    both([&](Platform& p) { p.box(0, 3 * h, 5, 4 * h - 1, 3, 0xF0F0); });  // a dashed box draws the cells first
    for (int i = 0; i < 20; ++i) {  // more lines than a row keeps, between prints of a few cells
      both([&](Platform& p) { p.printAt(5, 1 + i * 3, "xy", 2 + i % 13, 0); });
      both([&](Platform& p) { p.box(i * 16, 4 * h + i % 5, i * 16 + 9 + i, 5 * h - 1 - i % 3, 1 + i % 15); });
    }
    both([&](Platform& p) { p.setPages(1, 0); });
    both([&](Platform& p) { p.printAt(3, 1, text, 6, 2); });
    both([&](Platform& p) { rowBox(p, 3, 5); });
    both([&](Platform& p) { p.setPages(0, 0); });
    both([&](Platform& p) { p.printAt(3, 5, "page", 7, 1); });
    both([&](Platform& p) { p.printAt(last, 1, text, 14, 1); });
    both([&](Platform& p) { p.box(0, (last - 1) * h, 639, last * h - 2, 11); });  // the bottom row's box
    both([&](Platform& p) {
      p.locate(last, 80);
      p.print("", true);  // scrolls the boxed row up
    });
    both([&](Platform& p) { p.printAt(last, 1, text.substr(0, 40), 10, 1); });
    both([&](Platform& p) { p.box(0, (last - 1) * h, 639, last * h - 2, 12); });
    for (int page : {0, 1}) {
      both([&](Platform& p) { p.setPages(page, page); });
      EXPECT_TRUE(lazy.pagePixels(page) == eager.pagePixels(page)) << rows << " rows, page " << page;
      EXPECT_EQ(picture(lazy, 0, 0, 639, 6 * h), picture(eager, 0, 0, 639, 6 * h)) << rows << " rows, page " << page;
      EXPECT_EQ(picture(lazy, 0, (last - 2) * h, 639, last * h - 1),
                picture(eager, 0, (last - 2) * h, 639, last * h - 1))
          << rows << " rows, page " << page;
    }
  }
}

// A solid box is its four sides as lines.
TEST(TextScreenLines, SolidBoxIsItsFourSides) {
  TempDir dirA, dirB;
  Platform boxed(headlessOptions(dirA.path)), lined(headlessOptions(dirB.path));
  boxed.box(600, 300, 10, 20, 12);
  lined.line(10, 20, 600, 20, 12);
  lined.line(600, 20, 600, 300, 12);
  lined.line(600, 300, 10, 300, 12);
  lined.line(10, 300, 10, 20, 12);
  boxed.box(5, 5, 9, 6, 3);  // two rows, no side between them
  lined.line(5, 5, 9, 5, 3);
  lined.line(5, 6, 9, 6, 3);
  EXPECT_EQ(boxed.pagePixels(0), lined.pagePixels(0));
}

// Opaque cells are drawn from glyphs painted once per pair of colours, a few pairs kept at a
// time: runs of cells across the middle of a row, in more pairs than are kept, drawn a part at a
// time, after a change of cell height and back, come out as each glyph drawn over its background.
TEST(TextScreenCells, OpaqueCellsInManyColoursDrawAsTheirGlyphOverTheBackground) {
  TempDir dirA, dirB;
  Platform opaque(headlessOptions(dirA.path)), over(headlessOptions(dirB.path));
  auto both = [&](auto step) {
    step(opaque);
    step(over);
  };
  std::string text;
  for (int c = 0; c < 80; ++c) text += static_cast<char>(' ' + (c * 13) % 224);
  for (auto [height, rows] : {std::pair{350, 25}, {350, 43}, {200, 25}, {350, 25}}) {
    both([&](Platform& p) {
      p.setMode(640, height, 16);
      p.setTextRows(rows);
    });
    const int h = opaque.cellHeight();
    auto cell = [&](int row, int col, const std::string& part, int fg, int bg) {
      opaque.printAt(row, col, part, fg, bg);
      over.fillBox((col - 1) * 8, (row - 1) * h, std::min(col - 1 + static_cast<int>(part.size()), 80) * 8 - 1,
                   row * h - 1, bg);
      over.printAt(row, col, part, fg, -1);
    };
    // One glyph in eight pairs, the first pair again beside a ninth: drawn side by side.
    for (int k = 0; k < 10; ++k) cell(2, 1 + k, "W", k == 9 ? 15 : 1 + k % 8, k == 9 ? 9 : 0);
    for (int i = 0; i < 24; ++i) {
      int row = 1 + i % rows, col = 1 + (i * 29) % 75, length = 1 + (i * 7) % 17;  // some runs cross column 64
      int fg = (i * 5 + 1) % 16, bg = (i * 3) % 16;
      cell(row, col, text.substr((i * 11) % 60, length), fg, bg);
      if (i % 5 == 4) opaque.drawPrintedText(0, (row - 1) * h, 60 * 8, row * h - 1);  // a part of the row
    }
    EXPECT_TRUE(opaque.pagePixels(0) == over.pagePixels(0)) << rows << " rows of " << height;
  }
}
