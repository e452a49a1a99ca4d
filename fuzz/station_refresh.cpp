// Drives the commit of reports with arbitrary lines against a full and an empty station table and
// checks that the tables stay within their bounds and every record keeps its width.

#include <cstdint>
#include <cstdlib>
#include <string>

#include "../tests/support/test_station.h"
#include "core/station_state.h"
#include "core/text.h"
#include "stations/list_maintenance.h"
#include "table_invariants.h"

namespace {

struct Harness {
  TestStation station;  // a station directory of its own, removed at the end
  Station& st = station.st;
  StationTables empty;
  StationTables full;

  Harness() {
    st.time.receivedStamp = "201432 ";
    // An empty map in slot 0 takes the redraws of the tracked station.
    st.map.anyMapLoaded = true;
    st.map.lockedSlot = 0;
    st.lists.positionList[0] = padTo("N0CALL    201432 !******/3830.00N/07730.00W-000/000", 80);
    st.lists.latestList[0] = padTo("N0CALL    201432 @201432/own beacon", 120);
    empty = st.lists;
    for (int i = 1; i <= maxStations; ++i) {
      std::string call = "K" + zeroPad(i, 3) + "XX";
      addPosition(st, call);
      addLatest(st, call);
      appendAll(st, padTo(call, 17) + "beacon text");
    }
    appendAll(st, "one more");
    full = st.lists;
  }
};

void drive(Harness& h, const StationTables& start, const uint8_t* data, size_t size) {
  Station& st = h.st;
  st.lists = start;
  st.lists.trackedStation = start.positionCount / 2;
  st.lists.alarmStation = start.positionCount;
  std::string input(reinterpret_cast<const char*>(data), size);
  size_t from = 0;
  while (from <= input.size()) {
    size_t end = input.find('\n', from);
    if (end == std::string::npos) end = input.size();
    std::string line = input.substr(from, end - from);
    from = end + 1;
    unsigned char control = line.empty() ? 0 : static_cast<unsigned char>(line[0]);
    st.settings.fineFilter = (control & 1) ? -1 : 0;
    st.settings.masterSlave = (control >> 1) & 1;
    st.screen.screenCode = (control & 4) ? ScreenCode::MAP : ScreenCode::POSITS;
    if (control & 8) {
      findPosition(st, left(line, 10));
      if (st.lists.currentStation < 0) addPosition(st, left(line, 10));
    } else {
      st.lists.currentStation = static_cast<int>(control % 90) - 1;
    }
    st.loop.reportLine = line;
    stationRefresh(st);
    requireTableInvariants(st);
    if (end == input.size()) break;
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static Harness harness;
  drive(harness, harness.empty, data, size);
  drive(harness, harness.full, data, size);
  return 0;
}
