#pragma once
// State owned by the files subsystem (composed into Station).

#include <string>

struct FileState {
  std::string frequencyFileName;  // the FREQ or HF backup last loaded: the next save's default
  bool backupFailed = false;      // the last backup asked for could not be written
};
