#pragma once
// The decoder of received monitor lines.

#include <string>

struct Station;

// Decodes one line the TNC printed: fills decode.decodedRecord and decode.commitNow, may leave
// loop.pendingLine, and sets lists.currentStation to the station it updated.
void DoRcvPkt(Station& st, const std::string& line);
