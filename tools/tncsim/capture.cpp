// Reading capture files: the monitor traffic the simulator replays.

#include <cstdlib>
#include <fstream>
#include <sstream>

#include "tncsim/tnc_simulator.h"

namespace {

std::string_view trimBlanks(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
  return s;
}

bool startsWithWord(std::string_view line, std::string_view word) {
  if (line.size() < word.size()) return false;
  for (size_t i = 0; i < word.size(); ++i) {
    char c = line[i];
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    if (c != word[i]) return false;
  }
  return line.size() == word.size() || line[word.size()] == ' ' || line[word.size()] == '\t';
}

// A non-negative number written plainly ("30", "2.5"); nothing else may follow it.
bool readSeconds(std::string_view text, double& seconds) {
  text = trimBlanks(text);
  if (text.empty() || text.size() > 20) return false;
  int dots = 0;
  for (char c : text) {
    if (c == '.') {
      ++dots;
    } else if (c < '0' || c > '9') {
      return false;
    }
  }
  if (dots > 1 || text == ".") return false;
  seconds = std::strtod(std::string(text).c_str(), nullptr);
  return true;
}

// Takes one line of the file (its ending already removed) into `steps`.
bool takeLine(std::string_view line, int lineNumber, std::vector<CaptureStep>& steps, std::string& error) {
  if (line.empty()) return true;
  if (line.front() != '#') {
    steps.push_back({CaptureStep::Line, std::string(line), 0});
    return true;
  }
  std::string_view directive = line.substr(1);
  if (startsWithWord(directive, "wait")) {
    double seconds = 0;
    if (!readSeconds(directive.substr(4), seconds)) {
      error = "line " + std::to_string(lineNumber) + ": bad #wait (want #wait SECONDS)";
      return false;
    }
    steps.push_back({CaptureStep::Wait, "", seconds});
    return true;
  }
  if (startsWithWord(directive, "loop") && trimBlanks(directive.substr(4)).empty()) {
    steps.push_back({CaptureStep::Loop, "", 0});
  }
  return true;  // any other "#" line is a comment
}

}  // namespace

double airTime(size_t length) { return static_cast<double>(length + 2) * 8.0 / 1200.0; }

bool parseCapture(std::string_view text, std::vector<CaptureStep>& steps, std::string& error) {
  steps.clear();
  int lineNumber = 0;
  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find('\n', start);
    if (end == std::string_view::npos) end = text.size();
    std::string_view line = text.substr(start, end - start);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    ++lineNumber;
    if (!takeLine(line, lineNumber, steps, error)) return false;
    start = end + 1;
  }
  return true;
}

bool loadCapture(const std::string& path, std::vector<CaptureStep>& steps, std::string& error) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    error = "cannot read capture file " + path;
    return false;
  }
  std::ostringstream text;
  text << in.rdbuf();
  if (!parseCapture(text.str(), steps, error)) {
    error = path + ", " + error;
    return false;
  }
  return true;
}
