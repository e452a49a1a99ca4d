#pragma once
// A test station for the GPS subsystem: the decoder's test station (own station W1OWN at 39N 77W
// on the virtual clock) with `own` to parse a sentence of the own receiver the way the main loop
// does, and `packet` to decode a received monitor line with every commit the main loop makes.

#include <string>

#include "decode/decode_station.h"
#include "nav/nmea_input.h"

struct NavStation : DecodeStation {
  explicit NavStation(const std::string& localTime = "2026-12-20T14:32:00") : DecodeStation(localTime) {
    st.settings.quietMode = true;
  }

  // One sentence of the own receiver; an RMC is committed at once, as the main loop does.
  void own(const std::string& line) { takeOwnSentence(st, line); }

  // A monitor line and the commits the main loop makes after it.
  void packet(const std::string& line) {
    LoopState& l = st.loop;
    st.decode.commitNow = false;
    st.decode.courseAdded = false;
    l.previousStation = -1;
    DoRcvPkt(st, line);
    int decoded = st.lists.currentStation;
    if (l.previousStation >= 0) commit(l.previousStation, l.previousReport);
    if (st.decode.courseAdded) {
      commit(l.pendingStation, l.pendingReport);
      l.pendingStation = -1;
      l.pendingTime = 0;
    }
    if (decoded >= 0 && st.decode.commitNow) commit(decoded, st.decode.decodedRecord);
  }

  void commit(int station, const std::string& report) {
    st.lists.currentStation = station;
    st.loop.reportLine = report;
    stationRefresh(st);
  }

  const std::string& ownRecord() const { return st.lists.positionList[0]; }
  const std::string& pending() const { return st.loop.pendingReport; }
  bool hasPending() const { return st.loop.pendingTime != 0 && st.loop.pendingStation >= 0; }
  int stationOf(const std::string& call) {
    findPosition(st, padTo(call, 10));
    return st.lists.currentStation;
  }
};

template <typename F>
std::string at(const std::string& record, F f) {
  return std::string(field(record, f));
}
