#pragma once
// Filling the station lists for screen tests, and typing scripted keys through the dispatcher.

#include <string>

#include "core/station_state.h"
#include "core/text.h"
#include "ui/dispatch.h"
#include "ui/keyed_station.h"

// Position records 1..n named "ST01".."STnn", and the own record 0 as "W3DEM".
inline void fillPositions(Station& st, int n) {
  st.lists.positionList[0] = positionRecord("W3DEM", "!******/3854.00N/07700.00W-Home");
  for (int i = 1; i <= n; ++i) {
    std::string call = "ST" + zeroPad(i, 2);
    st.lists.positionList[i] = positionRecord(call, "@201429/3850.00N/07710.00W>090/030Moving " + call);
  }
  st.lists.positionCount = n;
}

inline void fillLatest(Station& st, int n) {
  st.lists.latestList[0] = padTo("W3DEM     201432 @201432/TARN on line", 120);
  for (int i = 1; i <= n; ++i) {
    std::string call = "ST" + zeroPad(i, 2);
    st.lists.latestList[i] = padTo(padTo(call, 10) + "201430 >Beacon text of " + call, 120);
    st.lists.headerList[i] = padTo("*" + call + ">TARN,RELAY*:", 80);
  }
  st.lists.latestCount = n;
}

// Hands `count` scripted keys to the dispatcher, one per main-loop pass (which empties the menu
// answer before it reads the keyboard).
inline void typeKeys(Station& st, int count) {
  for (int i = 0; i < count; ++i) {
    st.platform.sleep(0.06);
    st.loop.rxLine.clear();
    dispatchKey(st);
  }
}
