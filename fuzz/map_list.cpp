// Any bytes as a map list: the entries stay within the list's capacity and every number is finite.

#include "map/map_list.h"

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "map/map_view.h"

// Splits the input into lines, parses them into a fresh MapState and aborts when the count, the
// list's own position and scale, or an entry is out of bounds.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // Starting with one line lets back() work at once; empty input gives one empty line.
  std::vector<std::string> lines(1);
  for (size_t i = 0; i < size; ++i) {
    char c = static_cast<char>(data[i]);
    if (c == '\n') {
      lines.emplace_back();
    } else if (c != '\r') {
      lines.back() += c;
    }
  }
  auto m = std::make_unique<MapState>();
  std::string symbols = "aBfbYX's>SOjRkv";
  int count = parseMapList(lines, *m, symbols);
  // The symbols go in 15 characters long and must come out at 15 or 17.
  bool sound = count == m->mapListCount && count >= 0 && count <= mapListCapacity && std::isfinite(m->listLat) &&
               std::isfinite(m->listLon) && m->listScale > 0 && std::isfinite(m->listScale) &&
               (symbols.size() == 15 || symbols.size() == 17);
  // Entries count from 1; a bad count has already cleared sound, so it never indexes the list.
  for (int i = 1; i <= count && sound; ++i) {
    const MapListEntry& e = m->mapList[i];
    sound = e.fileName.size() == mapNameWidth && e.fileName[0] != '*' && std::isfinite(e.lat) && std::isfinite(e.lon) &&
            std::isfinite(e.range);
  }
  if (!sound) std::abort();
  return 0;
}
