// Reading capture files: the monitor traffic the simulator replays.

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <memory>
#include <type_traits>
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

// Reads one line of the file (its ending already removed) into `step`; `taken` says whether the
// line is a step at all (blank lines and comments are not). False, with `error` set, for a bad one.
bool readStep(std::string_view line, int lineNumber, CaptureStep& step, bool& taken, std::string& error) {
  taken = false;
  if (line.empty()) return true;
  if (line.front() != '#') {
    step.kind = CaptureStep::Line;
    step.text.assign(line);
    step.seconds = 0;
    taken = true;
    return true;
  }
  std::string_view directive = line.substr(1);
  if (startsWithWord(directive, "wait")) {
    double seconds = 0;
    if (!readSeconds(directive.substr(4), seconds)) {
      error = "line " + std::to_string(lineNumber) + ": bad #wait (want #wait SECONDS)";
      return false;
    }
    step.kind = CaptureStep::Wait;
    step.text.clear();
    step.seconds = seconds;
    taken = true;
    return true;
  }
  if (startsWithWord(directive, "loop") && trimBlanks(directive.substr(4)).empty()) {
    step.kind = CaptureStep::Loop;
    step.text.clear();
    step.seconds = 0;
    taken = true;
  }
  return true;  // any other "#" line is a comment
}

// Takes one line of the file (its ending already removed) into `steps`.
bool takeLine(std::string_view line, int lineNumber, std::vector<CaptureStep>& steps, std::string& error) {
  CaptureStep step;
  bool taken = false;
  if (!readStep(line, lineNumber, step, taken, error)) return false;
  if (taken) steps.push_back(std::move(step));
  return true;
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

// The lines of a file, read a block at a time; a line is valid until the next one is read.
class FileLines {
 public:
  static constexpr size_t kBlock = 65536;

  explicit FileLines(const std::string& path) : in_(path, std::ios::binary), block_(kBlock) {}
  bool opened() const { return static_cast<bool>(in_); }

  // The next line without its LF (and the CR before it); false at the end of the file. A last
  // line without an ending is a line too.
  bool next(std::string_view& line) {
    carried_.clear();
    for (;;) {
      if (pos_ < end_) {
        const char* start = block_.data() + pos_;
        const char* lf = static_cast<const char*>(std::memchr(start, '\n', end_ - pos_));
        if (lf) {
          size_t length = static_cast<size_t>(lf - start);
          pos_ += length + 1;
          if (carried_.empty()) {
            line = std::string_view(start, length);
          } else {
            carried_.append(start, length);
            line = carried_;
          }
          if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
          return true;
        }
        carried_.append(start, end_ - pos_);
        pos_ = end_;
      }
      if (!fill()) {
        if (carried_.empty()) return false;
        line = carried_;
        if (line.back() == '\r') line.remove_suffix(1);
        return true;
      }
    }
  }

  // The next line that begins with `c`, the lines before it passed over a block at a time rather
  // than one by one; false at the end of the file. Called at the start of a line.
  bool nextBeginningWith(char c, std::string_view& line) {
    bool lineStart = true;  // whether pos_ is at the start of a line
    for (;;) {
      while (pos_ < end_) {
        const char* hit = static_cast<const char*>(std::memchr(block_.data() + pos_, c, end_ - pos_));
        if (!hit) {
          lineStart = block_[end_ - 1] == '\n';
          pos_ = end_;
          break;
        }
        size_t at = static_cast<size_t>(hit - block_.data());
        if (at > pos_) lineStart = block_[at - 1] == '\n';
        pos_ = at;
        if (lineStart) return next(line);
        pos_ = at + 1;
        lineStart = false;
      }
      if (!fill()) return false;
    }
  }

  void rewind() {
    in_.clear();
    in_.seekg(0);
    pos_ = end_ = 0;
  }

 private:
  bool fill() {
    pos_ = end_ = 0;
    if (!in_) return false;
    in_.read(block_.data(), static_cast<std::streamsize>(block_.size()));
    end_ = static_cast<size_t>(in_.gcount());
    return end_ > 0;
  }

  std::ifstream in_;
  std::vector<char> block_;
  size_t pos_ = 0, end_ = 0;
  std::string carried_;  // the start of a line that runs on into the next block
};

// Whether the capture file at `path` could be opened, `error` saying so when not.
bool opened(const FileLines& lines, const std::string& path, std::string& error) {
  if (!lines.opened()) error = "cannot read capture file " + path;
  return lines.opened();
}

// Reads the capture file at `path` a line at a time, handing its steps to `take` as they are read.
// Checking only (`take` null), the monitor lines are passed over: any line is a good one.
template <typename Take>
bool readCaptureFile(const std::string& path, std::string& error, Take take) {
  FileLines lines(path);
  if (!opened(lines, path, error)) return false;
  std::string_view line;
  CaptureStep step;
  for (int lineNumber = 1; lines.next(line); ++lineNumber) {
    if constexpr (std::is_same_v<Take, std::nullptr_t>) {
      if (line.empty() || line.front() != '#') continue;
    }
    bool taken = false;
    if (!readStep(line, lineNumber, step, taken, error)) {
      error = path + ", " + error;
      return false;
    }
    if constexpr (!std::is_same_v<Take, std::nullptr_t>) {
      if (taken) take(step);
    }
  }
  return true;
}

// A capture replayed straight from its file: only the next step is held.
class CaptureFile : public CaptureSource {
 public:
  explicit CaptureFile(const std::string& path) : lines_(path) {}

  const CaptureStep* peek() override {
    if (!held_) held_ = readNext();
    return held_ ? &step_ : nullptr;
  }
  void next() override {
    peek();
    held_ = false;
  }
  void rewind() override {
    lines_.rewind();
    lineNumber_ = 0;
    held_ = false;
    ended_ = false;
  }

 private:
  // Reads the next step. A line that turns bad after the file was checked (the file changed
  // under the replay) ends the pass there.
  bool readNext() {
    std::string_view line;
    std::string error;
    while (!ended_ && lines_.next(line)) {
      bool taken = false;
      if (!readStep(line, ++lineNumber_, step_, taken, error)) break;
      if (taken) return true;
    }
    ended_ = true;
    return false;
  }

  FileLines lines_;
  int lineNumber_ = 0;
  CaptureStep step_;
  bool held_ = false;
  bool ended_ = false;  // the pass has no more steps
};

}  // namespace

bool loadCapture(const std::string& path, std::vector<CaptureStep>& steps, std::string& error) {
  steps.clear();
  return readCaptureFile(path, error, [&](const CaptureStep& step) { steps.push_back(step); });
}

namespace {

// Checks the capture file at `path` as readCaptureFile does, looking only at its "#" lines: any
// other line is a good one. A bad one is looked for again line by line, for its line number.
bool checkCaptureFile(const std::string& path, std::string& error) {
  FileLines lines(path);
  if (!opened(lines, path, error)) return false;
  std::string_view line;
  CaptureStep step;
  std::string bad;
  while (lines.nextBeginningWith('#', line)) {
    bool taken = false;
    if (!readStep(line, 0, step, taken, bad)) return readCaptureFile(path, error, nullptr);
  }
  return true;
}

}  // namespace

std::unique_ptr<CaptureSource> openCapture(const std::string& path, std::string& error) {
  // The whole file is checked first, so that a bad line is reported at start, not met mid-replay.
  if (!checkCaptureFile(path, error)) return nullptr;
  return std::make_unique<CaptureFile>(path);
}
