// Reading capture files: the monitor traffic the simulator replays.

#include <cstdlib>
#include <fstream>
#include <memory>
#include <vector>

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

namespace {

// Reads the capture file at `path` a line at a time, handing its steps to `take` as they are read.
template <typename Take>
bool readCaptureFile(const std::string& path, std::string& error, Take take) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    error = "cannot read capture file " + path;
    return false;
  }
  std::string line;
  std::vector<CaptureStep> step;
  for (int lineNumber = 1; std::getline(in, line); ++lineNumber) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    step.clear();
    if (!takeLine(line, lineNumber, step, error)) {
      error = path + ", " + error;
      return false;
    }
    if (!step.empty()) take(std::move(step.front()));
  }
  return true;
}

// A capture replayed straight from its file: only the next few steps are held.
class CaptureFile : public CaptureSource {
 public:
  static constexpr size_t kReadAhead = 64;

  explicit CaptureFile(const std::string& path) : in_(path, std::ios::binary) {}

  const CaptureStep* peek() override {
    if (pos_ == ahead_.size()) fill();
    return pos_ < ahead_.size() ? &ahead_[pos_] : nullptr;
  }
  void next() override {
    if (pos_ < ahead_.size()) ++pos_;
  }
  void rewind() override {
    in_.clear();
    in_.seekg(0);
    lineNumber_ = 0;
    ahead_.clear();
    pos_ = 0;
  }

 private:
  // Reads the next steps. A line that turns bad after the file was checked (the file changed
  // under the replay) ends the pass there.
  void fill() {
    ahead_.clear();
    pos_ = 0;
    std::string line;
    std::string error;
    while (ahead_.size() < kReadAhead && std::getline(in_, line)) {
      if (!line.empty() && line.back() == '\r') line.pop_back();
      if (!takeLine(line, ++lineNumber_, ahead_, error)) {
        in_.setstate(std::ios::eofbit);
        return;
      }
    }
  }

  std::ifstream in_;
  int lineNumber_ = 0;
  std::vector<CaptureStep> ahead_;
  size_t pos_ = 0;
};

}  // namespace

bool loadCapture(const std::string& path, std::vector<CaptureStep>& steps, std::string& error) {
  steps.clear();
  return readCaptureFile(path, error, [&](CaptureStep&& step) { steps.push_back(std::move(step)); });
}

std::unique_ptr<CaptureSource> openCapture(const std::string& path, std::string& error) {
  // The whole file is checked first, so that a bad line is reported at start, not met mid-replay.
  if (!readCaptureFile(path, error, [](CaptureStep&&) {})) return nullptr;
  return std::make_unique<CaptureFile>(path);
}
