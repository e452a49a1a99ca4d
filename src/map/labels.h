#pragma once
// Map labels: the texts of a map slot and the one routine that writes a text left of a point,
// which the border display and the station plotting use too.

#include <string>

struct Station;

// Writes `text` in text cells ending just left of pixel (x, y), `rowOffset` rows higher. A text
// beginning "$" carries a symbol: its second character is the symbol, its third the colour
// ("0"-"9", "A"-"F"); the symbol is drawn at (x, y) and the rest of the text written. A text that
// would begin in the cursor read-out's corner (rows 1-4, columns 1-16) is not written.
void drawLabel(Station& st, float x, float y, const std::string& text, int rowOffset);
// The labels of `slot` whose largest scale is at least the view's, when showLabels is on; a label
// that would overprint one written before it in this drawing is left out.
void drawMapLabels(Station& st, int slot);
// The colour of a "$" label's colour character.
int labelColour(char c);
