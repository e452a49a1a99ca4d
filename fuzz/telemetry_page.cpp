// Arbitrary telemetry on the telemetry page: lines of the input that begin with a definition tag
// ("PARM.", "UNIT.", "EQNS.", "BITS.") go into the mail ring or, after a first byte with bit 0
// set, into the own outgoing messages; every other line becomes the text of an ALL record.
#include <cstddef>
#include <cstdint>
#include <string>

#include "../tests/support/test_station.h"
#include "auxiliary/telemetry.h"
#include "core/text.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static TestStation* t = new TestStation();
  Station& st = t->st;
  st.lists = StationTables{};
  bool ownMessages = size > 0 && (data[0] & 1) != 0;
  std::string input(reinterpret_cast<const char*>(data), size);
  size_t start = size > 0 ? 1 : 0;
  int mail = 0;
  while (start <= input.size()) {
    size_t end = input.find('\r', start);
    if (end == std::string::npos) end = input.size();
    std::string line = input.substr(start, end - start);
    start = end + 1;
    std::string tag = left(line, 4);
    bool definition = tag == "PARM" || tag == "UNIT" || tag == "EQNS" || tag == "BITS";
    if (definition && ownMessages && st.lists.outgoingCount < maxOutgoingMessages) {
      st.lists.outgoingMsgs[static_cast<size_t>(++st.lists.outgoingCount)] = left("N0TLM    :" + line, 80);
    } else if (definition && mail < mailRingSize) {
      st.lists.messageLines[static_cast<size_t>(++mail)] = padTo("N0TLM>N0TLM:" + line, mailWidth);
    } else if (st.lists.allCount < maxAllRecords) {
      st.lists.allList[static_cast<size_t>(++st.lists.allCount)] = padTo("N0TLM     201432 " + line, allWidth);
    }
  }
  showTelemetryPage(st, (size & 1) != 0);
  return 0;
}
