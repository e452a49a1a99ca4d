#pragma once
// Positions out for other programs: NMEA sentences of one station to a moving-map program on the
// auxiliary port (the DeLorme output), and STREETS.GPS, the latest stations for a street-map
// program (the GPS option Klynas).

struct Station;

// GGA (and VTG when the record has a course and speed) of record `station` to the auxiliary port,
// as a GPS receiver would send them; only when the auxiliary port is the DeLorme output.
void sendNmeaPosition(Station& st, int station);
// STREETS.GPS: one line for each of the last 50 stations that has a position. The file is replaced
// whole, never left half written.
void writeStreetsFile(Station& st);
