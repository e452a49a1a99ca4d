#pragma once
// Writing the station's track histories ("HSTS") and beacon logs ("LOGS"): the note on the status
// line, the directory made when a new station has none, and the report when a file cannot be
// written.
//
// Invariants: a file is written whole (a temporary renamed into place) or not at all, so the
// files already there stay as they were; records of a file written earlier under the same name
// (within the same minute) are kept in front of the new ones, so no record written is lost.

#include <string>
#include <vector>

struct Station;

struct LogFileKind {
  const char* directory;  // "HSTS", "LOGS"
  const char* note;       // " | TRACK-HISTORY=": shown on the status line with the name
  const char* what;       // "HST": how a failure is reported on the screen
  const char* event;      // "track history": and on standard error
};

inline constexpr LogFileKind trackHistoryFile{"HSTS", " | TRACK-HISTORY=", "HST", "track history"};
inline constexpr LogFileKind beaconLogFile{"LOGS", " | BEACON-LOG=", "LOG", "beacon log"};

// Writes `records` (trailing blanks removed) to `name` placed in the kind's directory; `failed`
// is the kind's failure mark (FileState). True when the file was written; otherwise the reason is
// on the alert row and, once per run of failures, on standard error.
bool writeLogFile(Station& st, const LogFileKind& kind, const std::string& name,
                  const std::vector<std::string>& records, bool& failed);
// The station's short beep after a file was written.
void fileBeep(Station& st);
