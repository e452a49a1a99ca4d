#pragma once
// A test station whose COM ports are bound to the bindings a test gives (TestStation binds them all to
// "none"), with an optional TNC log and key script.

#include <array>
#include <string>

#include "support/test_station.h"

struct PortStation {
  std::filesystem::path dir;
  Platform platform;
  Station st;

  // `runFor` ends the run (EndProgram) after that many clock seconds, as --run-for does.
  explicit PortStation(std::array<std::string, 4> bindings = {"none", "none", "none", "none"},
                       const std::string& tncLog = "", const std::string& keys = "", double runFor = 0)
      : dir(TestStation::makeStationDir()), platform(options(dir, bindings, tncLog, keys, runFor)), st(platform) {
    probeDisplay(st);
    initDefaults(st, "");
  }
  ~PortStation() {
    std::error_code ignored;
    std::filesystem::remove_all(dir, ignored);
  }
  PortStation(const PortStation&) = delete;
  PortStation& operator=(const PortStation&) = delete;

  std::string row(int r) const { return platform.textRow(r); }
  // Everything on the drawing page, rows joined by '\n'.
  std::string screen() const {
    std::string text;
    for (int r = 1; r <= platform.textRows(); ++r) text += platform.textRow(r) + "\n";
    return text;
  }

  static PlatformOptions options(const std::filesystem::path& dir, const std::array<std::string, 4>& bindings,
                                 const std::string& tncLog, const std::string& keys, double runFor) {
    PlatformOptions o;
    o.stationDir = dir.string();
    o.headless = true;
    o.clockStart = "2026-12-20T14:32:00";
    o.comSpecs = bindings;
    o.tncLog = tncLog;
    o.keys = keys;
    o.runFor = runFor;
    o.openSimPort = openSimulatorPort;
    return o;
  }
};
