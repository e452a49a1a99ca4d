#pragma once
// State owned by the nav subsystem (composed into Station): the GPS modes, the flags of the GPS
// cycle, the surveyed-position check and the NMEA log.
//
// The nav folder turns NMEA sentences and ARNAV data into station reports (nmea_input.h, arnav.h),
// keeps the NMEA log (nmea_log.h) and writes positions out for other programs (nmea_output.h).
//
// Invariants: the parser never stores a position itself; it leaves a report line in the main
// loop's hand-over (loop.pendingReport, decode.commitNow) and only the altitude sentences patch a
// record directly. A GPS cycle starts when fixTaken and courseTaken are cleared.
//
// Calls stations/ (a station's record is found or added; positions as degrees) and tnc/ (the
// ports: the shared line handed back to the TNC, the moving-map output).
// Called by core/ (the GPS read of the main loop, the street-map file), decode/ (GPS sentences and
// ARNAV data received), stations/ (the commit and the station commands feed the outputs), ui/ (the
// NMEA log switch, the moving-map output on Enter) and files/ (a backup closes the NMEA log).

#include <string>

struct NavState {
  float surveyedLatitude = 0;   // own position as last entered by hand, north positive
  float surveyedLongitude = 0;  // west positive
  bool nmeaLogOn = false;
  std::string nmeaLogName;  // "logs\NMEAhhmm.dd" while the log is open
  bool positionCheckOn = false;
  bool timeSyncPending = false;
  bool dgpsRelay = false;
  bool arnavMode = false;
  bool ggaMode = false;
  bool fixTaken = false;     // a position fix was taken in this read of the receiver
  bool courseTaken = false;  // the course and speed of the fix were taken too
  float gpsErrorLat = 0;     // last measured error of the own GPS, degrees (surveyed - measured)
  float gpsErrorLon = 0;
  int errorDotLat = 0;  // where the error indicator dot was drawn last, in 0.00016-degree units
  int errorDotLon = 0;
};
