#pragma once
// State owned by the messages subsystem (composed into Station). No procedures yet, so it calls
// nothing and nothing calls it.

#include <string>

struct MessageState {
  int messageNumber = 0;     // number of the last composed message, 1-9 (0 before the first)
  bool newBulletin = false;  // a new bulletin was filed; the bulletin screen clears it
  int bulletinGaps = 0;      // blank separator lines of the last bulletin screen
};
