// List maintenance: lookups, additions, deletions, the commit of a report, ordering, the hourly
// heard log and clearing. Each procedure moves the parallel tables with their records and keeps
// the special indexes pointing at the records they named.

#include "stations/list_maintenance.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <utility>

#include "core/screen.h"
#include "core/station_state.h"
#include "core/text.h"
#include "df/direction_finding.h"
#include "files/beacon_log.h"
#include "files/track_history.h"
#include "map/plotting.h"
#include "nav/nmea_output.h"
#include "stations/hooked_commands.h"
#include "stations/list_screens.h"
#include "stations/position_text.h"
#include "stations/table_invariants.h"

namespace {

std::string blankRecord(int width) { return std::string(static_cast<size_t>(width), ' '); }

// Values from+1..to of a parallel table move down to from..to-1.
template <size_t N>
void moveDownOne(std::array<float, N>& values, int from, int to) {
  if (from < to) std::copy(values.begin() + from + 1, values.begin() + to + 1, values.begin() + from);
}

// Moves the heard counts of entries from+1..to down to from..to-1, in hour slots 1..lastSlot.
void shiftHeardDown(StationTables& t, int from, int to, int lastSlot) {
  int top = std::min(to, heardEntries - 1);
  int slots = std::min(lastSlot, heardSlots - 1);
  if (from >= top) return;
  for (int s = 1; s <= slots; ++s) {
    auto& counts = t.heardCount[s];
    std::copy(counts.begin() + from + 1, counts.begin() + top + 1, counts.begin() + from);
  }
}

// Latest records from+1..to move down by one, with their header records (outside DX mode) and
// their heard counts.
void shiftLatestDown(Station& st, int from, int to) {
  StationTables& t = st.lists;
  int top = std::min(to, kTableRows - 1);
  t.latestList.shiftDown(from, top);
  if (!st.settings.dxMode) t.headerList.shiftDown(from, top);
  shiftHeardDown(t, from, top, t.heardSlot);
}

}  // namespace

void findPosition(Station& st, std::string_view callsign10) {
  st.lists.currentStation = st.lists.positionList.find(callsign10, st.lists.positionCount);
}

void findLatest(Station& st, std::string_view callsign10) {
  st.lists.currentLatest = st.lists.latestList.find(callsign10, st.lists.latestCount);
}

void addPosition(Station& st, std::string_view callsign10) {
  TableCommit commit(st);
  StationTables& t = st.lists;
  if (t.positionCount < 0) t.positionCount = 0;
  t.positionCount += 1;
  st.decode.lastEventTag = "Add:";
  if (t.positionCount >= positionCapacity) {
    t.positionCount = positionCapacity;
    deletePosition(st, 1);
  }
  int i = t.positionCount;
  t.currentStation = i;
  assignPadded(t.positionList[i], positionWidth,
               {PaddedText<positionField::lookupKey.width>(callsign10),
                PaddedText<positionField::receivedStamp.width>(st.time.receivedStamp), positionTemplate});
  t.objectNextTime[i] = newObjectNextTime;
  t.objectInterval[i] = newObjectInterval;
  t.specialMark[i] = 0;
}

void addLatest(Station& st, std::string_view callsign10) {
  TableCommit commit(st);
  StationTables& t = st.lists;
  std::string text = "NEW";
  if (left(st.decode.lastEventTag, 2) == "DX") {
    text = "DXcluster user";
  } else {
    st.decode.lastEventTag = "Add:";
  }
  if (t.latestCount < 0) t.latestCount = 0;
  t.latestCount += 1;
  if (t.latestCount >= latestCapacity) {
    shiftLatestDown(st, 1, latestCapacity);
    t.latestCount = maxStations;
  }
  int i = t.latestCount;
  t.currentLatest = i;
  assignPadded(t.latestList[i], latestWidth,
               {PaddedText<latestField::lookupKey.width>(callsign10),
                PaddedText<latestField::receivedStamp.width>(st.time.receivedStamp), text});
  // In DX mode the header table is the DX mail directory; blanking one of its lines would lose it,
  // but a row that holds none is made whole like any other.
  std::string& header = t.headerList[i];
  if (!st.settings.dxMode || header.size() != static_cast<size_t>(headerWidth)) header = blankRecord(headerWidth);
  for (int s = 1; s < heardSlots; ++s) t.heardCount[s][i] = 0;
}

