// Arbitrary lines into the decoder, each followed by the main loop's commit, on an empty and on a
// full station; after every line the station tables must still hold their counts and widths.
#include <cstddef>
#include <cstdint>
#include <string>

#include "../tests/support/test_station.h"
#include "core/text.h"
#include "decode/decoder.h"
#include "stations/list_maintenance.h"
#include "table_invariants.h"

namespace {

void receive(Station& st, const std::string& line) {
  st.decode.commitNow = false;
  DoRcvPkt(st, line);
  if (st.lists.currentStation >= 0 && st.decode.commitNow) {
    st.loop.reportLine = st.decode.decodedRecord;
    stationRefresh(st);
  }
}

void ownStation(Station& st) {
  st.lists.positionList[0] = padTo("W1OWN     000000 @000000/3900.00N/07700.00W-000/000/home", positionWidth);
  st.lists.latestList[0] = padTo("W1OWN     000000 @000000/own beacon", latestWidth);
  st.lists.heardSlot = 1;
}

// Every table at its capacity: stations with positions and beacons, bulletins, mail and messages.
void fill(Station& st) {
  for (int i = 0; i < 90; ++i) {
    std::string call = "K" + std::to_string(i) + "FUL";
    receive(st, call + ">TARN:@121530/3859.12N/07701.23W>090/045/station " + std::to_string(i));
    receive(st, call + ">BEACON:beacon text " + std::to_string(i));
    receive(st, call + ">TARN:BLN" + std::to_string(i % 10) + "     :bulletin " + std::to_string(i));
    receive(st, call + ">TARN:W2XYZ    :mail " + std::to_string(i));
    receive(st, call + ">TARN:W1OWN    :message " + std::to_string(i) + "{1");
  }
  st.lists.outgoingCount = 10;
  for (int i = 1; i <= 10; ++i) st.lists.outgoingMsgs[i] = "K1FUL    :queued{" + std::to_string(i % 10);
}

// One station for the whole run; each input starts from a saved copy of its tables, empty or full.
struct Harness {
  TestStation t;
  StationTables empty;
  StationTables full;
  Settings settings;
  Harness() {
    ownStation(t.st);
    empty = t.st.lists;
    settings = t.st.settings;
    fill(t.st);
    full = t.st.lists;
  }
};

// The first byte chooses the station and the modes the line is decoded in.
void prepare(Harness& h, uint8_t modes) {
  Station& st = h.t.st;
  st.lists = (modes & 1) ? h.full : h.empty;
  st.settings = h.settings;
  st.decode = DecodeState{};
  st.transmit.outgoingLines.clear();
  st.messages.newBulletin = false;
  st.decode.junkFilter = (modes & 2) != 0;
  st.settings.ignoreMode = (modes & 4) != 0;
  st.settings.logBeacons = (modes & 8) == 0;
  st.ports.tncIsAea = (modes & 16) != 0;
  st.ports.singlePortGps = (modes & 32) != 0;
  st.nav.arnavMode = (modes & 32) != 0;
  st.settings.gateFilter = (modes & 64) != 0;
  st.screen.screenCode = (modes & 128) ? ScreenCode::VIEW : ScreenCode::OTHR;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static Harness* harness = new Harness();
  Station& st = harness->t.st;
  prepare(*harness, size > 0 ? data[0] : 0);
  std::string input(reinterpret_cast<const char*>(data), size);
  size_t start = size > 0 ? 1 : 0;
  while (start <= input.size()) {
    size_t end = input.find('\r', start);
    if (end == std::string::npos) end = input.size();
    receive(st, input.substr(start, end - start));
    requireTableInvariants(st);
    start = end + 1;
  }
  return 0;
}
