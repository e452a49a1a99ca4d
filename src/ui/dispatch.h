#pragma once
// The key dispatcher: one key per main-loop pass, taken from the mouse answer, the key pushed back
// by an interrupted map drawing, or the keyboard, and handed to its command.
//
// Keys are one character, or two for an extended key (character 0 and the scan code). Letters and
// scan codes 97-122 are upper-cased before dispatch, so control-PgDn (118) arrives as 86 and
// Alt-F1..Alt-F10 act as the keys whose codes they become.

#include <string>

struct Station;

void dispatchKey(Station& st);
// The key as the dispatcher matches it.
std::string upperKey(const std::string& key);
// One command for an already upper-cased key (the letter table or the extended-key table).
void dispatchCommand(Station& st, const std::string& key);
// F5: a fade point at the cursor.
void markFadePoint(Station& st);
