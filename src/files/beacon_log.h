#pragma once
// The beacon log: the ALL list (every beacon and report heard, lists.allList 1..allCount) written
// to "LOGS\BLddhhmm.LOG" ("DXddhhmm.LOG" in DX mode), one record a line, before records that were
// never written scroll out of the list.
//
// Invariant: lists.beaconLogMark is the record that was second-to-last in the ALL list when a log
// was last written; the list's maintenance compares it with its oldest records to ask for the next.

struct Station;

// Writes the ALL list to its log (when logging is on, or once after files.forceLog is set). Nothing
// when the list is empty. False when the file could not be written.
bool writeBeaconLog(Station& st);
// The housekeeping pass: when the ALL list asked for it (lists.beaconLogDue), the log is written
// whatever the logging switch says.
void beaconLogCheck(Station& st);
