// Capture files and the bytes a station writes are outside input to the TNC simulator: whatever
// they hold, parsing and replaying them must not fail, and the output stays bounded.

#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <fstream>
#include <string>
#include <string_view>

#include "tncsim/tnc_simulator.h"

namespace {

bool sameSteps(const CaptureStep& a, const CaptureStep& b) {
  return a.kind == b.kind && a.text == b.text && a.seconds == b.seconds;
}

// The same capture read from a file, whole and step by step as a replay reads it, gives the steps
// parsed from memory.
void checkFileReading(std::string_view text, bool parsed, const std::vector<CaptureStep>& steps) {
  struct TempFile {
    std::string path = "/tmp/tarn-fuzz-capture-" + std::to_string(getpid()) + ".cap";
    ~TempFile() { unlink(path.c_str()); }
  };
  static const TempFile file;
  const std::string& path = file.path;
  std::ofstream(path, std::ios::binary | std::ios::trunc).write(text.data(), static_cast<std::streamsize>(text.size()));
  std::vector<CaptureStep> loaded;
  std::string error;
  if (loadCapture(path, loaded, error) != parsed) __builtin_trap();
  std::unique_ptr<CaptureSource> source = openCapture(path, error);
  if (static_cast<bool>(source) != parsed) __builtin_trap();
  if (!parsed) return;
  if (loaded.size() != steps.size()) __builtin_trap();
  for (size_t i = 0; i < steps.size(); ++i) {
    if (!sameSteps(loaded[i], steps[i])) __builtin_trap();
    const CaptureStep* step = source->peek();
    if (!step || !sameSteps(*step, steps[i])) __builtin_trap();
    source->next();
  }
  if (source->peek()) __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string_view input(reinterpret_cast<const char*>(data), size);
  size_t half = size / 2;
  std::vector<CaptureStep> steps;
  std::string error;
  bool parsed = parseCapture(input.substr(0, half), steps, error);
  checkFileReading(input.substr(0, half), parsed, steps);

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
