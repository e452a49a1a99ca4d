// Reads arbitrary bytes as a configuration file: the loader must keep every record at its width
// and never crash, whatever the lines hold.

#include "config/config_file.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "core/startup.h"
#include "core/station_state.h"

namespace {

// Built on the first call and shared by every later input, so settings left by one input are still
// there when the next is applied.
Station& fuzzStation() {
  static std::string dir = [] {
    std::string pattern = (std::filesystem::temp_directory_path() / "tarn-fuzz-XXXXXX").string();
    // mkdtemp overwrites the X's in place, hence the mutable string; if it fails, the unfilled
    // pattern serves as the directory name.
    char* made = mkdtemp(pattern.data());
    return std::string(made ? made : pattern.c_str());
  }();
  static Platform platform([] {
    PlatformOptions o;
    o.stationDir = dir;
    o.headless = true;
    o.clockStart = "2026-12-20T14:32:00";
    o.comSpecs = {"none", "none", "none", "none"};
    return o;
  }());
  static Station st(platform);
  static bool ready = false;
  if (!ready) {
    probeDisplay(st);
    initDefaults(st, "");
    ready = true;
  }
  return st;
}

// The result is never empty: no bytes give one empty line, and "a\r\nb\n" gives "a", "b" and "".
std::vector<std::string> splitLines(const uint8_t* data, size_t size) {
  std::vector<std::string> lines(1);
  for (size_t i = 0; i < size; ++i) {
    char c = static_cast<char>(data[i]);
    if (c == '\n') {
      lines.emplace_back();
      continue;
    }
    if (c != '\r') lines.back() += c;
  }
  return lines;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  Station& st = fuzzStation();
  std::vector<std::string> lines = splitLines(data, size);
  applyConfigLines(st, lines);
  if (st.lists.positionList[0].size() != 80) std::abort();
  // A single LF already makes two lines, enough for this width check to apply.
  if (lines.size() >= 2 && st.lists.latestList[0].size() != 120) std::abort();
  if (st.identity.ownCallsign.size() > 9 || st.settings.mapListName.size() > 12) std::abort();
  // The result is dropped; writing the settings back out just has to survive whatever the lines
  // left.
  configLines(st);
  return 0;
}
