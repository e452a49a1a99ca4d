#pragma once
// The other position encodings: the compressed position carried in the destination, the grid
// square in brackets, the AMTOR "TARN DE" line and weather-station data sent as a packet. Each is
// turned into the ordinary report text so the rest of decoding sees one layout.

#include <string>
#include <string_view>

struct Station;

// Rewrites decode.line (compressed frame, destination characters `dest6`) as a time-stamped report.
void decodeCompressed(Station& st, std::string_view dest6);

struct GridPosition {
  std::string position;  // "/" DDMM.mmN "/" DDDMM.mmW with the imprecise decimals blank; empty when invalid
  int precision = 0;     // 128 for a 4-character square, 8 for a 6-character one
  std::string symbol;    // "q" (4), "?" (6) or "c" (invalid)
};
// A 4- or 6-character Maidenhead square; `callsign10` spreads stations that report the same square.
GridPosition parseGridSquare(Station& st, std::string_view square, std::string_view callsign10);

// Rewrites a "TARN DE" line in decode.line into a monitored frame.
void convertTarnDe(Station& st);
// Weather-station data sent as a packet by a known weather station.
void remoteWeather(Station& st);
