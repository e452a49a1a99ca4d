#pragma once
// State owned by the files subsystem (composed into Station): backups, track histories, beacon
// logs, replay, the command shell and the help and text-file viewer.
//
// Calls stations/ (a restored backup shows the latest list; a replay follows a station with
// autotrack) and map/ (a replay draws on the map; the symbol chart and the help legend in the help
// screens). Called by core/ (the backup at start, the beacon log in housekeeping), ui/ (FILE,
// OPERATIONS and HELP), stations/ (every track point of a commit) and tnc/ (the backup written on
// quit).

#include <string>

struct FileState {
  std::string frequencyFileName;  // the FREQ or HF backup last loaded: the next save's default
  bool backupFailed = false;      // the last backup asked for could not be written
  // One-shot: the next track history or beacon log is written even with logging switched off.
  bool forceLog = false;
  // The last track history or beacon log could not be written (it is said once on standard error
  // until one is written again).
  bool historyFailed = false;
  bool beaconLogFailed = false;
};
