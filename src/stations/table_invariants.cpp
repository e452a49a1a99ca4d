// The table promises and their check at the end of each commit.

#include "stations/table_invariants.h"

#include <cstdio>
#include <cstdlib>
#include <exception>

#include "core/station_state.h"
#include "decode/messages.h"

namespace {

// Tests the station tables against their limits and names the first one broken.
// brokenTableInvariant looks at the counts, then the record widths, then the special indexes and
// the two line stores, and returns an empty text when all pass. TableCommit decides when that
// happens: open commits share one depth count in the station's lists, and in a checked build the
// destructor that brings it back to zero runs the check.
bool within(int value, int low, int high) { return value >= low && value <= high; }

// The first record of rows first..last whose width is not `width`, or -1.
int wrongWidth(const auto& table, int first, int last, int width) {
  // The table's real size bounds the loop as well as the count, so a count past the end cannot
  // cause a read outside the table. An empty range such as 1..0 gives -1.
  for (int i = first; i <= last && i < static_cast<int>(table.size()); ++i) {
    if (static_cast<int>(table[i].size()) != width) return i;
  }
  return -1;
}

std::string countsBroken(const StationTables& t) {
  if (!within(t.positionCount, 0, maxStations)) return "positionCount out of range";
  if (!within(t.latestCount, 0, maxStations)) return "latestCount out of range";
  if (!within(t.allCount, 0, maxAllRecords)) return "allCount out of range";
  if (!within(t.heardSlot, 0, maxHeardHours)) return "heardSlot out of range";
  if (!within(t.trackCount, 0, trackRows - 1)) return "trackCount out of range";
  if (!within(t.incomingCount, 0, maxIncomingMessages)) return "incomingCount out of range";
  if (!within(t.bulletinCount, 0, maxBulletins)) return "bulletinCount out of range";
  if (!within(t.outgoingCount, 0, maxOutgoingMessages)) return "outgoingCount out of range";
  if (!within(t.mailNext, 0, mailRingSize)) return "mailNext out of range";
  return "";
}

std::string widthsBroken(const StationTables& t) {
  struct Table {
    const char* name;
    int row;
  };
  // The own record is empty until the configuration (or its first-time questions) gives it.
  int ownRecordFirst = t.positionList[0].empty() ? 1 : 0;
  // Filling this array scans all the tables, and the loop below reports the first bad one in this
  // order. headerList runs to latestCount: with latestCount 3 and only headerList[2] short, the
  // text is "headerList record 2 has the wrong width".
  const Table wrong[] = {
      {"positionList", wrongWidth(t.positionList, ownRecordFirst, t.positionCount, positionWidth)},
      {"latestList", wrongWidth(t.latestList, 1, t.latestCount, latestWidth)},
      {"headerList", wrongWidth(t.headerList, 1, t.latestCount, headerWidth)},
      {"allList", wrongWidth(t.allList, 1, t.allCount, allWidth)},
      {"trackHistory", wrongWidth(t.trackHistory, 1, t.trackCount, positionWidth)},
      {"bulletinLines", wrongWidth(t.bulletinLines, 1, t.bulletinCount, bulletinWidth)},
      {"messageLines", wrongWidth(t.messageLines, 1, t.mailNext, mailWidth)},
  };
  for (const Table& table : wrong) {
    if (table.row >= 0)
      return std::string(table.name) + " record " + std::to_string(table.row) + " has the wrong width";
  }
  return "";
}

}  // namespace

std::string brokenTableInvariant(const Station& st) {
  const StationTables& t = st.lists;
  std::string broken = countsBroken(t);
  if (broken.empty()) broken = widthsBroken(t);
  if (!broken.empty()) return broken;
  // positionCount is itself the row of the last record, so it is a valid index: with positionCount
  // 5, 5 passes and 6 is reported.
  for (int index : {t.trackedStation, t.alarmStation, t.hookedStation}) {
    if (!within(index, -1, t.positionCount)) return "a special station index is past positionCount";
  }
  if (!within(st.loop.rawLineIndex, 0, rawLineSlots - 1)) return "rawLineIndex out of range";
  if (static_cast<int>(st.transmit.outgoingLines.size()) > maxQueuedTncLines) return "too many queued TNC lines";
  return "";
}

void checkTableInvariants(const Station& st) {
#ifndef NDEBUG
  std::string broken = brokenTableInvariant(st);
  if (broken.empty()) return;
  std::fprintf(stderr, "tarn: the station tables are broken: %s\n", broken.c_str());
  std::abort();
#else
  (void)st;
#endif
}

namespace {

#ifndef NDEBUG
constexpr bool checkedBuild = true;
#else
constexpr bool checkedBuild = false;
#endif

}  // namespace

// Only a checked build looks at the tables when a commit ends, so only it counts the exceptions
// under way (a commit opens for every list change of every received line).
TableCommit::TableCommit(Station& st) : st_(st), exceptions_(checkedBuild ? std::uncaught_exceptions() : 0) {
  ++st.lists.openCommits;
  st.platform.holdQuit();
}

TableCommit::~TableCommit() {
  st_.platform.releaseQuit();
  --st_.lists.openCommits;
  // The count is compared with the one saved at the start, not with zero, so a commit opened while
  // another exception is already unwinding is still checked. Saved 1 and now 1 is a normal end;
  // saved 0 and now 1 means an exception is leaving this commit.
  if (checkedBuild && st_.lists.openCommits == 0 && std::uncaught_exceptions() == exceptions_)
    checkTableInvariants(st_);
}
