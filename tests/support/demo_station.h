#pragma once
// The demo station, as scripts/demo lays it out: the shipped station directory with the demo's
// configuration (call W3DEM near Washington DC) at its root and the demo traffic in CAPTURES/.
//
//   copyDemoStation(dir);   // then start tarn with --dir dir --com1 sim:CAPTURES/DEMO.CAP

#include <filesystem>
#include <string>

inline void copyDemoStation(const std::filesystem::path& to) {
  namespace fs = std::filesystem;
  const fs::path source(TARN_SOURCE_DIR);
  fs::create_directories(to / "CAPTURES");
  fs::copy(source / "data" / "station", to, fs::copy_options::recursive | fs::copy_options::overwrite_existing);
  fs::copy_file(source / "data" / "demo" / "CFIG68c.TRN", to / "CFIG68c.TRN", fs::copy_options::overwrite_existing);
  fs::copy_file(source / "data" / "demo" / "DEMO.CAP", to / "CAPTURES" / "DEMO.CAP",
                fs::copy_options::overwrite_existing);
}
