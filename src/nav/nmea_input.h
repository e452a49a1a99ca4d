#pragma once
// NMEA 0183 sentences in: one sentence of the own GPS receiver, or of another station's receiver
// sent as a raw packet, becomes a report line in the layout of a position record.
//
// Understood: GGA (position, time, fix quality, altitude), RMC (time, validity, position, speed,
// course), GLL (position; talker "LC" is a LORAN-C receiver), VTG (course and speed for a waiting
// fix), RMZ and GLB (altitude only, written straight into the station's record). Other sentences
// are dropped without a word. Fields are copied as the receiver sends them, so latitudes and
// longitudes must be zero-padded (0507.12, 00712.50) to line up.
//
// Columns here are 1-based, as in records; a cursor is the column of a field's first character.
// Nothing here reads outside the line, whatever it holds.

#include <string>

struct Station;

// Moves `cursor` to the first character of the field after the next comma. A cursor outside 1..99
// restarts at 1 with " Can't find comma " printed; a missing comma leaves it where it was. Sets
// `fieldError` for either, and for an empty field; never clears it. Returns false when no comma
// was found (the cursor did not reach a next field).
bool nextNmeaField(Station& st, const std::string& line, int& cursor, bool& fieldError);

// Reads latitude, N/S, longitude and E/W from the four fields after the cursor as the 18-character
// text "ddmm.mmN/dddmm.mmW"; the cursor is left on the E/W letter.
void readNmeaLatLon(Station& st, const std::string& line, int& cursor, std::string& latLonText, bool& fieldError);

// Moves the cursor to the UTC time field and builds the 8-character time field "@ddhhmmz" (the UTC
// day worked out from the PC clock), or "*******/" when the sentence has no time. Locks the PC
// clock's minutes and seconds to the GPS once when asked (nav.timeSyncPending).
void makeGpsTimeStamp(Station& st, const std::string& line, int& cursor, std::string& timeField);

// The surveyed-position check: the own fix measures the receiver's error against the surveyed
// position (warning above about 100 yards, the indicator on the map); other stations' raw GPS
// positions are corrected by that error.
void checkGpsPositionError(Station& st, std::string& reportLine);

// Parses the sentence whose "$" is at column start+1 of `line`, for the station `callsign`
// (10 characters). A complete fix (RMC) is left in `reportLine` with decode.commitNow set; a GGA or
// GLL fix waits in loop.pendingReport for its course (a VTG) or 2.3 s.
void parseNmeaSentence(Station& st, const std::string& line, int start, const std::string& callsign,
                       std::string& reportLine);
// One sentence of the own receiver, read on the auxiliary port: parsed for the own station and
// committed at once when it completes a fix.
void takeOwnSentence(Station& st, const std::string& line);
