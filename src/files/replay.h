#pragma once
// Replay: the track memory, a track history, the "p," records of a backup, a beacon log or a raw
// NMEA capture drawn on the map one record after another, at a pace the operator sets, following
// one callsign ("AUTOTRACK") or showing all.
//
// Invariants: nothing a file holds can stop a replay early or make it draw outside the map: a
// line that is not text (control bytes, a line longer than any record) is skipped and counted, a
// record without a usable position is shown on the bottom row but not drawn. While a replay runs
// the main loop does not (arriving lines wait in the port's buffer).

#include <string>
#include <string_view>

struct Station;

enum class ReplayKind { Memory, TrackHistory, Backup, BeaconLog, NmeaCapture };

// What one line of a replayed file gives.
struct ReplayLine {
  enum What { Record, End, Damaged } what = End;
  std::string record;  // the position record (or line) to show
};

// Reads one line of a file of `kind`: a history or log line is the record as it stands; a backup
// ends at its first line that is not a "p," record; a raw NMEA line (the sentence alone, or after
// the 10-character callsign of an NMEA log) with a GGA, RMC or VTG sentence is turned into a record
// stamped with the station's receivedStamp: the callsign (or 10 blanks), the stamp, the time field,
// the position, "/", course/speed (empty for GGA) and the sentence as read. A sentence without a
// usable position or course, and any other sentence, is replayed as it stands.
ReplayLine readReplayLine(Station& st, ReplayKind kind, std::string_view line);
// Whether a record holds a position the map can draw (latitude and longitude in record form and on
// the earth, not the never-placed 0000.00N/00000.00W).
bool hasReplayPosition(std::string_view record);

// The file a typed answer names: ".HST" added when it has no "." from its second character on;
// "...BK" a backup in BAKS, "...LOG" a beacon log in LOGS, "...DOS" a raw NMEA capture (a relative
// name from the top of the station directory), anything else a track history in HSTS.
struct ReplayFileName {
  ReplayKind kind = ReplayKind::TrackHistory;
  std::string path;
};
ReplayFileName replayFileName(const std::string& answer);

// How a replay went.
struct ReplaySummary {
  int records = 0;           // records taken
  int drawn = 0;             // records of the followed callsigns drawn on the map
  int damaged = 0;           // lines skipped as damaged
  int firstDamagedLine = 0;  // 1-based line of the first of them
  int lastLine = 0;          // the line (or memory slot) taken last
  bool stopped = false;      // ended by "Q"
};

// FILE "Replay": the page about replay files, the listing of HSTS, the file prompt, then the replay.
ReplaySummary replayFile(Station& st);
// OPERATIONS "ReplayTrks": the track memory from slot 1.
ReplaySummary replayMemory(Station& st);
