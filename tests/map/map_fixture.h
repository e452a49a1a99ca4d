#pragma once
// A headless station on a 640x350 (or 640x200) screen for the map tests, with its own temporary
// station directory holding MAPS/. Only the platform and the map geometry are set up, so a test
// sees exactly what the map procedures draw.

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "core/station_state.h"
#include "map/map_list.h"
#include "map/projection.h"
#include "platform/platform.h"

struct MapFixture {
  std::filesystem::path dir;
  Platform platform;
  Station st;

  explicit MapFixture(bool cga = false, const std::string& keys = "")
      : dir(makeDir()), platform(options(dir, cga, keys)), st(platform) {
    if (cga) {
      platform.setMode(640, 200, 16);
      st.screen.displayType = "CGA";
      st.screen.halfScreenHeight = 100;
      st.screen.verticalScale = 0.5714286f;
      st.screen.cellHeight = 8;
    } else {
      platform.setMode(640, 350, 16);
      platform.setTextRows(25);
    }
    setMapGeometry(st);
  }
  ~MapFixture() {
    std::error_code ignored;
    std::filesystem::remove_all(dir, ignored);
  }
  MapFixture(const MapFixture&) = delete;
  MapFixture& operator=(const MapFixture&) = delete;

  std::string row(int r) const { return platform.textRow(r); }
  int at(int x, int y) const { return platform.point(x, y); }

  void writeFile(const std::string& relative, const std::string& text) const {
    auto path = dir / relative;
    std::filesystem::create_directories(path.parent_path());
    std::ofstream out(path, std::ios::binary);
    out << text;
  }
  // The test map list and its maps (tests/fixtures/maps) in the station directory, the list read
  // with the view at (lat, lon, scale).
  void useTestMaps(float lat, float lon, float scale, bool configured = true) {
    copyFixture("MAPLIST.TST", "MAPLIST.TST");
    for (const char* name : {"WIDE.MAP", "NEAR.MAP", "FINE.MAP", "ROADS.MAP"})
      copyFixture(name, std::string("MAPS/") + name);
    st.settings.mapListName = "MAPLIST.TST";
    st.map.viewConfigured = configured;
    st.map.view.centreLat = lat;
    st.map.view.centreLon = lon;
    st.map.view.scale = scale;
    readMapList(st);
  }
  // Copies a fixture from tests/fixtures/maps into the station directory.
  void copyFixture(const std::string& name, const std::string& relative) const {
    auto to = dir / relative;
    std::filesystem::create_directories(to.parent_path());
    std::filesystem::copy_file(std::filesystem::path(TARN_FIXTURES) / "maps" / name, to,
                               std::filesystem::copy_options::overwrite_existing);
  }

  static std::filesystem::path makeDir() {
    std::string pattern = (std::filesystem::temp_directory_path() / "tarn-map-XXXXXX").string();
    char* made = mkdtemp(pattern.data());
    std::filesystem::path root = made ? std::filesystem::path(made) : std::filesystem::path(pattern);
    std::filesystem::create_directories(root / "MAPS");
    std::filesystem::create_directories(root / "SYSTEM");
    return root;
  }
  static PlatformOptions options(const std::filesystem::path& dir, bool cga, const std::string& keys) {
    PlatformOptions o;
    o.stationDir = dir.string();
    o.headless = true;
    o.clockStart = "2026-12-20T14:32:00";
    o.display = cga ? "CGA" : "VGA";
    o.comSpecs = {"none", "none", "none", "none"};
    o.keys = keys;
    return o;
  }
};
