#pragma once
// The map cursor: a small circle put with exclusive-or over the map, and its read-out of range,
// latitude and longitude in the top-left corner.

#include <string>

struct Station;

// Draws the 9x7 cursor circle at the top-left corner of the drawing page, keeps it as the sprite
// and clears the corner again.
void captureCursorSprite(Station& st);
// Moves the cursor sprite to the cursor position, refreshes the read-out when no key came in the
// last 0.15 s (else leaves cursorPending set) and returns the position "DDMM.mmN/DDDMM.mmW".
std::string PlotCur(Station& st);
// The three read-out rows (or the help legend while it is shown), boxed in light red.
void showCursorReadout(Station& st);
// The read-out's range text: the scale in nautical miles, or in kilometres with metricUnits.
std::string readoutRange(const Station& st);
// The cursor position text "DDMM.mmN/DDDMM.mmW".
std::string cursorPositionText(const Station& st);
// Esc on the map: the cursor back on the view centre.
void cursorToCentre(Station& st);

// The cursor keys and the mouse: on the list screens ("LS..." and "POSITS") the cursor bar moves
// one row in the direction of dy and pages the list when it leaves the page; elsewhere, while the
// help legend is shown, the legend scrolls by 3 rows; otherwise the cursor moves by dx, dy units of
// yPixelsPerDegree (positive dx east, positive dy south) and is plotted again.
void moveCursor(Station& st, float dxUnits, float dyUnits);
// Asks for a latitude and a longitude on the prompt line, starting from `position`
// ("DDMM.mmN/DDDMM.mmW"), until the answer has the right form; returns the 18-character result.
std::string enterPosition(Station& st, std::string position);
// The accepted form of a typed position: 18 characters and a longitude below 200 degrees.
bool positionFormatAccepted(const std::string& position);
// Applies typed answers to a position text (empty answers keep the old halves).
std::string applyPositionAnswers(std::string position, const std::string& latitude, const std::string& longitude);
