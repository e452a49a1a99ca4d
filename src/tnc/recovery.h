#pragma once
// The single recovery routine for trapped run-time errors, and the wrapper that runs a step under it.

#include <functional>

#include "platform/platform.h"

struct Station;

enum class Recovery { Retry, Skip, Fatal };

// Reports the error as the recovery table says and answers what to do with the failing step.
// Fatal errors print the dump, wait for Enter and end the program (throws EndProgram).
Recovery recover(Station& st, const TrappedError& error);
// Runs `step`; a TrappedError it throws goes to recover: retried (a bounded number of times in a
// row), skipped, or fatal. Returns true when the step completed.
bool runTrapped(Station& st, const std::function<void()>& step);
