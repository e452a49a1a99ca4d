// Any bytes as a map file: the reader keeps the slot's limits and never reads outside a line.

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "map/map_files.h"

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
  return 0;
}
