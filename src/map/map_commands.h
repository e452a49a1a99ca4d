#pragma once
// MAPcmds: "Altmap Brdrs Features Hrchry Lock Overlay Plots Save Which".

#include <string>

struct Station;

// Carries out one answer of the MAPcmds menu (the key dispatcher asks the question) ("A", "B", "F", "H", "L", "O", "S",
// "W"). "P" (PLOTS) is the key dispatcher's menu: returns false for it and for any answer that is not a map command.
bool mapCommand(Station& st, const std::string& reply);
// Altmap (overlay false) and Overlay (true): the previous candidate map instead of the chosen one.
void alternateMap(Station& st, bool overlay);
// Lock: map choice frozen on the slot drawn last, or automatic again.
void toggleMapLock(Station& st);
// Which: row 1, column 54, the name of the map being drawn.
void showWhichMap(Station& st);
