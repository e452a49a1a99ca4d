#pragma once
// The decoder of received monitor lines: every line the TNC prints reaches DoRcvPkt, which echoes
// it, classifies it, checks the monitor header of a frame and hands the information field of a
// TARN packet to the decoder of its kind (receive.h, positions.h, objects.h, messages.h,
// queries.h, encodings.h).
//
// Invariants: decoding never throws and never reads outside a line, whatever bytes it holds; the
// station tables change only through stations/list_maintenance.h, except for the column patches of
// the latest, header and heard-count records the decoder owns; a position goes to the position
// list only through the main loop's commit of decode.decodedRecord (always 80 characters).

#include <string>

struct Station;

// Decodes one line the TNC printed: fills decode.decodedRecord and decode.commitNow, may leave
// loop.pendingLine, and sets lists.currentStation to the station it updated.
void DoRcvPkt(Station& st, const std::string& line);
