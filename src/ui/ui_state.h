#pragma once
// State owned by the ui subsystem (composed into Station).

#include <string>

struct UiState {
};
