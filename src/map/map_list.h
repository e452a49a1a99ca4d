#pragma once
// The map list: a header of four lines (list latitude, longitude and scale, and an optional
// "!TARN1<" symbol table), free lines up to "* BEGIN *", then one map per line
// "NAME,lat,lon,range,free text", ordered from the largest map to the smallest.

#include <string>
#include <vector>

struct Station;
struct MapState;

// The header and the entries of a map list held in `lines` (no screen output). Returns the number
// of entries stored; `symbolTable` receives the 17 symbols of a "!TARN1<" line 4 (else untouched).
int parseMapList(const std::vector<std::string>& lines, MapState& m, std::string& symbolTable);
// Reads the file named by settings.mapListName, then the cursor (and, when no view was
// configured, the view) goes to the list's position.
void readMapList(Station& st);
// FILE CMDs "ChgMpLst": asks for another extension and reads that list.
void changeMapList(Station& st);
// Whether map-list entry `i` covers the whole view.
bool entryCoversView(const Station& st, int i);
