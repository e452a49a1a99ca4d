#pragma once
// State owned by the df subsystem (composed into Station).

#include <string>

struct DfState {
  float magneticVariation = 0;  // whole degrees, west negative
  float ownGroundLevel = 0;  // feet above sea level
  bool dopplerDf = false;  // the DF unit on the auxiliary port is a Doppler set (300 baud)
};