namespace {

// The row of the ALL list that holds the record last marked by the beacon log, 0 when none does.
// Every record up to the one after it is in the log already.
int beaconLogMarkRow(StationTables& t) {
  std::string_view mark = rtrimView(t.beaconLogMark);
  if (mark.empty()) return 0;
  return std::max(t.allList.findUnpadded(mark, 1, std::min(t.allCount, maxAllRecords)), 0);
}

}  // namespace

void appendAll(Station& st, std::string_view record) {
  TableCommit commit(st);
  StationTables& t = st.lists;
  if (t.allCount < 0) t.allCount = 0;
  if (t.allCount + 1 >= allCapacity) {
    // Record 1 is about to go. When the log lacks it, or it is the mark itself (the housekeeping
    // pass has not written the log since it was asked), the log is written now, while every record
    // not in it yet is still in the list. After a failed write the pass keeps retrying instead.
    if (beaconLogMarkRow(t) < 2 && !st.files.beaconLogFailed) {
      t.beaconLogDue = true;
      beaconLogCheck(st);
    }
    t.allCount = maxAllRecords - 1;
    t.allList.shiftDown(1, maxAllRecords);
  }
  t.allCount += 1;
  assignPadded(t.allList[t.allCount], allWidth, {record});
  // A full list asks for the log before its next append drops a record the log lacks or the mark
  // itself.
  if (t.allCount == maxAllRecords && beaconLogMarkRow(t) < 2) t.beaconLogDue = true;
}

namespace {

constexpr const char* refuseDeleteText =
    "KILL vice DELETE your own OBJ so that it is killed from everyone elses screen!";

void refuseOwnUplinkDelete(Station& st) {
  int row = std::max(1, st.screen.textRows - 2);
  st.platform.printAt(row, 1, padTo(refuseDeleteText, 80), st.screen.textColour, st.screen.backgroundColour);
  boxRow(st, row, kLightRed);
  if (!st.settings.quietMode) st.platform.sound(800, 4);
  waitSeconds(st, 3);
}

// After record k went away: the indexes that named it are cleared, those above it move down.
int followDeletion(int index, int k) {
  if (index == k) return -1;
  if (index > k) return index - 1;
  return index;
}

}  // namespace

bool deletePosition(Station& st, int index) {
  TableCommit commit(st);
  StationTables& t = st.lists;
  int k = index;
  if (k < 1 || k > t.positionCount || k >= kTableRows) return false;
  if (flag(t.positionList[k], positionField::kind) == kindUplink && k != 1) {
    refuseOwnUplinkDelete(st);
    return false;
  }
  int oldCount = t.positionCount;
  t.positionCount -= 1;
  t.positionList.shiftDown(k, oldCount);
  moveDownOne(t.specialMark, k, oldCount);
  int lastScheduled = std::min(oldCount, objectScheduleRows - 1);
  moveDownOne(t.objectInterval, k, lastScheduled);
  moveDownOne(t.objectNextTime, k, lastScheduled);
  t.positionList[oldCount] = blankRecord(positionWidth);
  t.specialMark[oldCount] = 0;

  t.trackedStation = followDeletion(t.trackedStation, k);
  t.alarmStation = followDeletion(t.alarmStation, k);
  int& pending = st.loop.pendingStation;
  // A GPS fix waiting for a record that is gone must not land on the record now in its place.
  if (pending == k) {
    pending = -1;
  } else if (pending > k) {
    pending -= 1;
    if (pending == 0) pending = -1;
  }
  t.hookedStation = -1;
  return true;
}

void deleteLatest(Station& st) {
  TableCommit commit(st);
  StationTables& t = st.lists;
  int k = t.currentLatest;
  if (k < 1 || k > t.latestCount || k >= kTableRows) return;
  int oldCount = t.latestCount;
  t.latestCount -= 1;
  // The latest-list screens show records up to ui.pageEnd; it must not point past the list.
  if (onLatestList(st.screen.screenCode) && st.ui.pageEnd > t.latestCount) st.ui.pageEnd = t.latestCount;
  shiftLatestDown(st, k, oldCount);
  t.latestList[oldCount] = blankRecord(latestWidth);
  if (!st.settings.dxMode) t.headerList[oldCount] = blankRecord(headerWidth);
}

