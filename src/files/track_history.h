#pragma once
// The track history: every committed change of a station's position or comment is kept in the
// track memory (lists.trackHistory, slots 1..trackCount), and the full memory is written to
// "HSTS\TKddhhmm.HST", one position record a line, before it starts over from the present
// positions of all stations.
//
// Invariants: trackCount stays within 0..trackSaveAt, so the memory never runs past its rows; a
// point is never dropped while its history can still be written: when the file cannot be written
// the memory keeps its newest points and the next change tries again.

struct Station;

// Adds the position record of `station` as the newest track point, writing the history first when
// the memory is full.
void recordTrackPoint(Station& st, int station);
// Writes the track memory to its file (when logging is on, or once after files.forceLog is set) and
// starts it over from the present positions. Nothing when the memory is empty. True when it was
// written or logging is off; false when the file could not be written (the memory is kept).
bool writeTrackHistory(Station& st);
