#pragma once
// Position records and filled tables for the station-list tests.

#include <string>

#include "core/station_state.h"
#include "core/text.h"
#include "stations/list_maintenance.h"

// A namespace of its own: other folders' test helpers share names and would clash at link time.
namespace records_fixture {

// An 80-column position record: callsign, receipt time, kind, position, symbol and comment.
inline std::string positionRecord(const std::string& call, const std::string& received = "201432", char kind = '@',
                                  const std::string& lat = "3830.00N", const std::string& lon = "07700.00W",
                                  char symbol = '>', const std::string& comment = "/Mobile") {
  std::string r = padTo(call, 10) + padTo(received, 6) + " " + kind + "201432/" + padTo(lat, 8) + "/" + padTo(lon, 9) +
                  symbol + "000/000" + comment;
  return padTo(r, 80);
}

inline std::string numberedCall(int n) { return "K" + zeroPad(n, 3) + "XX"; }

// Positions 1..n named K001XX.., each record's objectInterval its own index as a label.
inline void fillPositions(Station& st, int n) {
  for (int i = 1; i <= n; ++i) {
    addPosition(st, numberedCall(i));
    st.lists.positionList[i] = positionRecord(numberedCall(i));
    st.lists.objectInterval[i] = static_cast<float>(i);
    st.lists.objectNextTime[i] = static_cast<float>(1000 + i);
  }
}

}  // namespace records_fixture
