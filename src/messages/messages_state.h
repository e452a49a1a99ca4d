#pragma once
// State owned by the messages subsystem (composed into Station). No procedures yet, so it calls
// nothing and nothing calls it.

#include <string>

struct MessageState {
  bool newBulletin = false;  // a new bulletin was filed; the bulletin screen clears it
};
