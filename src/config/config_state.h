#pragma once
// State owned by the config subsystem (composed into Station).

#include <string>

struct ConfigState {
  bool lastSaveOk = false;  // the last saveConfig wrote its file
};
