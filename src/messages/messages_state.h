#pragma once
// State owned by the messages subsystem (composed into Station).

#include <string>

struct MessageState {
};
