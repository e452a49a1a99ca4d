#pragma once
// State owned by the auxiliary subsystem (composed into Station): the Morse announcer (morse.h)
// and the telemetry page (telemetry.h).
//
// Calls core/ (the screen helpers). Called by decode/ (grid squares, new beacons and DX spots in
// Morse; a telemetry sample refreshes the page) and ui/ (the CW commands and Alt-T).

#include <string>

struct AuxiliaryState {
  bool cwEnabled = false;  // Morse announcements
  float cwSpeed = 15;      // words per minute
};
