// Arbitrary bytes from a DF unit of either kind on the auxiliary port, read the way the main loop
// reads them and committed as the own report: the own record keeps its width, and a reading that
// was taken holds the DF symbol and a bearing 001-360 with one-digit rate and quality.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>

#include "../tests/support/fake_serial.h"
#include "../tests/support/test_station.h"
#include "core/text.h"
#include "df/direction_finding.h"
#include "stations/list_maintenance.h"
#include "table_invariants.h"

namespace {

const std::string kOwn = padTo("W1OWN     000000 @000000/3900.00N/07700.00W-home", positionWidth);

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static TestStation* station = new TestStation();
  Station& st = station->st;
  st.lists.positionList[0] = kOwn;
  st.df.dopplerDf = size > 0 && (data[0] & 1) != 0;
  st.ports.gpsOnAux = size > 0 && (data[0] & 2) != 0;
  st.ports.auxPollInterval = 10;
  auto port = std::make_unique<FakeSerial>();
  if (size > 1) port->feed(std::string(reinterpret_cast<const char*>(data + 1), size - 1));
  st.ports.aux = std::move(port);
  st.ports.auxPartial.clear();
  readDfUnit(st, st.loop.reportLine, 10);
  st.lists.currentStation = 0;
  stationRefresh(st);
  const std::string& own = st.lists.positionList[0];
  if (own.size() != positionWidth) std::abort();
  if (own != kOwn) {
    int bearing = static_cast<int>(val(mid(own, 53, 3)));
    std::string nrq = mid(own, 57, 3);
    bool shaped = own[43] == '\\' && bearing >= 1 && bearing <= 360 && nrq[0] >= '0' && nrq[0] <= '8' &&
                  nrq[1] == '0' && nrq[2] >= '0' && nrq[2] <= '8';
    if (!shaped) std::abort();
  }
  requireTableInvariants(st);
  return 0;
}
