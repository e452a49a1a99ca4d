// Arbitrary text as the weather-service site file (SYSTEM\NWSposns.dat) and as an observation file,
// loaded into a station viewing the eastern United States: the tables keep their counts and widths,
// and every site record and observation written has its fixed fields in place.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "../tests/support/test_station.h"
#include "core/text.h"
#include "table_invariants.h"
#include "weather/nws_data.h"

namespace {

std::vector<std::string> lines(const std::string& text) {
  std::vector<std::string> out;
  size_t start = 0;
  while (start <= text.size()) {
    size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    std::string line = text.substr(start, end - start);
    if (!line.empty() && line.back() == '\r') line.pop_back();
    out.push_back(line);
    start = end + 1;
  }
  return out;
}

void requireSiteRecords(const Station& st) {
  for (int i = 1; i <= st.lists.positionCount; ++i) {
    const std::string& r = st.lists.positionList[i];
    if (r[43] != 'W') continue;
    std::string from45 = mid(r, 45);
    bool observed = mid(from45, 4, 2) == "/0" && mid(from45, 8, 2) == "/T" && mid(from45, 23, 9) == "/NWS data";
    bool garbled = left(from45, 17) == "NWS Wx garbled...";
    bool site = left(from45, 7) == "NWS in ";
    if (mid(r, 30, 4) != ".  N" || mid(r, 40, 4) != ".  W" || !(observed || garbled || site)) std::abort();
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static TestStation* station = new TestStation();
  Station& st = station->st;
  st.lists = StationTables{};
  st.lists.positionList[0] = padTo("W1OWN     000000 @000000/3900.00N/07700.00W-", positionWidth);
  st.lists.latestList[0] = padTo("W1OWN     000000 @000000/", latestWidth);
  st.lists.heardSlot = 1;
  st.map.view.centreLat = 39;
  st.map.view.centreLon = 77;
  st.map.view.scale = size > 0 ? static_cast<float>(data[0]) : 64;
  std::string text(reinterpret_cast<const char*>(data), size);
  std::vector<std::string> input = lines(text);
  loadWeatherSiteLines(st, input);
  requireTableInvariants(st);
  requireSiteRecords(st);
  loadWeatherObservationLines(st, input);
  requireTableInvariants(st);
  requireSiteRecords(st);
  return 0;
}
