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
