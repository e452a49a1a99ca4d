#pragma once
// State owned by the df subsystem (composed into Station); its procedures are in
// direction_finding.h.
//
// Calls stations/ (the own record), map/ (the signal plot draws its stations), tnc/ (the auxiliary
// port) and weather/ (the status-line read-out field). Called by core/ (the main loop reads the DF
// unit), ui/ (INPUTS), stations/ (the hourly time-out of a temporary bearing) and map/ (the redraw
// draws the signal plot).

#include <string>

struct DfState {
  float magneticVariation = 0;  // whole degrees, west negative
  float ownGroundLevel = 0;     // feet above sea level
  int circlePlot = 0;           // 2 while the DF-strength plot draws, 3 after it (power-height-gain: ui.phgCircles)
  bool dopplerDf = false;       // the DF unit on the auxiliary port is a Doppler set (300 baud)
  double beamHeadingTime = 0;   // clock when a temporary typed bearing was entered; 0 = none pending
};
