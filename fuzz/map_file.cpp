// Any bytes as a map file: the reader keeps the slot's limits and never reads outside a line, and
// the picture of whatever it read is drawn without fault at a scale picked by the input.

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "../tests/support/test_station.h"
#include "core/station_state.h"
#include "map/map_files.h"
#include "map/projection.h"
#include "map/vectors.h"

namespace {

std::vector<std::string> splitLines(const uint8_t* data, size_t size) {
  std::vector<std::string> lines(1);
  for (size_t i = 0; i < size; ++i) {
    char c = static_cast<char>(data[i]);
    if (c == '\n') {
      lines.emplace_back();
    } else if (c != '\r') {
      lines.back() += c;
    }
  }
  return lines;
}

// The map screen of a station of its own (VGA, 25 rows, the map geometry set).
struct Screen {
  TestStation station;
  Station& st = station.st;
};

void drawPicture(const std::vector<std::string>& lines, uint8_t pick) {
  static Screen screen;
  Station& st = screen.st;
  MapSlot& slot = st.map.slots[0];
  readMapFile(lines, slot, 1);
  slot.loadedName = "FUZZ.MAP    ";
  MapView& v = st.map.view;
  v.scale = std::exp2(static_cast<float>(pick % 19) - 5);  // 0.03125 .. 8192
  v.centreLat = std::fmod(slot.originLat, 90.0f);
  v.centreLon = std::fmod(slot.originLon, 180.0f);
  v.perspective = pick & 0x80;
  st.map.features.dimMap = pick & 0x40;
  PltLines(st, 0);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::vector<std::string> lines = splitLines(data, size);
  for (float verticalScale : {1.0f, 0.5714286f}) {
    MapSlot slot;
    readMapFile(lines, slot, verticalScale);
    bool sound = slot.pointCount >= 0 && slot.pointCount <= mapMaxRecords && slot.labelCount >= 0 &&
                 slot.labelCount <= mapMaxLabels && slot.unitsPerDegree > 0 && std::isfinite(slot.unitsPerDegree) &&
                 std::isfinite(slot.originLat) && std::isfinite(slot.originLon);
    for (int i = 1; i <= slot.labelCount && sound; ++i) {
      sound = slot.labelText[i].size() == mapNameWidth && std::isfinite(slot.labelLat[i]) &&
              std::isfinite(slot.labelLon[i]) && std::isfinite(slot.labelMaxScale[i]);
    }
    if (!sound) std::abort();
  }
  drawPicture(lines, size > 0 ? data[0] : 0);
  return 0;
}
