// Writes the ALL list to the beacon log files.

#include "files/beacon_log.h"

#include <algorithm>
#include <vector>

#include "core/station_state.h"
#include "files/log_files.h"

bool writeBeaconLog(Station& st) {
  StationTables& t = st.lists;
  FileState& f = st.files;
  int count = std::min(t.allCount, kTableRows - 1);
  if (count < 1) return true;
  std::string name = (st.settings.dxMode ? "DX" : "BL") + st.time.clockStamp + ".LOG";
  if (st.settings.loggingEnabled || f.forceLog) {
    f.forceLog = false;
    std::vector<std::string> records(t.allList.begin() + 1, t.allList.begin() + count + 1);
    if (!writeLogFile(st, beaconLogFile, name, records, f.beaconLogFailed)) {
      // No mark: the next record to scroll out asks for the log again.
      t.beaconLogMark.clear();
      return false;
    }
    t.beaconLogMark = t.allList[count - 1];
  }
  fileBeep(st);
  return true;
}

void beaconLogCheck(Station& st) {
  if (!st.lists.beaconLogDue) return;
  st.lists.beaconLogDue = false;
  st.files.forceLog = true;
  writeBeaconLog(st);
  // The flag is one-shot for this log alone: an empty list must not leave it for the next history.
  st.files.forceLog = false;
}
