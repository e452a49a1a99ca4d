#pragma once
// The station's own transmissions: when the beacon, the own position report, the objects this
// station maintains, the outgoing messages and bulletins, the queries and the queued answers go to
// the TNC, and the text each one is.
//
// Invariants: every transmission is one line to the TNC in converse mode ended by CR; a command
// dialogue (the beacon's) returns the TNC to converse mode before the line is sent. Each kind keeps
// its own schedule of absolute seconds-since-midnight times whose period grows after each sending
// towards its maximum; a forced sending (keyboard.currentKey "X") goes out at once and leaves the
// period as it was. The schedules restart from midnight when the clock wraps.

#include <string_view>

struct Station;

// The check of the 5-second housekeeping pass (and of XMT A): restarts the schedules at midnight,
// then, when currentKey is "X" or transmitEnabled, runs the four senders; clears currentKey.
void transmitCheck(Station& st);
// Each sender does nothing unless its time has come or currentKey is "X".
void sendBeacon(Station& st);
void sendPosition(Station& st);
void sendObjects(Station& st);
// `mark` is column 18 of position record `row`: "+" an object uplinked from here, "_" one killed here.
void sendObject(Station& st, std::string_view mark, int row);
// `answer` "M" leaves the bulletins out, "U" sends only them, "" both.
void sendMessages(Station& st, std::string_view answer);
// One line to the TNC (and, with kamBothPorts, on the KAM's other port as well).
void sendLine(Station& st, std::string_view text);
// Sends and empties transmit.outgoingLines (the acknowledgements and rejections the decoder
// queued); they wait while no TNC port is open.
void sendQueuedLines(Station& st);
// " Sending to TNC " on the status field, a short tone, and the warnings about the UNPROTO path.
void announceSend(Station& st);
// The query waiting in decode.queryText, while transmit.queryRepeats is above 0 (once a pass).
void sendPendingQuery(Station& st);
// Tells the operator when the last own packet was not heard back through a digipeater.
void checkMissingDigipeat(Station& st);
// Alt-B: asks for a new beacon text, stores it in the own latest record and sends it at the next check.
void enterBeaconText(Station& st);
// The beacon text on the two bottom rows, boxed in light green.
void showBeaconText(Station& st);
// After the grid-square mode was toggled: the own records' report headers become "@" + the cursor's
// locator + "]" (on) or the report time stamp again (off).
void setGridSquareHeader(Station& st);
