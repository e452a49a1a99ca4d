#pragma once
// State the decoder hands to the main loop for one received line.

#include <string>

struct DecodeState {
  std::string decodedRecord;  // the 80-character position record built from the line
  bool commitNow = false;     // decodedRecord is ready for the commit
  bool courseAdded = false;   // a pending GPS report got its course and is ready
  bool tarnPacket = false;    // the line was recognised as a TARN packet
  std::string lastEventTag = "Hrd:";
  std::string queryText = "?TARN?";
};
