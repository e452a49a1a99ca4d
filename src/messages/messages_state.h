#pragma once
// State owned by the messages subsystem (composed into Station).

#include <string>

struct MessageState {
  bool newBulletin = false;  // a new bulletin was filed; the bulletin screen clears it
};
