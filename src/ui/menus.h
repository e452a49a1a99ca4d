#pragma once
// The one-line menus of the bottom row. Each asks its exact prompt through askOnBottomLine, acts on
// the one-key answer and leaves that answer in loop.rxLine for the dispatcher's follow-up.

#include <string>

struct Station;

void xmtMenu(Station& st);
void fileMenu(Station& st);
void inputsMenu(Station& st);
void mapCommandsMenu(Station& st);
void plotsMenu(Station& st);
void operationsMenu(Station& st);
void wxMenu(Station& st);
void showJustMenu(Station& st);
// CONTROLS and its BANDS, CW COMMANDS and FILTERS menus; answers the last answer given.
std::string controlsMenu(Station& st);
// SETUP and its GPS OPTIONS, MODES and OTHER SETTINGS menus; answers "SAVE", "DoPos" or the key.
std::string setupMenu(Station& st);
