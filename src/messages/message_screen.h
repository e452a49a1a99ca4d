#pragma once
// The message screen: the messages this station sent and received, the composer of new messages
// and bulletins, and the erase and kill commands on the two tables. The retries of the queue are
// the transmit side's (tnc/transmit.h, sendMessages); what arrives on the air is filed by the
// decoder (decode/messages.h).
//
// Invariants: outgoing entries 1..outgoingCount and incoming entries 1..incomingCount are the only
// ones in use; an entry leaves its table only by eraseOutgoing / killIncoming, and the entries
// behind it move down together with their due times, intervals and repeat counts; nothing typed
// or received reaches the TNC with a control character in it.

struct Station;

// Draws the message screen (or, over the VIEW screen, only its frame) with every message line.
void showMessages(Station& st);
// Key S: asks for the addressee and the text, queues the message and sends it at once.
void composeMessage(Station& st);
// Key E (and the composer when the queue is full): removes one finished outgoing entry, else the
// oldest message, else the oldest bulletin. True when a finished entry or a message went.
bool eraseOutgoing(Station& st);
// Removes outgoing entry `i` (1-based); the entries behind it move down with their schedules.
void deleteOutgoing(Station& st, int i);
// Key K with nothing hooked: removes the oldest received message.
void killIncoming(Station& st);
