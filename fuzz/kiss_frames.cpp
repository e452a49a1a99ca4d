// Bytes from a KISS TNC or software modem are outside input: the first byte of the input chooses
// how the stream is cut into reads, the rest goes through the deframer and the AX.25 decoder. A
// decoded frame must encode to bytes that decode to the same monitor line, and every monitor line
// must read back as a frame, and the text-mode face's output stays bounded.

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "platform/ax25.h"
#include "platform/kiss.h"
#include "platform/text_tnc.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  size_t chunk = 1 + data[0] % 64;
  std::string_view stream(reinterpret_cast<const char*>(data) + 1, size - 1);
  KissDeframer deframer;
  std::vector<KissFrame> frames;
  for (size_t at = 0; at < stream.size(); at += chunk) deframer.feed(stream.substr(at, chunk), frames);
  TextTnc tnc;
  std::vector<Ax25Frame> none;
  tnc.take("\x03MCOM ON\rconv\r", none);  // frames of every kind are shown
  for (const KissFrame& k : frames) {
    if (k.data.size() > kMaxKissFrame) __builtin_trap();
    Ax25Frame frame;
    std::string why;
    if (!decodeAx25(k.data, frame, why)) continue;
    tnc.heard(frame);
    if (tnc.waiting() > static_cast<int>(TextTnc::kOutputLimit)) __builtin_trap();
    std::string line = monitorLine(frame);
    Ax25Frame again;
    if (!decodeAx25(encodeAx25(frame), again, why) || monitorLine(again) != line) __builtin_trap();
    if (isUiFrame(frame) && line.find_first_of("\r\n") == std::string::npos) {
      Ax25Frame reread;
      if (!parseMonitorLine(line, reread)) __builtin_trap();
    }
  }
  return 0;
}
