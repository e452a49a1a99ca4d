// Finding, and on the first run making, the station directory.
#include "core/station_paths.h"

#include <cstdlib>
#include <filesystem>
#include <iostream>

#include "core/text.h"

namespace fs = std::filesystem;

namespace {

fs::path perUserDir() {
  const char* data = std::getenv("XDG_DATA_HOME");
  if (data && *data) return fs::path(data) / "tarn";
  const char* home = std::getenv("HOME");
  if (home && *home) return fs::path(home) / ".local" / "share" / "tarn";
  return fs::current_path() / "tarn-station";
}

bool holdsSystemDir(const fs::path& dir) {
  std::error_code ec;
  for (const auto& entry : fs::directory_iterator(dir, ec)) {
    std::error_code ignored;
    if (!entry.is_directory(ignored)) continue;
    std::string name = entry.path().filename().string();
    if (upper(name) == "SYSTEM") return true;
  }
  return false;
}

bool copyShipped(const fs::path& target, std::string& error) {
  fs::path source = shippedStationDir();
  std::error_code ec;
  if (!fs::is_directory(source, ec)) {
    error = "the shipped station directory " + source.string() + " is missing";
    return false;
  }
  fs::create_directories(target, ec);
  fs::copy(source, target, fs::copy_options::recursive | fs::copy_options::skip_existing, ec);
  if (ec) {
    error = "cannot make the station directory " + target.string() + ": " + ec.message();
    return false;
  }
  std::cerr << "tarn: made the station directory " << target.string() << "\n";
  return true;
}

}  // namespace

std::string shippedStationDir() { return TARN_DATA_DIR; }

std::string stationDirectory(const std::string& requested, std::string& error) {
  std::error_code ec;
  fs::path dir;
  if (!requested.empty()) {
    dir = fs::absolute(requested, ec);
  } else if (holdsSystemDir(fs::current_path(ec))) {
    return fs::current_path(ec).string();
  } else {
    dir = perUserDir();
  }
  if (fs::is_directory(dir, ec)) return dir.string();
  if (fs::exists(dir, ec)) {
    error = dir.string() + " is not a directory";
    return "";
  }
  if (!copyShipped(dir, error)) return "";
  return dir.string();
}
