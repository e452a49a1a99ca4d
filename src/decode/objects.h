#pragma once
// Objects and killed objects heard from the air: the frame of a station reporting something else
// is rewritten into a report from the object itself, tagged with its owner.

struct Station;

// Columns 76-80 of an object's position record hold "<", the last three characters of the
// sending station's callsign, and ">".
constexpr int colOwnerTag = 76;

// For a frame whose tenth information character is "*" or "-" (a killed "_" already turned into
// "-"), with the symbol table "/": rewrites decode.line and sets lists.currentStation to the object.
// An object named like the own station is left as the sender's packet (except on a slave station).
void decodeObject(Station& st);