namespace {

// A record that still holds what addPosition made of it: no report was ever stored in it.
bool neverPlaced(const std::string& record) {
  return field(record, positionField::info).substr(0, std::string_view(positionTemplate).size()) == positionTemplate;
}

bool hasRejectedMark(std::string_view record) {
  std::string_view info = field(record, positionField::infoToSymbol);
  return info.find('%') != std::string::npos || info.find('&') != std::string::npos;
}

// The position filter: whether the new record differs enough from the stored one to be a move
// worth a track point (or, with the fine filter, is a weather or DF report, all of which are kept).
bool positionChanged(const Station& st, std::string_view stored, std::string_view fresh) {
  bool fine = st.settings.fineFilter != 0;
  char symbol = flag(fresh, positionField::symbol);
  if (fine && (symbol == symbolWeather || symbol == symbolNwsSite || symbol == symbolDirectionFinder)) return true;
  double limit = fine ? 0.005 : 0.04;
  // Degrees and minutes are compared as one number, as written: hemisphere letters are left out.
  // The same text is the same number (no move), read or not.
  auto moved = [&](Field<positionWidth> number) {
    std::string_view now = field(fresh, number), before = field(stored, number);
    return now != before && std::fabs(val(now) - val(before)) > limit;
  };
  using namespace positionField;
  if (moved(latitudeNumber) || moved(longitudeNumber)) return true;
  return rtrimView(field(fresh, comment)) != rtrimView(field(stored, comment));
}

// In master or slave operation the records this station uplinks or is killing are its own: a
// report from the air must not overwrite them.
bool replaceable(const Station& st, const std::string& stored) {
  if (st.settings.masterSlave == 0) return true;
  char kind = flag(stored, positionField::kind);
  return kind != kindUplink && kind != kindKilling;
}

// Removes a record no report was stored in. The operator's hooked station stays hooked: only
// the record itself went away, not the station on the screen.
void dropUnplaced(Station& st, int i) {
  StationTables& t = st.lists;
  int hooked = t.hookedStation;
  if (!deletePosition(st, i)) return;
  t.currentStation = -1;
  if (hooked != i) t.hookedStation = hooked > i ? hooked - 1 : hooked;
}

}  // namespace

void stationRefresh(Station& st) {
  TableCommit commit(st);
  StationTables& t = st.lists;
  int i = t.currentStation;
  if (i < 0) return;
  st.decode.commitNow = false;
  if (i > t.positionCount || i >= kTableRows) return;
  PaddedText<positionWidth> fresh(st.loop.reportLine);
  std::string& stored = t.positionList[i];
  if (stored.size() != positionWidth) stored.resize(positionWidth, ' ');
  if (hasRejectedMark(fresh)) {
    // A station added for this report alone would stay in the lists at 0000.00N 00000.00W.
    if (i > 0 && neverPlaced(stored)) dropUnplaced(st, i);
    return;
  }

  bool track = positionChanged(st, stored, fresh);
  if (track && i == t.alarmStation) t.alarmRaised = true;

  bool draw = beginChangedStationDrawing(st);
  if (draw) DrwUnit(st, 0, stored, t.specialMark[i], st.ui.showJustText, 0, 2);  // the old state becomes the trail

  // Taken again for the write: the drawing may have looked stations up.
  if (replaceable(st, stored)) t.positionList[i].assign(fresh.view());

  if (track) recordTrackPoint(st, i);

  if (i == t.trackedStation) {
    Degrees at = positionToDegrees(stored);
    autotrack(st, i, at.latitude, at.longitude);
  }
  if (draw) {
    DrwUnit(st, 0, stored, t.specialMark[i], st.ui.showJustText, 0, 1);  // and the new state over it
    endChangedStationDrawing(st);
  }

  if (st.screen.screenCode == ScreenCode::POSITS || st.screen.hasSecondPage) {
    refreshLine(st, i, " Pos");
  }

  if (st.settings.streetOutput) {
    writeStreetsFile(st);
    st.loop.lastAuxPollTime = st.platform.timer();
  }
}

namespace {

void swapLatest(Station& st, int a, int b) {
  StationTables& t = st.lists;
  std::swap(t.latestList[a], t.latestList[b]);
  if (!st.settings.dxMode) std::swap(t.headerList[a], t.headerList[b]);
  int slots = std::min(t.heardSlot, heardSlots - 1);
  for (int s = 0; s <= slots; ++s) std::swap(t.heardCount[s][a], t.heardCount[s][b]);
}

int followSwap(int index, int a, int b) {
  if (index == a) return b;
  if (index == b) return a;
  return index;
}

void swapPosition(Station& st, int a, int b) {
  StationTables& t = st.lists;
  std::swap(t.positionList[a], t.positionList[b]);
  std::swap(t.specialMark[a], t.specialMark[b]);
  if (a < objectScheduleRows && b < objectScheduleRows) {
    std::swap(t.objectNextTime[a], t.objectNextTime[b]);
    std::swap(t.objectInterval[a], t.objectInterval[b]);
  }
  t.trackedStation = followSwap(t.trackedStation, a, b);
  t.alarmStation = followSwap(t.alarmStation, a, b);
}

std::string_view latestReceipt(const std::string& record) { return field(record, latestField::receivedTime); }
std::string_view positionReceipt(const std::string& record) { return field(record, positionField::receivedTime); }

}  // namespace

