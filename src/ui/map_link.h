#pragma once
// The one place where the commands ask for a map redraw, so every command that changes the view
// repaints it the same way.

struct Station;

// Repaints the map around the current view (and shows it).
void redrawTheMap(Station& st);
