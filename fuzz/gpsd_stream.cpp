// Arbitrary bytes off a gpsd connection, in pieces of arbitrary size: what is passed on is only
// whole lines that are not gpsd's reports, none longer than the longest line, never more than the
// bytes held.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/serial_gpsd.h"

namespace {

void require(bool ok) {
  if (!ok) __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  GpsdSentences lines;
  std::string input(reinterpret_cast<const char*>(data), size);
  size_t at = 0;
  size_t piece = 1;
  while (at < input.size()) {
    lines.take(std::string_view(input).substr(at, piece));
    at = std::min(at + piece, input.size());
    piece = piece % 97 + 1;
    if (input[at - 1] == '\x7f') lines.restart();
  }
  const std::string& out = lines.ready();
  require(out.size() <= GpsdSentences::kHeldBytes);
  require(out.empty() || out.back() == '\n');
  size_t start = 0;
  while (start < out.size()) {
    size_t end = out.find('\n', start);
    require(end != std::string::npos && end - start <= GpsdSentences::kLongestLine);
    require(out[start] != '{');
    start = end + 1;
  }
  return 0;
}
