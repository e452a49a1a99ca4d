#pragma once
// The FEATURES menu, the note of the features switched off, and the on-screen help legend that
// takes the place of the cursor read-out while it is shown.

#include <string>

struct Station;

// What the caller does after the FEATURES menu.
enum FeaturesResult {
  featuresNothing = 0,
  featuresRedrawMap = 1,
  featuresReplotStations = 2,
  featuresRedrawLabels = 3
};

// Asks "FEATURES: ..." on the bottom row and toggles the switch named by the reply.
int featuresMenu(Station& st);
// Toggles the switch of one reply letter ("A", "B", ...) and returns the FeaturesResult.
int applyFeatureReply(Station& st, const std::string& reply);
// Row 1, column 18: " Features OFF = " and the letters of the switches that are off.
void showFeaturesOff(Station& st);
// The three legend rows from legendRow (wrapping past either end) at rows 1-3, boxed in light red.
void showHelpLegend(Station& st);
