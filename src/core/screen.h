#pragma once
// Screen helpers every subsystem uses: the boxed status field, the alert and prompt lines, the
// single-key question on the bottom row, the prompt-row line input, and the program's waits.

#include <string>
#include <string_view>

struct Station;

// Row 1, column 60: `text` padded or cut to 20 characters, boxed in `colour`.
void showStatusField(Station& st, std::string_view text, int colour);
// Row textRows-1: blanked, `text` cut to 80 characters, boxed in `colour`.
void showAlertLine(Station& st, std::string_view text, int colour);
// Row textRows-2 blanked and boxed in yellow; the cursor left at its column 2.
void clearPromptLine(Station& st);
// The single-key menu question on the bottom row (20 s time-out). Returns the upper-cased key
// ("" for Enter or the time-out), which also becomes keyboard.currentKey.
std::string askOnBottomLine(Station& st, std::string_view prompt);
// A typed answer on the prompt row after clearPromptLine: prints `prompt`, reads up to `maxLength`
// characters (Backspace edits, Enter ends, Esc gives ""), returns what was typed.
std::string lineInput(Station& st, std::string_view prompt, int maxLength = 70);
// Busy waits on the seconds-since-midnight clock; waitSeconds scales requests below 0.1 s by the
// TNC baud factor, waitPlain does not.
void waitSeconds(Station& st, double seconds);
void waitPlain(Station& st, double seconds);
// Draws a box around text row `row` from pixel column x1 to x2 in `colour`.
void boxRow(Station& st, int row, int colour, int x1 = 0, int x2 = 639);
// Clears the text screen: page 0 becomes the drawing and visible page, then it is cleared.
void clearTextScreen(Station& st);
