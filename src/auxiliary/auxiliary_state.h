#pragma once
// State owned by the auxiliary subsystem (composed into Station). No procedures yet, so it calls
// nothing and nothing calls it.

#include <string>

struct AuxiliaryState {
  bool cwEnabled = false;  // Morse announcements
  float cwSpeed = 15;      // words per minute
};
