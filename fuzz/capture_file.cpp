// Capture files and the bytes a station writes are outside input to the TNC simulator: whatever
// they hold, parsing and replaying them must not fail, and the output stays bounded.

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "tncsim/tnc_simulator.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string_view input(reinterpret_cast<const char*>(data), size);
  size_t half = size / 2;
  std::vector<CaptureStep> steps;
  std::string error;
  parseCapture(input.substr(0, half), steps, error);

  double now = 0;
  TncSimulator tnc([&now] { return now; }, "W3DEM");
  tnc.setCapture(steps);
  std::string_view written = input.substr(half);
  for (size_t i = 0; i < written.size(); i += 7) {
    tnc.write(written.substr(i, 7));
    now += 0.5;
    if (tnc.waiting() > static_cast<int>(TncSimulator::kOutputLimit) + 4096) __builtin_trap();
    tnc.read(static_cast<int>(i % 300));
  }
  now += 3600;
  tnc.read(tnc.waiting());
  return 0;
}
