#pragma once
// FILE "DOS": the operator's command shell, with the station directory as its working directory.
// The station waits for it (no port is served meanwhile) and comes back in the graphics mode of
// its start-up with 25 text rows.

struct Station;

#include <string>

// Runs the shell and restores the screen; the caller redraws the map. "" when the shell ran, else
// why none could be started.
std::string runShell(Station& st);
