// Arbitrary bytes from the weather station on the auxiliary port, read the way the main loop reads
// them and committed as the own report: the own record keeps its width, and a reading that was
// taken has the weather symbol and the fixed-width wind and temperature fields.
#include "weather/weather_station.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>

#include "../tests/support/fake_serial.h"
#include "../tests/support/test_station.h"
#include "core/text.h"
#include "stations/list_maintenance.h"
#include "table_invariants.h"

namespace {

const std::string kOwn = padTo("W1OWN     000000 @000000/3900.00N/07700.00W-home", positionWidth);

bool digits(const std::string& s) {
  for (char c : s) {
    if (c < '0' || c > '9') return false;
  }
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static TestStation* station = new TestStation();
  Station& st = station->st;
  st.lists.positionList[0] = kOwn;
  st.weather = WeatherState{};
  st.weather.rainGaugeUnits = size > 0 ? (data[0] % 3 == 0 ? 100 : data[0] % 3 == 1 ? 10 : 99) : 0;
  auto port = std::make_unique<FakeSerial>();
  port->feed(std::string(reinterpret_cast<const char*>(data), size));
  st.ports.aux = std::move(port);
  st.ports.auxPartial.clear();
  while (st.ports.aux->waiting() > 19) {
    readWeatherStation(st, st.loop.reportLine);
    st.lists.currentStation = 0;
    stationRefresh(st);
    const std::string& own = st.lists.positionList[0];
    if (own.size() != positionWidth) std::abort();
    if (own != kOwn) {
      bool shaped = own[43] == '_' && digits(mid(own, 45, 3)) && mid(own, 48, 1) == "/" && digits(mid(own, 49, 3)) &&
                    mid(own, 52, 2) == "/T";
      if (!shaped) std::abort();
    }
    requireTableInvariants(st);
  }
  return 0;
}
