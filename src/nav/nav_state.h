#pragma once
// State owned by the nav subsystem (composed into Station).

#include <string>

struct NavState {
};
