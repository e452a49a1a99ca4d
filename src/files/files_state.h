#pragma once
// State owned by the files subsystem (composed into Station).

#include <string>

struct FileState {
};
