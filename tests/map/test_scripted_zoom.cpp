// The built program zooming over the shipped MAPLIST.USA from a scripted headless run: after each
// key the cursor read-out and the name of the map being drawn are what an operator would read.

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "support/demo_station.h"

namespace fs = std::filesystem;

namespace {

struct ZoomStep {
  std::string key;
  std::string range;  // row 1 of the read-out
  std::string lat;    // row 2
  std::string lon;    // row 3
  std::string mapName;
};

std::vector<std::string> textRows(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::vector<std::string> rows;
  std::string line;
  while (std::getline(in, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    rows.push_back(line);
  }
  return rows;
}

}  // namespace

TEST(ScriptedZoom, ShippedListFollowsTheZoomKeys) {
  const fs::path shipped = fs::path(TARN_SOURCE_DIR) / "data" / "station";
  if (!fs::exists(shipped / "MAPLIST.USA")) GTEST_SKIP() << "no shipped map list";
  // The first key of a script reaches the program while the start-up map is still being drawn:
  // the polyline walk must keep it, so the start-up view of 64 miles is followed by 32.
  const std::vector<ZoomStep> steps = {
      {"{PgDn}", " Rng  32 Nmiles", " Lat  38 54.00N", " Lon 077 00.00W", "DCMETRO.MAP"},
      {"{PgDn}", " Rng  16 Nmiles", " Lat  38 54.00N", " Lon 077 00.00W", "DC.MAP"},
      {"{PgUp}", " Rng  32 Nmiles", " Lat  38 54.00N", " Lon 077 00.00W", "DCMETRO.MAP"},
      {"1", " Rng1024 Nmiles", " Lat  39 00.00N", " Lon 096 00.00W", "USA.MAP"},
      {"{PgDn}", " Rng 512 Nmiles", " Lat  39 00.00N", " Lon 096 00.00W", "USAMID.MAP"},
      {"{Ctrl-PgUp}", " Rng4096 Nmiles", " Lat  39 00.00N", " Lon 096 00.00W", "WORLD.MAP"},
      {"{End}", " Rng  64 Nmiles", " Lat  38 54.00N", " Lon 077 00.00W", "MD.MAP"},
      // Zooming out from the coast stays on a map of the states.
      {"{Ctrl-PgUp}", " Rng 512 Nmiles", " Lat  38 54.00N", " Lon 077 00.00W", "USAEAST.MAP"},
      {"{PgUp}", " Rng1024 Nmiles", " Lat  38 54.00N", " Lon 077 00.00W", "NAMSTATE.MAP"},
  };
  fs::path dir = fs::temp_directory_path() / ("tarn-scripted-zoom-" + std::to_string(::getpid()));
  fs::remove_all(dir);
  copyDemoStation(dir / "station");
  // The first key waits for the rest of the start-up. The read-out is refreshed once the keyboard
  // has been quiet for a moment. The housekeeping pass writes its status field over the map's name
  // every 5 s, so the screen is read twice, the second time after MAPcmds "Which" has written the
  // name afresh: a pass can hide the name in one of the two, never in both.
  auto textFile = [&](size_t i, const char* which) { return dir / ("step" + std::to_string(i) + which + ".txt"); };
  std::string keys;
  for (size_t i = 0; i < steps.size(); ++i) {
    keys += steps[i].key + (i == 0 ? "{wait 3}" : "{wait 0.3}") + "{text " + textFile(i, "").string() + "}MW{text " +
            textFile(i, "-which").string() + "}";
  }
  std::string command = std::string(TARN_BINARY) + " --dir '" + (dir / "station").string() +
                        "' --com1 none --headless --clock 2026-12-20T14:00:00 --run-for 12 --keys '" + keys +
                        "' >/dev/null 2>&1";
  ASSERT_EQ(std::system(command.c_str()), 0);
  for (size_t i = 0; i < steps.size(); ++i) {
    const ZoomStep& s = steps[i];
    std::vector<std::string> rows = textRows(textFile(i, ""));
    std::vector<std::string> again = textRows(textFile(i, "-which"));
    ASSERT_GE(rows.size(), 3u) << "after key " << i << " " << s.key;
    ASSERT_GE(again.size(), 1u) << "after key " << i << " " << s.key;
    EXPECT_EQ(rows[0].substr(0, 15), s.range) << "after key " << i << " " << s.key;
    EXPECT_EQ(rows[1].substr(0, 15), s.lat) << "after key " << i << " " << s.key;
    EXPECT_EQ(rows[2].substr(0, 15), s.lon) << "after key " << i << " " << s.key;
    std::string drawing = "Drawing  " + s.mapName;
    bool named = rows[0].find(drawing) != std::string::npos || again[0].find(drawing) != std::string::npos;
    EXPECT_TRUE(named) << "after key " << i << " " << s.key << ": " << rows[0] << " / " << again[0];
  }
  if (!HasFailure()) fs::remove_all(dir);
}
