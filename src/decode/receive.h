#pragma once
// Received-line classification: the echo of each line, the header analysis of a monitored frame
// and the dispatch of a TARN packet to its decoder.

#include <string_view>

struct Station;

// Monitor lines longer than this are echoed but not decoded.
constexpr int maxDecodedLine = 128;

// The header check of a monitored frame in decode.line: sets decode.callsign10, sourceEnd,
// infoStart, destPrefix, dataType and packetClass (0 when the frame is not a TARN packet).
void headerAnalysis(Station& st);
// The bottom-row echo: `text` at column `col` of the last row (cleared first when col > 2).
void showBottomLine(Station& st, int col, std::string_view text);
// On the VIEW screen, frames the newest line in the colour that tells what was made of it.
void frameViewLine(Station& st, int colour);
// The own packet heard back through a digipeater: notes the time (and congratulates in space mode).
void ownPacketDigipeated(Station& st);
