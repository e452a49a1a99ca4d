// Finding, and on the first run making, the station directory.
#include "core/station_paths.h"

#include <cstdlib>
#include <filesystem>
#include <iostream>

#include "core/text.h"

namespace fs = std::filesystem;

namespace {

// A variable that is set but empty counts as unset, so an empty XDG_DATA_HOME moves on to HOME.
// With HOME at /home/op the answer is /home/op/.local/share/tarn.
fs::path perUserDir() {
  const char* data = std::getenv("XDG_DATA_HOME");
  if (data && *data) return fs::path(data) / "tarn";
  const char* home = std::getenv("HOME");
  if (home && *home) return fs::path(home) / ".local" / "share" / "tarn";
  return fs::current_path() / "tarn-station";
}

// Names are compared in upper case, so system/ counts too, while a plain file of that name does
// not. A directory that cannot be opened gives an empty loop through `ec`, hence false.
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

// An error counts as not empty, so stationDirectory does not fill a directory it could not read.
bool isEmptyDir(const fs::path& dir) {
  std::error_code ec;
  return fs::is_directory(dir, ec) && fs::is_empty(dir, ec) && !ec;
}

fs::path programDir() {
  std::error_code ec;
  fs::path self = fs::read_symlink("/proc/self/exe", ec);
  if (ec) return {};
  return self.parent_path();
}

bool copyShipped(const fs::path& target, std::string& error) {
  fs::path source = shippedStationDir();
  std::error_code ec;
  if (source.empty() || !fs::is_directory(source, ec)) {
    error = "the shipped station data (share/tarn/station beside the program's bin/) is missing";
    return false;
  }
  // Makes missing parents too. Its error is not tested by itself: the copy reuses `ec` and fails
  // in turn when the target could not be made.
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

std::string shippedDataDir() {
  fs::path bin = programDir();
  if (bin.empty()) return "";
  // Installed: bin/tarn and share/tarn/station. Build tree: tarn and data/station (a link to the
  // sources' data/ made when the build is configured).
  const fs::path candidates[] = {bin / TARN_DATA_FROM_BIN, bin / "data"};
  std::error_code ec;
  // The test is for station/ inside the candidate, so a bare data directory is passed over.
  for (const fs::path& dir : candidates) {
    if (fs::is_directory(dir / "station", ec)) return fs::weakly_canonical(dir, ec).string();
  }
  return "";
}

std::string shippedStationDir() {
  std::string data = shippedDataDir();
  return data.empty() ? "" : (fs::path(data) / "station").string();
}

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
  // One entry inside is enough for the directory to be used as it stands, so nothing is copied
  // into a station already set up.
  if (fs::is_directory(dir, ec) && !isEmptyDir(dir)) return dir.string();
  if (fs::exists(dir, ec) && !fs::is_directory(dir, ec)) {
    error = dir.string() + " is not a directory";
    return "";
  }
  if (!copyShipped(dir, error)) return "";
  return dir.string();
}
