#pragma once
// The border display of the maps in the list (MAPcmds Brdrs and Hrchry) and the centre crosses of
// the maps whose size is near the view's, drawn on every redraw.

struct Station;

void drawMapBorders(Station& st);
// F3 and F4: smaller or larger maps in the border display (minShownRange halved or doubled).
void showSmallerBorders(Station& st);
void showLargerBorders(Station& st);
// Space and a change of screen: the border display and its hierarchy off.
void endBorderDisplay(Station& st);
