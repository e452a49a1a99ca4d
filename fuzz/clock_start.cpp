// Fuzzes the reading of --clock: any text is refused, or it is a date of the calendar and a time of
// day, and a virtual clock started from it reads exactly that date and time.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "platform/platform.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  // Local time without summer-time gaps, so that every accepted time exists.
  setenv("TZ", "UTC", 1);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string text(reinterpret_cast<const char*>(data), size);
  if (!Platform::validClockStart(text)) return 0;
  PlatformOptions options;
  options.headless = true;
  options.clockStart = text;
  Platform platform(options);
  // MM-DD-YYYY and HH:MM:SS against YYYY-MM-DDTHH:MM[:SS].
  std::string date = text.substr(5, 2) + "-" + text.substr(8, 2) + "-" + text.substr(0, 4);
  std::string time = text.substr(11, 5) + ":" + (text.size() == 19 ? text.substr(17, 2) : "00");
  if (platform.dateText() != date || platform.timeText() != time) std::abort();
  return 0;
}
