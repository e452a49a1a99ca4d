#pragma once
// The dialogue with the TNC itself: setting it up for the station, handing it to the operator, and
// giving it back with the operator's own settings when the program ends.
//
// Invariants: after initTnc and after tncTerminal (unless it was left with Alt-X) the TNC is in
// converse mode, which the transmit side relies on. Every command is its text followed by CR alone.
// The command files in SYSTEM\ are the operator's: their lines are relayed, never interpreted.

#include <string_view>

struct Station;

// (Re)initialises the TNC: command mode, the init file's lines, UNPROTO, MYCALL, the band, MYALIAS,
// then converse mode. A missing init file is reported and the rest is still sent.
void initTnc(Station& st);
// Hands the TNC to the operator. `which` is "T" (the TNC) or "G" (the shared-port GPS); `banner`
// is "Entering CMD: mode...", "Entering HSP: mode..." or a TNC line beginning "*** CONN" (a station
// connected to us). Returns when Esc is typed, after the inactivity limit, or on Alt-X.
void tncTerminal(Station& st, std::string_view which, std::string_view banner);
// The quit command: asks, and on Q restores the TNC with SYSTEM\RESTORE.TNC and ends the program
// (throws EndProgram with tncRestored set). Any other key returns to the station.
void restoreTncAndQuit(Station& st);
// The quit's TNC restore and BAKS\BACKUP.BK without its questions and without waiting (the program
// is already ending: the window was closed or SIGINT/SIGTERM arrived, and nobody is there to answer).
void quitStation(Station& st);
