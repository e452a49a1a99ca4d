// Reads arbitrary bytes as a replayed file of every kind (track history, backup, beacon log, raw
// NMEA capture) and draws each record the replay would draw, checking that a line is only ever
// refused for bytes no record holds and that every record drawn reads as a position.

#include <cstdint>
#include <string>
#include <vector>

#include "../tests/support/test_station.h"
#include "core/station_state.h"
#include "files/replay.h"
#include "map/plotting.h"
#include "stations/position_text.h"
#include "table_invariants.h"

namespace {

struct Harness {
  TestStation station;
  Station& st = station.st;
  Harness() {
    st.map.view.centreLat = 38.2f;
    st.map.view.centreLon = 77.3f;
    st.map.view.scale = 16;
    st.screen.screenCode = ScreenCode::MAP;
  }
};

std::vector<std::string> splitLines(const std::string& text) {
  std::vector<std::string> lines;
  std::string line;
  for (char c : text) {
    if (c != '\n') {
      line += c;
      continue;
    }
    if (!line.empty() && line.back() == '\r') line.pop_back();
    lines.push_back(line);
    line.clear();
  }
  if (!line.empty()) lines.push_back(line);
  return lines;
}

bool plainText(const std::string& line) {
  if (line.size() > 255) return false;
  for (char c : line) {
    auto u = static_cast<unsigned char>(c);
    if ((u < 32 && c != '\t') || u == 127) return false;
  }
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static Harness harness;
  Station& st = harness.st;
  std::vector<std::string> lines = splitLines(std::string(reinterpret_cast<const char*>(data), size));
  for (ReplayKind kind :
       {ReplayKind::TrackHistory, ReplayKind::Backup, ReplayKind::BeaconLog, ReplayKind::NmeaCapture}) {
    for (const std::string& line : lines) {
      ReplayLine read = readReplayLine(st, kind, line);
      require((read.what == ReplayLine::Damaged) == !plainText(line));
      if (read.what == ReplayLine::End) break;
      if (read.what != ReplayLine::Record || !hasReplayPosition(read.record)) continue;
      Degrees at = positionToDegrees(read.record);
      require(at.latitude >= -90 && at.latitude <= 90 && at.longitude >= -180 && at.longitude <= 180);
      DrwUnit(st, 0, read.record, 0, "", 0, 0);
    }
  }
  return 0;
}
