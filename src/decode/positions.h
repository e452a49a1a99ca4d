#pragma once
// Position reports and beacon texts: the time-stamped form (type character, time, position,
// symbol, course/speed, comment), the form without time ("!" and the position, anywhere in the
// field), raw GPS data sent as a packet, and the latest-list update with the sender's beacon text.

#include <string>
#include <string_view>

struct Station;

// Decodes the information field of the TARN packet in decode.line for decode.callsign10.
void decodePosition(Station& st);
// The position step: decode.decodedRecord is ready; `timePrefix` and the comment from line column
// `commentColumn` on give the text a new station's latest record shows; `alarm` is 12 when the
// weather-alarm check found the station in alarm.
void commitPosition(Station& st, std::string_view timePrefix, int commentColumn, int alarm);
// A GGA sentence sent without its "$GPGGA," head gets it back; true when the field was one.
bool convertNmeaBody(Station& st);
// The symbol of a station that sends none: the own symbol for record 0, a "{s}" beacon symbol, the
// symbol of its SSID, else "/". Looks the station up in the latest list (sets lists.currentLatest).
std::string defaultSymbol(Station& st, int station, std::string_view callsign10);
// The latest-list update with decode.beaconText, when decode.latestUpdateWanted is set.
void updateLatest(Station& st);
// Shows the newest ALL record on the bottom row and sends it in Morse ("de " + call + text).
void echoAllInMorse(Station& st);
