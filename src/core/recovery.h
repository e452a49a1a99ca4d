#pragma once
// The single recovery routine for trapped run-time errors, and the wrapper that runs a step under it.
//
// A step that fails throws TrappedError{code}. `recover` reports it at row 1, column 52 (the status
// line, which the next status refresh overwrites) and answers what becomes of the step: device
// glitches are retried, a missing or bad file is skipped after its name is shown, anything else is
// fatal and ends the program after the dump. `runTrapped` applies that answer.

#include <functional>
#include <string>

#include "platform/platform.h"

struct Station;

enum class Recovery { Retry, Skip, Fatal };

// How often one step is retried in a row before it is given up (skipped and reported).
constexpr int kMaxRetries = 50;

// Files read whole at start-up (the configuration, the map list, backups) are refused above this
// size: a station's own files are a few kilobytes, and a wrong file given in their place must not
// be read into memory.
constexpr long long kMaxStationFileBytes = 1 << 20;
// The error of a file too large to be read (BASIC's "out of string space"): fatal.
constexpr int kFileTooLarge = 14;
// True when `dosName` is larger than kMaxStationFileBytes; its name and "-TooBig" are then shown
// at row 1, column 52 with the error beep, and the refusal is written to standard error.
bool fileTooLarge(Station& st, const std::string& dosName);

// Reports the error as the recovery table says and answers what to do with the failing step.
// Fatal errors print the dump, wait for Enter and end the program (throws EndProgram).
Recovery recover(Station& st, const TrappedError& error);
// Runs `step`; a TrappedError it throws goes to recover: retried (a bounded number of times in a
// row), skipped, or fatal. Running out of memory in the step is error 7. Returns true when the step
// completed.
bool runTrapped(Station& st, const std::function<void()>& step);

// Why the file `dosName` was not written, for the operator, from the platform's last write:
// "directory BAKS cannot be written (Read-only file system)" or "writing BAKS\X.BK failed (No space
// left on device)". The station directory itself is "station directory".
std::string writeFailureText(const Station& st, const std::string& dosName);
