#pragma once
// Queries: a station that hears a query for an area containing it brings its own reports, objects
// and messages forward, spread over a random delay so that the replies do not collide.

struct Station;

// The "?TARN?" in decode.line. `spread` adds the random delay; a `directed` query (a message to
// this station) carries no area.
void answerQuery(Station& st, bool spread, bool directed);
// "?WX?": a weather station reports within 30 seconds.
void answerWeatherQuery(Station& st);
// OPERATIONS Query: asks for a radius around the map cursor (an area query) or a callsign (a
// query sent to that station as a message); the query then goes out twice, 5 seconds apart.
void composeQuery(Station& st);
