#pragma once
// Zooming and re-centring the map, the preset views, the home view and fitting the view to every
// station. Each procedure that changes the view redraws the map unless it says otherwise.

struct Station;

// The cursor becomes the view centre; redraw (Home is zoom(1)).
void centreOnCursor(Station& st);
// PgUp zoom(2), PgDn zoom(0.5), Ctrl-PgUp zoom(8), Ctrl-PgDn zoom(0.125), Home zoom(1): the scale
// times `factor`, re-centred on the cursor.
void zoom(Station& st, float factor);
// The zoom factor of a paging key's scan code as listed above, 0 for any other key.
float pagingZoomFactor(int scan);
// Keys 1, 3, 5, 7, 9: the preset view n when its latitude is not 0; redraw.
void recallPreset(Station& st, int n);
// MAPcmds "Save": asks for 3, 5, 7 or 9 and stores the view there.
void savePreset(Station& st);
// Stores the view into preset n when n is 3, 5, 7 or 9; returns whether it did.
bool storePreset(Station& st, int n);
// End: the home view; redraw (the cursor is not re-centred first).
void goHome(Station& st);
// The home view becomes the current view (after the configuration is read or saved).
void setHomeView(Station& st);
// F9: the view that shows every station with a position (no redraw; the caller redraws). Leaves the
// view as it is when no station has a position.
void fitToStations(Station& st);
// "Y": the perspective view on or off; redraw.
void togglePerspective(Station& st);
