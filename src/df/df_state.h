#pragma once
// State owned by the df subsystem (composed into Station).

#include <string>

struct DfState {
};
