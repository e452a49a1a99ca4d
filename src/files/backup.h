#pragma once
// Backup files: the station's working state (map view, station tables, messages, bulletins, the
// mail ring and the heard counts) as plain text in "BAKS", written on request and on quit and read
// back to replace the tables ("Load") or add to them ("Append").
//
// A backup is a text file of lines "<tag>,<content>", tags in the order c l (each with its header
// d) s t p a r h b.
// Invariants:
// - a backup is written whole through Platform::writeLines (a temporary file renamed into place),
//   so a crash or a full disk leaves the previous backup as it was;
// - reading never trusts the file: whatever it holds (truncated, binary, overlong records) the
//   tables keep their capacities, every stored record its table's width, and the own records 0
//   stay as they were;
// - a save never changes the tables.

#include <string>
#include <vector>

struct Station;

// `name` placed in `directory` ("BAKS", "HSTS", "LOGS") unless it has a drive (":" as its second
// character) or begins with "\" or "..".
std::string completeBackupName(const std::string& name, const std::string& directory);
// The name the reload prompt's answer stands for, before its directory: "B" is BACKUP.BK, up to 4
// digits a VHF frequency file "FREQ" + digits (up to 6 digits "HF" + digits with `hfBand`), and
// ".BK" is added to a name without a "." from its second character on.
std::string reloadFileName(const std::string& answer, bool hfBand);
// The name the save prompt's answer stands for, before its directory: the default when the answer
// is empty, and ".BK" added to a name without a "." from its third character on.
std::string saveFileName(const std::string& answer, const std::string& defaultName);

// The directory listing of a DOS pattern ("BAKS\*.*") printed at the text cursor, five names a row.
void printFileListing(Station& st, const std::string& pattern);

// The lines of a backup of the station, in file order.
std::vector<std::string> backupLines(const Station& st);
// Reads the lines of a backup into the tables; `mode` "L" replaces them, "A" adds to them.
void readBackupFile(Station& st, const std::vector<std::string>& lines, const std::string& mode);

// The save dialogue and writing, with `defaultName` offered (also the quit's "BACKUP.BK"). True
// when a backup file was written.
bool writeBackupFile(Station& st, const std::string& defaultName);
// The quit's BAKS\BACKUP.BK written at once, without the save dialogue (the window closed, or a
// signal): nothing may wait then. True when it was written.
bool writeQuitBackup(Station& st);
// FILE "Save": the frequency file last loaded, else "BK" + clockStamp + ".BK", offered to
// writeBackupFile.
void saveBackup(Station& st);
// FILE "Load" (mode "L") and "Append" (mode "A"): the listing of "BAKS", the reload prompt, then
// reloadBackup.
void loadBackup(Station& st, const std::string& mode);
// Reads the backup `name` (before its directory) into the tables and shows the latest list. False
// when the file could not be opened (reported by the recovery routine, the tables unchanged).
bool reloadBackup(Station& st, const std::string& name, const std::string& mode);
// Start-up with /B: BAKS\BACKUP.BK replaces the tables. False when it could not be opened.
bool restoreBackup(Station& st);
