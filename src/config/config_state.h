#pragma once
// State owned by the config subsystem (composed into Station): the configuration file and the
// set-up questions of a new station.
//
// Calls map/ (the home view, and the cursor once a new station has answered its questions).
// Called by core/ (start-up) and ui/ (the settings menus, saving the configuration).

#include <string>

struct ConfigState {
  bool lastSaveOk = false;  // the last saveConfig wrote its file
};
