#pragma once
// State owned by the config subsystem (composed into Station).

#include <string>

struct ConfigState {
};
