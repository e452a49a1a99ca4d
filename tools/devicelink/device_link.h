#pragma once
// The plumbing the device simulators (tarn-tncsim, tarn-wxsim, tarn-dfsim) share: a pseudo-terminal
// or a loopback TCP listener to serve on, SIGINT and SIGTERM as a descriptor to poll, and a write
// that gives up on a reader that takes nothing for a second.

#include <string>

double secondsNow();
// Blocks SIGINT and SIGTERM and hands them out as a descriptor to poll.
int signalDescriptor();
// Opens a pseudo-terminal; returns the master (non-blocking) and keeps the slave open (raw), so that
// the station opening and closing it never hangs the line up. -1 when none can be had.
int openTerminal(std::string& slavePath, int& slave);
// A listener on 127.0.0.1:`port` (0: any free port, told in `boundPort`); -1 on failure.
int openListener(int port, int& boundPort);
// Writes `bytes`; false when the other side has gone. What a reader leaves untaken for a second
// is lost, as a device's output is when nobody reads the line.
bool writeAll(int fd, const std::string& bytes);
// Reads a TCP port number for an option; false when it is not one.
bool readPortNumber(const char* text, int& port);
