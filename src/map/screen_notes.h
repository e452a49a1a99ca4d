#pragma once
// Notes the redraw puts over the map: the first-run hint while the own position is unentered and
// the altitude scale of the perspective view.

#include <string>

struct Station;

void showFirstRunHint(Station& st);
void drawAltitudeScale(Station& st);
// A whole number right-aligned in 7 characters with thousands separators ("###,###").
std::string thousandsText(double value);
