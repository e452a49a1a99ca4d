// Keeps the track memory and writes it to the track history files.

#include "files/track_history.h"

#include <algorithm>
#include <vector>

#include "core/station_state.h"
#include "files/log_files.h"

namespace {

// Makes room for one point when the history could not be written: the oldest goes.
void dropOldestPoint(StationTables& t) {
  for (int i = 1; i < t.trackCount; ++i) t.trackHistory[i] = std::move(t.trackHistory[i + 1]);
  t.trackCount -= 1;
}

// The memory starts over from where every station is now.
void restartFromPresent(StationTables& t) {
  int count = std::clamp(t.positionCount, 0, std::min(trackSaveAt, kTableRows - 1));
  for (int i = 1; i <= count; ++i) t.trackHistory[i] = t.positionList[i];
  t.trackCount = count;
}

}  // namespace

void recordTrackPoint(Station& st, int station) {
  StationTables& t = st.lists;
  if (station < 0 || station >= kTableRows) return;
  t.trackCount = std::clamp(t.trackCount, 0, trackSaveAt);
  if (t.trackCount >= trackSaveAt) writeTrackHistory(st);
  if (t.trackCount >= trackSaveAt) dropOldestPoint(t);
  t.trackCount += 1;
  t.trackHistory[t.trackCount] = t.positionList[station];
}

bool writeTrackHistory(Station& st) {
  StationTables& t = st.lists;
  FileState& f = st.files;
  std::string name = "TK" + st.time.clockStamp + ".HST";
  int count = std::min(t.trackCount, trackRows - 1);
  if (count < 1) return true;
  if (st.settings.loggingEnabled || f.forceLog) {
    f.forceLog = false;
    std::vector<std::string> records(t.trackHistory.begin() + 1, t.trackHistory.begin() + count + 1);
    if (!writeLogFile(st, trackHistoryFile, name, records, f.historyFailed)) return false;
  }
  restartFromPresent(t);
  fileBeep(st);
  return true;
}
