#pragma once
// What a gpsd connection carries, sorted: gpsd's own reports (JSON lines beginning with "{") from
// the receiver's sentences, which are all the station wants of it.

#include <string>
#include <string_view>

class GpsdSentences {
 public:
  // A line longer than this is no sentence: it is dropped rather than held without end.
  static constexpr size_t kLongestLine = 1024;
  // Sentences not read yet are held up to this many bytes, as a serial driver's buffer holds them;
  // the oldest go first.
  static constexpr size_t kHeldBytes = 65536;
  // Takes bytes as they came off the connection.
  void take(std::string_view bytes);
  // The whole sentences taken so far, each with its line end; the reader removes what it reads.
  std::string& ready() { return sentences_; }
  // A new connection: a line cut off by the old one is forgotten.
  void restart() {
    line_.clear();
    skipping_ = false;
  }

 private:
  std::string line_;  // the line being received
  std::string sentences_;
  bool skipping_ = false;  // the rest of an overlong line
};
