#pragma once
// A headless platform on the virtual clock over a fresh temporary station directory.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "platform/platform.h"

inline std::filesystem::path makeTempDir() {
  std::string pattern = (std::filesystem::temp_directory_path() / "tarn-platform-XXXXXX").string();
  char* made = mkdtemp(pattern.data());
  return made ? std::filesystem::path(made) : std::filesystem::path(pattern);
}

inline PlatformOptions headlessOptions(const std::filesystem::path& dir, const std::string& keys = "",
                                       const std::string& display = "VGA") {
  PlatformOptions o;
  o.stationDir = dir.string();
  o.headless = true;
  o.clockStart = "2026-12-20T14:32:00";
  o.keys = keys;
  o.display = display;
  return o;
}

struct TempDir {
  std::filesystem::path path = makeTempDir();
  ~TempDir() {
    std::error_code ignored;
    std::filesystem::remove_all(path, ignored);
  }
};

inline std::string slurp(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// Pixels of a rectangle as text, '.' for colour 0 and the hex digit of any other: a picture that a
// failing test prints readably.
inline std::string picture(const Platform& p, int x1, int y1, int x2, int y2) {
  std::string out;
  for (int y = y1; y <= y2; ++y) {
    for (int x = x1; x <= x2; ++x) {
      int c = p.point(x, y);
      out += c == 0 ? '.' : "0123456789ABCDEF"[c & 15];
    }
    out += '\n';
  }
  return out;
}
