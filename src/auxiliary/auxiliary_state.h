#pragma once
// State owned by the auxiliary subsystem (composed into Station).

#include <string>

struct AuxiliaryState {
  bool cwEnabled = false;  // Morse announcements
  float cwSpeed = 15;      // words per minute
};
