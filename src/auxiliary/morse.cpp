// The Morse announcer: one element lasts 15/cwSpeed clock ticks, a dash and the gaps between
// characters three.

#include "auxiliary/morse.h"

#include <array>
#include <cctype>

#include "core/screen.h"
#include "core/station_state.h"
#include "core/text.h"

namespace {

constexpr double kToneHz = 800;
constexpr double kSilentHz = 0;  // a pause, timed like a tone
constexpr float kSlowestWpm = 5;

struct MorseEntry {
  char character;
  const char* code;
};

// A blank is one word-gap symbol.
constexpr std::array<MorseEntry, 42> kMorseTable{{
    {' ', " "},      {'A', ".-"},    {'B', "-..."},  {'C', "-.-."},  {'D', "-.."},   {'E', "."},     {'F', "..-."},
    {'G', "--."},    {'H', "...."},  {'I', ".."},    {'J', ".---"},  {'K', "-.-"},   {'L', ".-.."},  {'M', "--"},
    {'N', "-."},     {'O', "---"},   {'P', ".--."},  {'Q', "--.-"},  {'R', ".-."},   {'S', "..."},   {'T', "-"},
    {'U', "..-"},    {'V', "...-"},  {'W', ".--"},   {'X', "-..-"},  {'Y', "-.--"},  {'Z', "--.."},  {'.', ".-.-.-"},
    {',', "--..--"}, {'=', "-...-"}, {'/', "-..-."}, {'1', ".----"}, {'2', "..---"}, {'3', "...--"}, {'4', "....-"},
    {'5', "....."},  {'6', "-...."}, {'7', "--..."}, {'8', "---.."}, {'9', "----."}, {'0', "-----"}, {'?', "..--.."},
}};

// Sounds (or keeps silent) for `elements` and waits until it has been heard.
void element(Station& st, double frequency, double elements, double ticksPerElement) {
  double ticks = elements * ticksPerElement;
  st.platform.sound(frequency, ticks);
  st.platform.sleep(ticks / 18.2);
}

}  // namespace

std::string morseCode(char c) {
  char u = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  for (const MorseEntry& e : kMorseTable) {
    if (e.character == u) return e.code;
  }
  return "";
}

void sendMorse(Station& st, std::string_view text) {
  showStatusField(st, " Paused - Sending CW", kYellow);
  st.errors.traceText = "Inside CW";
  float speed = st.auxiliary.cwSpeed >= kSlowestWpm ? st.auxiliary.cwSpeed : kSlowestWpm;  // also a speed not a number
  double tick = 15.0 / speed;
  for (char c : text) {
    std::string code = morseCode(c);
    if (code.empty()) continue;
    for (char symbol : code) {
      if (symbol == '.') element(st, kToneHz, 1, tick);
      if (symbol == '-') element(st, kToneHz, 3, tick);
      if (symbol == ' ') element(st, kSilentHz, 3, tick);
      element(st, kSilentHz, 1, tick);
    }
    element(st, kSilentHz, 3, tick);
  }
}
