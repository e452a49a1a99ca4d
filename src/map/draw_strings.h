#pragma once
// Draw strings: the turtle language in which symbols, the small glyphs inside them and a few map
// marks are written. A string moves the pen of MapState over the drawing page and draws lines.
//
//   u d l r e f g h n   move up, down, left, right and diagonally by n pixels (1 when absent)
//   m x,y               to (x, y); with a sign on x (m+5,-10) relative, by (x, y)
//   b / n               prefixes: move without drawing / draw, then return to the start
//   c n                 pen colour n
//   ta n                turn angle n degrees: later letter moves and relative m moves are turned
//                       counter-clockwise on the screen; it stays in force until set again
//
// Letters may be in either case. Characters that are not commands are skipped, so no string can
// stop the interpreter. The pen keeps its place, colour and angle for the next string; the other
// drawing helpers below leave it where the graphics operation ended.

#include <string_view>

struct Station;

void drawString(Station& st, std::string_view text);

// A point set in `colour`: the pen stands on it and draws in that colour.
void penPoint(Station& st, int x, int y, int colour);
// The pen stands at (x, y) after another graphics operation (a circle's centre, a line's end).
void penMoveTo(Station& st, double x, double y);

// Watches the pen while a drawing is kept to be put down again elsewhere (a symbol's stamp): such
// a drawing is the same wherever it is put only when every place the strings take the pen rounds
// to its pixel the same way there and lies within `reach` of (cx, cy), where the drawing is kept
// from (`steady`: no place within a hair of a half pixel, none beyond, no absolute move), and when
// the pen is not left where a turned move took it (`turnedLast`), since a turned place differs in
// its last bits from one spot to another.
struct PenWatch {
  bool on = false;
  bool steady = true;
  bool turnedLast = false;
  int lines = 0;  // lines the strings drew
  double cx = 0, cy = 0, reach = 0;
};
PenWatch& penWatch();
