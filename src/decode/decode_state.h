#pragma once
// State of the decoder: what it hands to the main loop for one received line, the values it
// derives from the line while decoding it, and the little it keeps between lines.
//
// Invariants: `line` is the working copy of the received line that decoders may rewrite;
// `lineLength` is its length after every rewrite; `infoStart`, `sourceEnd` are 1-based columns of
// that copy and are only read through core/text.h, so a value past the end reads as empty text.
//
// Calls stations/ (every report is committed to the lists), weather/ (weather reports, the weather
// alarm) and tnc/ (acknowledgements and query replies, the terminal).
// Called by core/ (the main loop hands it each line), map/ (grid squares for find) and tnc/ (the
// own bulletins).

#include <algorithm>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// The call-prefix positions of SYSTEM\dxcalls.dat (decode/dx.h), loaded on first use: parallel
// tables of 3-character prefixes (blank-padded) and whole degrees, north and west positive.
struct DxCallsTable {
  bool loaded = false;
  double failedAt = -1;  // clock time of the last failed load, -1 when none failed
  std::vector<std::string> prefixes;
  std::vector<int16_t> latitudes;
  std::vector<int16_t> longitudes;
};

// The first two characters of a frame's destination (fewer when it is shorter), kept by value:
// the line they were read from is rewritten while the frame is decoded.
struct DestinationPrefix {
  char chars[2] = {};
  size_t size = 0;
  void put(std::string_view text) {
    size = std::min<size_t>(text.size(), 2);
    std::copy_n(text.data(), size, chars);
  }
  void clear() { size = 0; }
  std::string_view view() const { return {chars, size}; }
};

struct DecodeState {
  std::string decodedRecord;  // the 80-character position record built from the line
  bool commitNow = false;     // decodedRecord is ready for the commit
  bool courseAdded = false;   // a pending GPS report got its course and is ready
  bool tarnPacket = false;    // the line was recognised as a TARN packet
  std::string lastEventTag = "Hrd:";
  std::string queryText = "?TARN?";
  bool junkFilter = false;      // drop frames carrying control characters
  bool dxFreqDisplay = false;   // DX mode: show spot frequencies on the controls line
  int dxSpotFilter = 0;         // 0 all spots, 1 HF only, 2 VHF only
  std::string dxUser = "xxxx";  // the call of the cluster's last user record until its location is read
  DxCallsTable dxCalls;

  // Default symbols of stations that send none, character n for SSID n (the map list and the
  // "!TARN1<" packet replace it).
  std::string symbolBySsid = "aBfbYX's>SOjRkv";
  double lastPingTime = -1000;  // clock of the last ping tones

  // Derived from the line being decoded.
  std::string line;              // the working copy (decoders rewrite it)
  int lineLength = 0;            // its length
  int sourceEnd = 0;             // column of the last source character
  int infoStart = 0;             // column of the ":" ending the header
  std::string callsign10;        // the key of the station the record is built for
  std::string senderCallsign10;  // the station that sent the frame (differs for objects)
  DestinationPrefix destPrefix;  // first two characters of the destination
  char dataType = 0;             // first character of the information field, 0 when it has none
  char tenthChar = 0;            // ":" message, "*" object, "_" killed object; 0 when there is none
  std::string path;              // destination and digipeater path
  int packetClass = 0;           // 0 not TARN, 1 TARN, 99 compressed position in the destination
  std::string beaconText;        // the text the latest record is updated with
  bool latestUpdateWanted = false;
};
