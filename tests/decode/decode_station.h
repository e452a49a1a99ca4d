#pragma once
// A test station for the decoder: own station W1OWN at 39N 77W, and `receive`, which decodes one
// monitor line and commits its record the way the main loop does.

#include <string>

#include "core/station_state.h"
#include "core/text.h"
#include "decode/decoder.h"
#include "stations/list_maintenance.h"
#include "support/test_station.h"

struct DecodeStation {
  TestStation t;
  Station& st = t.st;

  explicit DecodeStation(const std::string& localTime = "2026-12-20T14:32:00") : t(localTime) {
    st.lists.positionList[0] =
        padTo("W1OWN     " + st.time.receivedStamp + "@201432/3900.00N/07700.00W-000/000/home", positionWidth);
    st.lists.latestList[0] = padTo("W1OWN     " + st.time.receivedStamp + "@201432/own beacon", latestWidth);
    st.lists.heardSlot = 1;
  }

  // Decodes `line` and commits the decoded record, as one pass of the main loop does.
  void receive(const std::string& line) {
    st.decode.commitNow = false;
    st.decode.courseAdded = false;
    st.decode.tarnPacket = false;
    DoRcvPkt(st, line);
    if (st.lists.currentStation >= 0 && st.decode.commitNow) {
      st.loop.reportLine = st.decode.decodedRecord;
      stationRefresh(st);
    }
  }

  std::string tag() const { return st.decode.lastEventTag; }

  // The stored records of a station (trailing blanks removed), "" when it is not in the list.
  std::string position(const std::string& call) {
    findPosition(st, padTo(call, 10));
    int i = st.lists.currentStation;
    return i < 0 ? "" : rtrim(st.lists.positionList[i]);
  }
  std::string latest(const std::string& call) {
    findLatest(st, padTo(call, 10));
    int i = st.lists.currentLatest;
    return i < 0 ? "" : rtrim(st.lists.latestList[i]);
  }
  std::string header(const std::string& call) {
    findLatest(st, padTo(call, 10));
    int i = st.lists.currentLatest;
    return i < 0 ? "" : st.lists.headerList[i];
  }
  std::string stamp() const { return st.time.receivedStamp; }
};
