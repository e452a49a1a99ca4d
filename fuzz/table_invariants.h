#pragma once
// What must hold of the station tables after any input, whatever came off the air: counts within
// their capacities, every record at its table's width, the special indexes on records that exist.
// The fuzz targets stop the run (a trap) at the first input that breaks one.

#include "core/station_state.h"

inline void require(bool ok) {
  if (!ok) __builtin_trap();
}

inline void requireTableInvariants(const Station& st) {
  const StationTables& t = st.lists;
  require(t.positionCount >= 0 && t.positionCount <= maxStations);
  require(t.latestCount >= 0 && t.latestCount <= maxStations);
  require(t.allCount >= 0 && t.allCount <= maxAllRecords);
  require(t.heardSlot >= 0 && t.heardSlot <= maxHeardHours);
  require(t.trackCount >= 0 && t.trackCount < trackRows);
  require(t.incomingCount >= 0 && t.incomingCount <= maxIncomingMessages);
  require(t.bulletinCount >= 0 && t.bulletinCount <= maxBulletins);
  require(t.mailNext >= 0 && t.mailNext <= mailRingSize);
  for (int i = 0; i <= t.positionCount; ++i) require(t.positionList[i].size() == positionWidth);
  for (int i = 1; i <= t.latestCount; ++i) require(t.latestList[i].size() == latestWidth);
  for (int i = 1; i <= t.latestCount; ++i) require(t.headerList[i].size() == headerWidth);
  for (int i = 1; i <= t.allCount; ++i) require(t.allList[i].size() == allWidth);
  for (int i = 1; i <= t.trackCount; ++i) require(t.trackHistory[i].size() == positionWidth);
  for (int i = 1; i <= t.bulletinCount; ++i) require(t.bulletinLines[i].size() == bulletinWidth);
  for (int i = 1; i <= t.mailNext; ++i) require(t.messageLines[i].size() == mailWidth);
  for (int index : {t.trackedStation, t.alarmStation, t.hookedStation}) {
    require(index >= -1 && index <= t.positionCount);
  }
  require(st.loop.rawLineIndex >= 0 && st.loop.rawLineIndex < 13);
  require(st.transmit.outgoingLines.size() <= 32);
}
