#pragma once
// A fresh station for tests of every folder.
//
//   TestStation t("2026-12-20T23:30:00");   // headless, virtual clock at that local time
//   t.st.identity.hfBand = true;
//   updateTimeStamps(t.st);
//   EXPECT_EQ(t.row(25), ...);              // the text shadow of a row
//
// Each TestStation owns a new temporary station directory holding empty SYSTEM/ MAPS/ BAKS/ HSTS/
// LOGS/ folders (removed again when it goes out of scope), a headless Platform on the virtual clock
// with every COM port bound to "none", and a Station on it with the display probed, the map geometry
// and cursor sprite set and the start-up defaults applied (the command tail is given to initDefaults). No configuration
// file is read and no port is opened: a test puts the files it needs into `dir` (see `writeFile`) and binds ports
// itself.

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "core/startup.h"
#include "core/station_state.h"
#include "map/projection.h"
#include "platform/platform.h"
#include "tncsim/sim_port.h"

struct TestStation {
  std::filesystem::path dir;
  Platform platform;
  Station st;

  // `keys` is a key script (see the README) delivered from the first key read after the start-up drain.
  explicit TestStation(const std::string& localTime = "2026-12-20T14:32:00", const std::string& commandTail = "",
                       const std::string& display = "VGA", const std::string& keys = "")
      : dir(makeStationDir()), platform(options(dir, localTime, display, keys)), st(platform) {
    probeDisplay(st);
    setMapGeometry(st);
    initDefaults(st, commandTail);
  }
  ~TestStation() {
    std::error_code ignored;
    std::filesystem::remove_all(dir, ignored);
  }
  TestStation(const TestStation&) = delete;
  TestStation& operator=(const TestStation&) = delete;

  // What a person reads on text row `r` of the drawing page (80 characters).
  std::string row(int r) const { return platform.textRow(r); }

  // Writes `text` as it stands (give CR LF endings where the file needs them) to a file below the
  // station directory, such as "SYSTEM/initTAPR.tnc".
  void writeFile(const std::string& relative, const std::string& text) const {
    auto path = dir / relative;
    std::filesystem::create_directories(path.parent_path());
    std::ofstream out(path, std::ios::binary);
    out << text;
  }

  static std::filesystem::path makeStationDir() {
    std::string pattern = (std::filesystem::temp_directory_path() / "tarn-test-XXXXXX").string();
    char* made = mkdtemp(pattern.data());
    std::filesystem::path root = made ? std::filesystem::path(made) : std::filesystem::path(pattern);
    for (const char* sub : {"SYSTEM", "MAPS", "BAKS", "HSTS", "LOGS"}) std::filesystem::create_directories(root / sub);
    return root;
  }

  static PlatformOptions options(const std::filesystem::path& dir, const std::string& localTime,
                                 const std::string& display, const std::string& keys) {
    PlatformOptions o;
    o.stationDir = dir.string();
    o.headless = true;
    o.clockStart = localTime;
    o.display = display;
    o.keys = keys;
    o.comSpecs = {"none", "none", "none", "none"};
    o.openSimPort = openSimulatorPort;
    return o;
  }
};