void orderLists(Station& st) {
  TableCommit commit(st);
  StationTables& t = st.lists;
  Platform& p = st.platform;
  p.print("Ordering LATEST list with latest last.", true);
  int latestLast = std::min(t.latestCount, kTableRows - 1);
  for (int i = 1; i <= latestLast; ++i) {
    for (int j = i + 1; j <= latestLast; ++j) {
      if (latestReceipt(t.latestList[j]) < latestReceipt(t.latestList[i])) swapLatest(st, i, j);
    }
  }
  p.print("Now ordering POSITS list with latest last...", true);
  int positionLast = std::min(t.positionCount, kTableRows - 1);
  for (int i = 1; i <= positionLast; ++i) {
    for (int j = i + 1; j <= positionLast; ++j) {
      if (positionReceipt(t.positionList[j]) < positionReceipt(t.positionList[i])) swapPosition(st, i, j);
    }
  }
}

namespace {

bool isTimeMark(const std::string& line) { return flag(line, mailField::timeMarkStar) == '*'; }

// The hourly mark in the mail ring, so a reader of the ring can tell when quiet stretches were.
void markMailHour(Station& st) {
  StationTables& t = st.lists;
  int last = t.mailNext;
  int before = last - 1 < 1 ? mailRingSize : last - 1;
  bool lastTwoMarks = last >= 1 && isTimeMark(t.messageLines[last]) && isTimeMark(t.messageLines[before]);
  if (last < 1) {
    t.mailNext = 1;
  } else if (!lastTwoMarks) {
    t.mailNext = last >= mailRingSize ? 1 : last + 1;
  }
  std::string mark = mailTimeMark + st.platform.dateText() + " " + st.platform.timeText();
  t.messageLines[t.mailNext] = padTo(mark, mailWidth);
}

}  // namespace

void hourTick(Station& st) {
  TableCommit commit(st);
  StationTables& t = st.lists;
  if (t.heardSlot < 0) t.heardSlot = 0;
  t.heardSlot += 1;
  if (t.heardSlot >= heardSlots) t.heardSlot = heardSlots - 1;
  t.heardCount[t.heardSlot][0] = static_cast<int16_t>(val(mid(st.time.clockStamp, 3, 2)));
  // A new hour starts from no packets: the slot may still hold an hour that was shifted out of it.
  for (int i = 1; i < heardEntries; ++i) t.heardCount[t.heardSlot][i] = 0;
  if (t.heardSlot > maxHeardHours) {
    int last = std::min(t.latestCount, heardEntries - 1);
    for (int i = 0; i <= last; ++i) {
      for (int s = 1; s <= maxHeardHours; ++s) t.heardCount[s][i] = t.heardCount[s + 1][i];
    }
    t.heardSlot = maxHeardHours;
  }
  cancelTemporaryBearing(st);
  markMailHour(st);
}

void zeroMemory(Station& st) {
  TableCommit commit(st);
  StationTables& t = st.lists;
  int latestLast = std::min(t.latestCount, kTableRows - 1);
  for (int i = 1; i <= latestLast; ++i) {
    t.latestList[i] = blankRecord(latestWidth);
    for (int s = 0; s < heardSlots; ++s) t.heardCount[s][i] = 0;
  }
  int positionLast = std::min(t.positionCount, kTableRows - 1);
  for (int i = 1; i <= positionLast; ++i) {
    t.positionList[i] = blankRecord(positionWidth);
    t.specialMark[i] = 0;
  }
  for (int i = 1; i <= mailRingSize; ++i) t.messageLines[i] = blankRecord(mailWidth);
  t.latestCount = 0;
  t.positionCount = 0;
  t.allCount = 0;
  t.heardSlot = 0;
  t.mailNext = 0;
  t.trackedStation = -1;
  t.alarmStation = -1;
  st.keyboard.pushedKey = "L";
}
