#pragma once
// The Morse announcer: grid squares, DX spots and new beacons sounded on the speaker.

#include <string>
#include <string_view>

struct Station;

// The dots and dashes of one character ("" when it has no Morse code; a blank is the word gap " ").
std::string morseCode(char c);
// Sounds `text` at cwSpeed words per minute (never below 5) and returns when it has been sent; keys
// typed meanwhile wait. Characters without a code are skipped.
void sendMorse(Station& st, std::string_view text);
