// The key script of a scripted run: plain characters, named keys in braces, and the steps that
// wait or write the screen.

#include <cctype>
#include <cstdlib>

#include "platform/platform.h"

namespace {

// Turns the text of a key script into a list of steps: key presses, waits, and requests for a
// screen shot or a text file. The parser at the end of the file walks the script once; plain
// characters become keys directly, and each braced body is tried first as a step word with an
// argument, then as a name in the key table. The table is built on first use and stays unchanged.
// Failures come back as a message in the error string, with the step list emptied.
struct NamedKey {
  const char* name;
  std::string key;
};

// A key without a character of its own is two chars, a zero and then the scan code. The length
// constructor is needed because a plain "\0" literal would give an empty string. Codes above 127,
// such as 132, may turn negative in a char, so read them back through unsigned char.
std::string extended(int scan) { return std::string(1, '\0') + static_cast<char>(scan); }

const std::vector<NamedKey>& namedKeys() {
  static const std::vector<NamedKey> keys = [] {
    std::vector<NamedKey> k = {
        {"Enter", "\r"},
        {"Esc", "\x1b"},
        {"Tab", "\t"},
        {"BS", "\b"},
        {"Up", extended(72)},
        {"Down", extended(80)},
        {"Left", extended(75)},
        {"Right", extended(77)},
        {"PgUp", extended(73)},
        {"PgDn", extended(81)},
        {"Ctrl-PgUp", extended(132)},
        {"Ctrl-PgDn", extended(118)},
        {"Home", extended(71)},
        {"End", extended(79)},
        {"Ins", extended(82)},
        {"Del", extended(83)},
    };
    static const char* fkeys[] = {"F1", "F2", "F3", "F4", "F5", "F6", "F7", "F8", "F9", "F10"};
    // F1 to F10 have consecutive codes, 59 to 68.
    for (int i = 0; i < 10; ++i) k.push_back({fkeys[i], extended(59 + i)});
    static const char* alt[] = {"Alt-A", "Alt-B", "Alt-C", "Alt-D", "Alt-E", "Alt-F", "Alt-G", "Alt-H", "Alt-I",
                                "Alt-J", "Alt-K", "Alt-L", "Alt-M", "Alt-N", "Alt-O", "Alt-P", "Alt-Q", "Alt-R",
                                "Alt-S", "Alt-T", "Alt-U", "Alt-V", "Alt-W", "Alt-X", "Alt-Y", "Alt-Z"};
    static const char* ctrl[] = {"Ctrl-A", "Ctrl-B", "Ctrl-C", "Ctrl-D", "Ctrl-E", "Ctrl-F", "Ctrl-G",
                                 "Ctrl-H", "Ctrl-I", "Ctrl-J", "Ctrl-K", "Ctrl-L", "Ctrl-M", "Ctrl-N",
                                 "Ctrl-O", "Ctrl-P", "Ctrl-Q", "Ctrl-R", "Ctrl-S", "Ctrl-T", "Ctrl-U",
                                 "Ctrl-V", "Ctrl-W", "Ctrl-X", "Ctrl-Y", "Ctrl-Z"};
    for (int i = 0; i < 26; ++i) {
      k.push_back({alt[i], extended(altScanCode(static_cast<char>('A' + i)))});
      // Control keys are the single characters 1 to 26, so Ctrl-H equals {BS}, Ctrl-I equals {Tab}
      // and Ctrl-M equals {Enter}.
      k.push_back({ctrl[i], std::string(1, static_cast<char>(1 + i))});
    }
    return k;
  }();
  return keys;
}

bool sameName(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i]))) return false;
  }
  return true;
}

std::string_view trim(std::string_view s) {
  while (!s.empty() && s.front() == ' ') s.remove_prefix(1);
  while (!s.empty() && s.back() == ' ') s.remove_suffix(1);
  return s;
}

// A step word followed by its argument: "wait 5", "shot screen.png".
bool splitWord(std::string_view body, std::string_view word, std::string_view& argument) {
  // The word must be followed by a space, so a bare "wait" is no step and ends up looked up as a
  // key name.
  if (body.size() <= word.size() || body[word.size()] != ' ') return false;
  if (!sameName(body.substr(0, word.size()), word)) return false;
  argument = trim(body.substr(word.size() + 1));
  return true;
}

