#pragma once
// Painting one map slot: the picture of labels and polylines with the feature filter, the scale
// bar, the features-off note, the borders, the track-memory box and the locked frame.
//
// The polyline walk polls the keyboard at every polyline start; a key waiting there ends the walk
// and is kept in keyboard.pushedKey for the dispatcher.

struct Station;

void PltLines(Station& st, int slot);
// The last row's scale bar: "|<--" + the scale + " Statute Mi -->" over a 200-pixel bar.
void drawScaleBar(Station& st);
// The last row's "Track Memory is N% full." box.
void drawTrackMemory(Station& st);
// Whether a polyline of colour code `code` is drawn under the feature switches, and in which
// colour (-1 when hidden).
int polylineColour(const Station& st, int code);
