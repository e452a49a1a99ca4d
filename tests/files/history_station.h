#pragma once
// A station with a few stations heard, for the track history, beacon log and replay tests.
//
//   HistoryStation h;
//   h.move(1, 3);                  // K001XX reports its third position: one track point
//   h.fileLines("HSTS/TK201432.HST");

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "core/startup.h"
#include "core/text.h"
#include "stations/list_maintenance.h"
#include "support/test_station.h"

namespace history_fixture {

inline std::string call(int i) { return "K" + zeroPad(i, 3) + "XX"; }

// Station i's n-th position: a minute further west each time (n below 6000), so each one is a move.
inline std::string positionReport(int i, int n, const std::string& comment = "/Mobile") {
  std::string lat = "38" + zeroPad(10 + i, 2) + "." + zeroPad(n / 60 % 100, 2) + "N";
  std::string lon = "077" + zeroPad(n % 60, 2) + ".00W";
  return padTo(padTo(call(i), 10) + "201432 @201432/" + lat + "/" + lon + ">000/000" + comment, 80);
}

struct HistoryStation : TestStation {
  explicit HistoryStation(int stations = 3, const std::string& keys = "",
                          const std::string& localTime = "2026-12-20T14:32:00")
      : TestStation(localTime, "", "VGA", keys) {
    st.lists.positionList[0] = padTo("N0CALL    201432 !******/3830.00N/07730.00W-000/000", positionWidth);
    st.lists.latestList[0] = padTo("N0CALL    201432 @201432/own beacon", latestWidth);
    st.screen.screenCode = ScreenCode::OTHR;
    updateTimeStamps(st);
    for (int i = 1; i <= stations; ++i) {
      addPosition(st, call(i));
      st.lists.positionList[i] = positionReport(i, 0);
    }
  }

  // The view on the stations at scale 16, with an empty map in slot 0 to take the redraws.
  void emptyMap() {
    MapView& v = st.map.view;
    v.centreLat = 38.2f;
    v.centreLon = 77.3f;
    v.scale = 16;
    st.map.anyMapLoaded = true;
    st.map.lockedSlot = 0;
  }

  // Station i's n-th position committed as a decoded report.
  void move(int i, int n) {
    st.lists.currentStation = i;
    st.loop.reportLine = positionReport(i, n);
    st.decode.commitNow = true;
    stationRefresh(st);
  }

  // The lines of a file below the station directory, without their CR LF ends; empty when absent.
  std::vector<std::string> fileLines(const std::string& relative) const {
    std::ifstream in(dir / relative, std::ios::binary);
    std::vector<std::string> out;
    for (std::string l; std::getline(in, l);) {
      if (!l.empty() && l.back() == '\r') l.pop_back();
      out.push_back(l);
    }
    return out;
  }
  bool exists(const std::string& relative) const { return std::filesystem::exists(dir / relative); }

  // Whether `text` shows on some row of the drawing page.
  bool onScreen(const std::string& text) const {
    for (int r = 1; r <= st.screen.textRows; ++r) {
      if (row(r).find(text) != std::string::npos) return true;
    }
    return false;
  }
};

}  // namespace history_fixture
