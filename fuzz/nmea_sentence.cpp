// Arbitrary lines into the NMEA parser, as the own receiver's sentences and as raw GPS packets of
// another station, with the main loop's commits after each; the station tables must hold their
// counts and widths after every line, and a fix handed over is always a whole record.
#include <cstddef>
#include <cstdint>
#include <string>

#include "../tests/support/fake_serial.h"
#include "../tests/support/test_station.h"
#include "core/text.h"
#include "decode/decoder.h"
#include "nav/nmea_input.h"
#include "stations/list_maintenance.h"
#include "table_invariants.h"

namespace {

struct Harness {
  TestStation t;
  StationTables tables;
  Harness() {
    Station& st = t.st;
    st.lists.positionList[0] = padTo("W1OWN     000000 @000000/3900.00N/07700.00W-000/000/home", positionWidth);
    st.lists.latestList[0] = padTo("W1OWN     000000 @000000/own beacon", latestWidth);
    st.lists.heardSlot = 1;
    st.settings.quietMode = true;
    tables = st.lists;
  }
};

void commit(Station& st, int station, const std::string& report) {
  st.lists.currentStation = station;
  st.loop.reportLine = report;
  stationRefresh(st);
}

// The first byte chooses the modes: GGA mode, shared port, the surveyed-position check, a cycle
// already under way, whether the lines are the own receiver's or packets, time sync, and an ARNAV
// unit (the first line its framed line, the rest waiting on the TNC port).
void prepare(Harness& h, uint8_t modes) {
  Station& st = h.t.st;
  st.lists = h.tables;
  st.loop = LoopState{};
  st.decode = DecodeState{};
  st.nav.ggaMode = (modes & 1) != 0;
  st.ports.hspMode = (modes & 2) != 0;
  st.ports.singlePortGps = (modes & 2) != 0;
  st.nav.positionCheckOn = (modes & 4) != 0;
  st.nav.surveyedLatitude = (modes & 4) ? 39 : 0;
  st.nav.surveyedLongitude = (modes & 4) ? 77 : 0;
  st.nav.fixTaken = (modes & 8) != 0;
  st.nav.courseTaken = false;
  st.nav.timeSyncPending = (modes & 32) != 0;
  st.nav.arnavMode = false;
}

// The own receiver's sentence as the main loop takes it; a fix committed is a whole record.
void ownSentence(Station& st, const std::string& line) {
  takeOwnSentence(st, line);
  if (st.decode.commitNow) require(st.loop.reportLine.size() == positionWidth);
}

void packet(Station& st, const std::string& line) {
  LoopState& l = st.loop;
  st.decode.commitNow = false;
  st.decode.courseAdded = false;
  l.previousStation = -1;
  DoRcvPkt(st, "K1ABC-9>GPSLK:" + line);
  int decoded = st.lists.currentStation;
  if (l.previousStation >= 0) commit(st, l.previousStation, l.previousReport);
  if (st.decode.courseAdded) {
    commit(st, l.pendingStation, l.pendingReport);
    l.pendingStation = -1;
    l.pendingTime = 0;
  }
  if (decoded >= 0 && st.decode.commitNow) commit(st, decoded, st.decode.decodedRecord);
}

void arnavUnit(Station& st, const std::string& input) {
  size_t first = input.find('\r');
  auto port = std::make_unique<FakeSerial>();
  if (first != std::string::npos) port->feed(input.substr(first + 1));
  st.ports.tnc = std::move(port);
  st.ports.singlePortGps = true;
  st.nav.arnavMode = true;
  packet(st, "\x02" + input.substr(0, first));
  st.ports.tnc.reset();
  std::string next = st.loop.pendingLine;
  st.loop.pendingLine.clear();
  if (!next.empty()) packet(st, next);
  requireTableInvariants(st);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static Harness* harness = new Harness();
  Station& st = harness->t.st;
  uint8_t modes = size > 0 ? data[0] : 0;
  prepare(*harness, modes);
  std::string input(reinterpret_cast<const char*>(data), size);
  if (modes & 64) {
    arnavUnit(st, input.substr(size > 0 ? 1 : 0));
    return 0;
  }
  size_t start = size > 0 ? 1 : 0;
  while (start <= input.size()) {
    size_t end = input.find('\r', start);
    if (end == std::string::npos) end = input.size();
    std::string line = input.substr(start, end - start);
    if (modes & 16) {
      packet(st, line);
    } else {
      ownSentence(st, line);
    }
    if (st.loop.pendingTime != 0) require(st.loop.pendingReport.size() == positionWidth);
    require(st.loop.pendingStation >= -1 && st.loop.pendingStation <= st.lists.positionCount);
    requireTableInvariants(st);
    start = end + 1;
  }
  return 0;
}
