// Reads arbitrary bytes as a backup file, loaded into an empty station and appended to a full one,
// and checks that the tables stay within their bounds, every record keeps its width and the own
// records are untouched.

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "../tests/support/test_station.h"
#include "core/station_state.h"
#include "core/text.h"
#include "files/backup.h"
#include "table_invariants.h"

namespace {

struct Harness {
  TestStation station;  // a station directory of its own, removed at the end
  Station& st = station.st;
  StationTables empty;
  StationTables full;

  Harness() {
    StationTables& t = st.lists;
    t.positionList[0] = padTo("N0CALL    201432 !******/3830.00N/07730.00W-000/000", positionWidth);
    t.latestList[0] = padTo("N0CALL    201432 @201432/own beacon", latestWidth);
    empty = t;
    for (int i = 1; i <= maxStations; ++i) {
      std::string call = padTo("K" + zeroPad(i, 3) + "XX", 10);
      t.positionList[i] = padTo(call + "201430 @201430/3855.12N/07630.55W>090/045", positionWidth);
      t.latestList[i] = padTo(call + "201430 >beacon", latestWidth);
      t.headerList[i] = padTo(call, headerWidth);
    }
    for (int i = 1; i <= maxAllRecords; ++i) t.allList[i] = padTo("ALL", allWidth);
    for (int i = 1; i <= mailRingSize; ++i) t.messageLines[i] = padTo("mail", mailWidth);
    t.positionCount = maxStations;
    t.latestCount = maxStations;
    t.allCount = maxAllRecords;
    t.mailNext = 3;
    full = t;
  }
};

// Lines as the platform reads a text file: CR LF, LF or CR ends a line.
std::vector<std::string> splitLines(const std::string& text) {
  std::vector<std::string> lines;
  std::string line;
  for (size_t i = 0; i < text.size(); ++i) {
    char c = text[i];
    if (c != '\r' && c != '\n') {
      line += c;
      continue;
    }
    if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
    lines.push_back(line);
    line.clear();
  }
  if (!line.empty()) lines.push_back(line);
  return lines;
}

void drive(Harness& h, const StationTables& start, const std::vector<std::string>& lines, const char* mode) {
  Station& st = h.st;
  st.lists = start;
  readBackupFile(st, lines, mode);
  requireTableInvariants(st);
  require(st.lists.positionList[0] == start.positionList[0]);
  require(st.lists.latestList[0] == start.latestList[0]);
  require(st.lists.outgoingCount >= 0 && st.lists.outgoingCount <= maxOutgoingMessages);
  require(st.map.view.scale > 0);
  // What was read can be written again.
  require(!backupLines(st).empty());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static Harness harness;
  std::vector<std::string> lines = splitLines(std::string(reinterpret_cast<const char*>(data), size));
  drive(harness, harness.empty, lines, "L");
  drive(harness, harness.full, lines, "A");
  drive(harness, harness.full, lines, "L");
  return 0;
}