// Accepts 0 to 1e7 seconds. The whole text must be consumed, so "5s" fails, and NaN fails the
// range comparisons. The copy supplies the terminating zero that strtod needs.
bool parseSeconds(std::string_view text, double& seconds) {
  if (text.empty() || text.size() > 20) return false;
  std::string copy(text);
  char* end = nullptr;
  seconds = std::strtod(copy.c_str(), &end);
  return end == copy.c_str() + copy.size() && seconds >= 0 && seconds <= 1e7;
}

// Fills in only the fields its kind of step uses; the caller adds the position to any error.
bool parseBraced(std::string_view body, ScriptStep& step, std::string& error) {
  std::string_view argument;
  if (splitWord(body, "wait", argument)) {
    step.kind = ScriptStep::Wait;
    if (parseSeconds(argument, step.seconds)) return true;
    error = "bad wait time {" + std::string(body) + "}";
    return false;
  }
  bool shot = splitWord(body, "shot", argument);
  if (shot || splitWord(body, "text", argument)) {
    step.kind = shot ? ScriptStep::Shot : ScriptStep::Text;
    step.file = std::string(argument);
    if (!step.file.empty()) return true;
    error = "no file name in {" + std::string(body) + "}";
    return false;
  }
  for (const auto& named : namedKeys()) {
    if (!sameName(body, named.name)) continue;
    step.kind = ScriptStep::Key;
    step.key = named.key;
    return true;
  }
  error = "unknown key {" + std::string(body) + "}";
  return false;
}

}  // namespace

// Adds the letter's place in its row to the row's first code: D is third in the second row, so 30
// + 2 = 32. Either case works, and anything but a letter gives 0.
int altScanCode(char letter) {
  // The PC's scan codes follow the rows of the keyboard: QWERTYUIOP, ASDFGHJKL, ZXCVBNM.
  static const char* rows[] = {"QWERTYUIOP", "ASDFGHJKL", "ZXCVBNM"};
  static const int firstCode[] = {16, 30, 44};
  char upper = static_cast<char>(std::toupper(static_cast<unsigned char>(letter)));
  for (int r = 0; r < 3; ++r) {
    for (int i = 0; rows[r][i]; ++i) {
      if (rows[r][i] == upper) return firstCode[r] + i;
    }
  }
  return 0;
}

bool parseKeyScript(std::string_view script, std::vector<ScriptStep>& steps, std::string& error) {
  steps.clear();
  error.clear();
  size_t i = 0;
  while (i < script.size()) {
    char ch = script[i];
    // Line ends only lay a script file out; Enter is written {Enter}.
    if (ch == '\r' || ch == '\n') {
      ++i;
      continue;
    }
    if (ch != '{') {
      steps.push_back({ScriptStep::Key, std::string(1, ch), 0, ""});
      ++i;
      continue;
    }
    // A doubled brace stands for one literal "{" key. This must come before the search below,
    // which would take the second brace as a sign of an unclosed one.
    if (i + 1 < script.size() && script[i + 1] == '{') {
      steps.push_back({ScriptStep::Key, "{", 0, ""});
      i += 2;
      continue;
    }
    size_t close = script.find('}', i + 1);
    size_t lineEnd = script.find_first_of("\r\n{", i + 1);
    // A line end or another "{" before the closing brace counts as unclosed, so "{Up" on one line
    // can't swallow "{Down}" on the next.
    if (close == std::string_view::npos || (lineEnd != std::string_view::npos && lineEnd < close)) {
      error = "unclosed { at character " + std::to_string(i + 1);
      steps.clear();
      return false;
    }
    ScriptStep step;
    if (!parseBraced(script.substr(i + 1, close - i - 1), step, error)) {
      // Positions count from 1 and point at the opening brace: "ab{Foo}" reports character 3.
      error += " at character " + std::to_string(i + 1);
      steps.clear();
      return false;
    }
    steps.push_back(step);
    i = close + 1;
  }
  return true;
}
