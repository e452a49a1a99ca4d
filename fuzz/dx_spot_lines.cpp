// Arbitrary DX-cluster frames in DX mode: each line of the input is the text of a frame from the
// node, decoded and committed as the main loop does; the station tables must hold their counts and
// widths after every line, and the mail directory is sorted now and then.
#include <cstddef>
#include <cstdint>
#include <string>

#include "../tests/support/test_station.h"
#include "decode/decoder.h"
#include "decode/dx.h"
#include "stations/list_maintenance.h"
#include "table_invariants.h"

namespace {

struct Harness {
  TestStation t;
  StationTables empty;
  Harness() {
    t.writeFile("SYSTEM/dxcalls.dat",
                "#4,33,82\r\n*3,44,79\r\nDL,51,-10\r\nJA,36,-138\r\nJD1,27,-142\r\nJD2,36,-138\r\nVK,-24,-132\r\n"
                "VK0,-90,0\r\nVK1,-24,-132\r\nZZ9,1,\r\n,5,5\r\nEND\r\n");
    t.st.settings.dxMode = true;
    t.st.settings.logBeacons = false;
    t.st.settings.quietMode = true;
    empty = t.st.lists;
  }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static Harness* harness = new Harness();
  Station& st = harness->t.st;
  st.lists = harness->empty;
  st.decode.dxSpotFilter = size > 0 ? data[0] % 3 : 0;
  st.decode.dxFreqDisplay = size > 0 && (data[0] & 4) != 0;
  std::string input(reinterpret_cast<const char*>(data), size);
  size_t start = size > 0 ? 1 : 0;
  while (start <= input.size()) {
    size_t end = input.find('\r', start);
    if (end == std::string::npos) end = input.size();
    std::string text = input.substr(start, end - start);
    start = end + 1;
    st.decode.commitNow = false;
    DoRcvPkt(st, "N0DX>W1USR:" + text);
    if (st.lists.currentStation >= 0 && st.decode.commitNow) {
      st.loop.reportLine = st.decode.decodedRecord;
      stationRefresh(st);
    }
    storeDxMail(st, text);
    requireTableInvariants(st);
  }
  sortDxMail(st);
  requireTableInvariants(st);
  return 0;
}
