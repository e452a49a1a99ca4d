// Arbitrary bytes from the TNC port, as they arrive in bursts of any size, through the main loop's
// line assembly and the decoder, on an empty and on a full station. After every burst the station
// tables must still hold their counts, widths and special indexes, and the VIEW ring its slots.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "../tests/support/fake_serial.h"
#include "../tests/support/test_station.h"
#include "core/main_loop.h"
#include "core/text.h"
#include "table_invariants.h"
#include "tnc/heard_lines.h"
#include "tnc/ports.h"

namespace {

void ownStation(Station& st) {
  st.lists.positionList[0] = padTo("W1OWN     000000 @000000/3900.00N/07700.00W-000/000/home", positionWidth);
  st.lists.latestList[0] = padTo("W1OWN     000000 @000000/own beacon", latestWidth);
  st.lists.heardSlot = 1;
}

// A TNC port that holds what the fuzzer sends; the loop reads it as it would a serial line.
struct Harness {
  TestStation t;
  FakeSerial* tnc = nullptr;
  StationTables empty;
  StationTables full;
  Harness() {
    auto port = std::make_unique<FakeSerial>();
    tnc = port.get();
    t.st.ports.tnc = std::move(port);
    t.st.ports.tncPortEnabled = true;
    ownStation(t.st);
    empty = t.st.lists;
    for (int i = 0; i < 90; ++i) {
      std::string call = "K" + std::to_string(i) + "FUL";
      tnc->feed(call + ">TARN,RELAY*:@121530/3859.12N/07701.23W>090/045/station " + std::to_string(i) + "\r\n");
      tnc->feed(call + ">BEACON:beacon text " + std::to_string(i) + "\r\n");
      tnc->feed(call + ">TARN:W2XYZ    :mail " + std::to_string(i) + "\r\n");
    }
    while (tnc->waiting() > 0) receiveTncLines(t.st);
    full = t.st.lists;
  }
};

// The first byte of each burst gives its length and whether it arrives during a command dialogue
// (its heard lines are then held for later); the bursts arrive one after another, each read by the
// loop as the main loop would read it (more than 9 bytes waiting, or a whole line already held).
void drive(Harness& h, const StationTables& start, const uint8_t* data, size_t size) {
  Station& st = h.t.st;
  st.lists = start;
  st.lists.trackedStation = start.positionCount / 2;
  st.lists.alarmStation = start.positionCount;
  st.loop.rxPartial.clear();
  st.loop.pendingLine.clear();
  st.loop.heldLines.clear();
  h.tnc->incoming.clear();
  h.tnc->written.clear();  // answers the station sent; kept only for one input
  size_t at = 0;
  while (at < size) {
    size_t burst = 1 + data[at] % 64;
    bool dialogue = (data[at] & 64) != 0;
    ++at;
    size_t n = burst < size - at ? burst : size - at;
    h.tnc->feed(std::string(reinterpret_cast<const char*>(data + at), n));
    at += n;
    if (dialogue) {
      holdWaitingLines(st);
      if (st.loop.heldLines.size() > kHeldLimit) __builtin_trap();
      continue;
    }
    if (!st.loop.heldLines.empty() || tncWaiting(st) > 9 || st.loop.rxPartial.find('\r') != std::string::npos)
      receiveTncLines(st);
    requireTableInvariants(st);
  }
  // A last CR ends what is left, so the line still being assembled is decoded too.
  h.tnc->feed("\r");
  while (h.tnc->waiting() > 0 || !st.loop.heldLines.empty() || st.loop.rxPartial.find('\r') != std::string::npos) {
    receiveTncLines(st);
    requireTableInvariants(st);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static Harness harness;
  drive(harness, harness.empty, data, size);
  drive(harness, harness.full, data, size);
  return 0;
}
