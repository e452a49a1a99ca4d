#pragma once
// The configuration file: every setting that survives a restart, one record per line (41 lines),
// read once at start-up and written whole on SAVE; and the questions that build a first
// configuration when there is none.
//
// Invariants: reading never fails half-way: a missing, short or damaged line leaves the settings
// it would have given at their defaults; every text read is cut to the width of its field. The file
// is written through a temporary name renamed into place, so a failed save leaves the old file.

#include <string>
#include <vector>

struct Station;

// Reads st.settings.configFileName. Answers false (with errors.errorCode 53 after the recovery
// routine reported the name) when the file is missing: the caller then asks the first questions.
bool loadConfig(Station& st);
// Asks for the extension, then writes the file and makes the current view the home view.
void saveConfig(Station& st);
void askConfigExtension(Station& st);
// The questions asked when no configuration exists.
void firstTimeQuestions(Station& st, const std::string& version);
// SETUP POSrate: the auxiliary-port refresh period and the GPS/WX/DF transmit period.
void askPeriods(Station& st);
// Asks `prompt` on the prompt row until the answer is empty (keep the zone) or a number of hours
// strictly between -12 and 12, which becomes st.identity.timeZone.
void askTimeZone(Station& st, const std::string& prompt);

// The 41 lines as saved, and the loader's reading of them (used by the fuzz target and tests).
std::vector<std::string> configLines(Station& st);
void applyConfigLines(Station& st, const std::vector<std::string>& lines);
