#pragma once
// The digipeater path every own packet takes (the TNC's UNPROTO setting): read back from the TNC,
// typed anew, or chosen from the twelve named paths the operator keeps.
//
// Invariants: unprotoPath is what the TNC last reported (or the named path last chosen); each
// dialogue leaves the TNC in converse mode; a row of digipeaterPaths is "*" (empty) or a two-letter
// name, a comma and the digipeater list, at most 64 characters.

struct Station;

// Asks the TNC for its UNPROTO setting and keeps the path part in transmit.unprotoPath.
void readBackPath(Station& st);
// Key U (after its help text) and OPERATIONS UnprotoVIA: shows the path and takes a new one, or NONE.
void editPath(Station& st);
// OPERATIONS Digipath: lists, saves or deletes named paths, or makes one of them the path.
void pathList(Station& st);
