#pragma once
// The TNC port (channel 1) and the auxiliary port (channel 2): opening them at start-up, the
// primitives the rest of the program reads and writes them through, and the terminal onto the
// auxiliary port. A closed port (null) has nothing waiting and swallows writes.

#include <string>
#include <string_view>

struct Station;

// Opens the ports the configuration names; a port that cannot be opened is reported on the status
// line and standard error and stays closed, and the station runs on without it.
void openPorts(Station& st);
// Port trouble as the operator sees it: the status-line notice (drawn by the countdown line) and
// one line on standard error. `what` is "not opened" or "lost", `reason` plain words.
void reportPortTrouble(Station& st, const std::string& portName, const std::string& binding, const std::string& what,
                       const std::string& reason);
// A port that opened (at start, or again after it could not): the event, and its notice cleared.
void reportPortOpened(Station& st, const std::string& portName, const std::string& binding);
// Every main-loop pass: a port that was lost or came back since the last look is reported; a
// TNC port that did not open is tried again (5 s, then twice as long each time, up to a minute);
// a TNC link made again (opened late, reconnected, replugged) gets the TNC set up again.
void watchPorts(Station& st);
// Every housekeeping pass: frames or lines the TNC link dropped as unreadable, and heard lines lost
// because more came during a dialogue than are kept, are reported with their count on standard error.
void noteDroppedFrames(Station& st);
// The TNC is set up again when its link was made again since it was last set up.
void setUpRemadeTnc(Station& st);
// The TNC port is configured but its link is not there (not opened yet, or lost): what is due to
// be sent waits.
bool tncLinkDown(Station& st);
// After a command-mode dialogue with the TNC: a TNC that stops or starts answering is reported once.
void noteTncAnswer(Station& st, bool answered);
void auxTerminal(Station& st);
// "COM1:".."COM4:" (any letter case, colon optional) as 1..4, anything else 0.
int comPortNumber(std::string_view name);
// The modem-control register address of COM1..COM4 (1020, 764, 1004, 748), 0 for no port.
int modemControlAddress(int comNumber);

// Port primitives; a closed port has nothing waiting and swallows writes.
int tncWaiting(Station& st);
std::string tncRead(Station& st, int maxBytes);
void tncReadInto(Station& st, std::string& to, int maxBytes);  // the same bytes, appended to `to`
void tncWrite(Station& st, std::string_view bytes);
void tncSendLine(Station& st, std::string_view line);  // the line followed by CR
// The next line the TNC printed, up to CR (which is dropped), with the control characters before
// it (a STX excepted) dropped; after `timeout` seconds without a CR, what has come so far. Bytes
// read past the CR wait in LoopState::rxPartial for the next call.
std::string readTncLine(Station& st, double timeout);
// The same line, into `line` (whatever it held is replaced).
void readTncLineInto(Station& st, double timeout, std::string& line);
// The TNC port's modem-control register (bit 0 DTR, bit 1 RTS); 0 while the port is closed.
int tncModemControl(Station& st);
void setTncModemControl(Station& st, int value);
int auxWaiting(Station& st);
std::string auxRead(Station& st, int maxBytes);
// Up to CR (which is dropped); waits at most 1 s for the CR and then gives what has come.
std::string auxReadLine(Station& st);
void auxWrite(Station& st, std::string_view bytes);
