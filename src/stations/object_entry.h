#pragma once
// Positions the operator enters: a new object at the cursor, a station moved to the cursor, the
// dialogue that edits the record before it is stored, and the commit that stores it and sends it
// at the next transmit pass.
//
// Invariants: nothing is stored unless the operator confirmed the edited record; a stored entry of
// another station becomes this station's uplink (kind "+"), and the own record keeps its kind.

#include <string>

struct Station;

// INPUTS AddOBJ on the map: asks for the position and the name, edits and stores a new object.
void enterObject(Station& st);
// Insert with a station hooked: the station at the cursor, edited and stored.
void moveStation(Station& st, int index);
// The edit of an entered or moved record: symbol, course and speed (or the area of an area
// object), comment and time. True when the operator confirmed the record.
bool editStation(Station& st, std::string& record);
// Stores `record` as position record `index` and makes it due at the next transmit pass.
void commitEntered(Station& st, const std::string& record, int index);
