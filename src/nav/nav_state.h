#pragma once
// State owned by the nav subsystem (composed into Station). No procedures yet, so it calls
// nothing and nothing calls it.

#include <string>

struct NavState {
  float surveyedLatitude = 0;   // own position as last entered by hand, north positive
  float surveyedLongitude = 0;  // west positive
  bool nmeaLogOn = false;
  bool positionCheckOn = false;
  bool timeSyncPending = false;
  bool dgpsRelay = false;
  bool arnavMode = false;
  bool ggaMode = false;
  bool fixTaken = false;     // a position fix was taken in this read of the receiver
  bool courseTaken = false;  // the course and speed of the fix were taken too
};
