#pragma once
// The TNC port (channel 1) and the auxiliary port (channel 2).

#include <string>
#include <string_view>

struct Station;

void openPorts(Station& st);
void auxTerminal(Station& st);
// Port primitives; a closed port has nothing waiting and swallows writes.
int tncWaiting(Station& st);
std::string tncRead(Station& st, int maxBytes);
void tncWrite(Station& st, std::string_view bytes);
void tncSendLine(Station& st, std::string_view line);  // the line followed by CR
int auxWaiting(Station& st);
std::string auxRead(Station& st, int maxBytes);
std::string auxReadLine(Station& st);  // up to CR
void auxWrite(Station& st, std::string_view bytes);
