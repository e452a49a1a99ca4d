#pragma once
// Messages, acknowledgements, rejections and bulletins on the air: what is for this station is
// stored and acknowledged, bulletins are filed in order, traffic between others goes to the mail
// ring.

#include <string>
#include <string_view>

struct Station;

// At most this many lines wait for the transmit side; the oldest is dropped beyond it.
constexpr int maxQueuedTncLines = 32;

// Hands one line for the TNC in converse mode to the transmit side (transmit.outgoingLines).
void queueTncLine(Station& st, std::string_view line);

// A packet whose tenth information character is ":" (decode.line, infoStart, callsign10).
void receiveMessage(Station& st);
// Marks the oldest unacknowledged outgoing message to `sender9` with number `number` acknowledged.
void matchAck(Station& st, std::string_view sender9, std::string_view number);
// Files traffic between two other stations in the mail ring (kept once).
void storeMail(Station& st, std::string_view sender10, std::string_view addressee, std::string_view line,
               int infoStart);
// Files a bulletin: a newer bulletin with the same key replaces the old one, the table stays in
// text order.
void storeBulletin(Station& st, std::string_view sender10, std::string_view identifier, std::string_view line,
                   int infoStart);
