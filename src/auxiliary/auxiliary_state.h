#pragma once
// State owned by the auxiliary subsystem (composed into Station).

#include <string>

struct AuxiliaryState {
};
