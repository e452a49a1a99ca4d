#pragma once
// The map redraw: choosing the map that covers the view, loading it, and the whole sequence that
// repaints the map screen. redrawMap is the one entry point that repaints the map.
//
// This is also the seam through which the folders outside map/ have the map drawn: a command that
// changed the view redraws it (redrawTheMap), the transmit schedules draw one station again or the
// grid-square overlay.

#include <string>

struct Station;

// Picks the most detailed list entry covering the view (unless a slot is locked), then showMap.
void chooseMap(Station& st);
// Draws the chosen entry (loading it when no slot holds it) and everything on the map screen.
void showMap(Station& st);
// The full redraw: chooseMap.
void redrawMap(Station& st);
// What a command that changed the view asks for: the map page is stale, and the map is redrawn
// around the current view (and shown).
void redrawTheMap(Station& st);
// The slot a redraw draws: the locked one, else the one drawn last.
int slotInUse(const Station& st);

// Draws position record `row` over the picture as a plain redraw, with its special mark and the
// SHOW JUST selection.
void redrawStation(Station& st, int row);
// Draws the grid-square overlay and answers the locator of the cursor.
std::string redrawGridSquares(Station& st);
