// The NMEA parser on a 1 Hz receiver's stream (GGA, RMC, VTG, GSA and GSV; the recorded one when
// ../shared/data/nmea or $TARN_SHARED_DATA/nmea holds it), with the main loop's commit of each fix. Reports sentences
// per second; a receiver sends about five a second, so the share of a core it costs is 5 / that rate. The parser's
// short pause after a GGA or GLL passes on the virtual clock and costs nothing here.
#include "nav/nmea_input.h"

#include <benchmark/benchmark.h>

#include <fstream>
#include <string>
#include <vector>

#include "../tests/support/shared_data.h"
#include "../tests/support/test_station.h"
#include "core/text.h"
#include "stations/list_maintenance.h"

namespace {

std::vector<std::string> sentences() {
  std::vector<std::string> lines;
  std::ifstream in(sharedDataPath("nmea/haicom-305N.log"), std::ios::binary);
  std::string line;
  while (std::getline(in, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (!line.empty() && line[0] == '$') lines.push_back(line);
  }
  if (!lines.empty()) return lines;
  for (int i = 0; i < 60; ++i) {
    std::string t = "1432" + zeroPad(i, 2);
    lines.push_back("$GPGGA," + t + ".000,3859.1234,N,07701.2345,W,1,07,1.3,10.0,M,42.2,M,,*4F");
    lines.push_back("$GPGSA,A,3,02,05,10,12,24,29,30,,,,,,2.1,1.3,1.6*3B");
    lines.push_back("$GPGSV,3,1,12,2,15,123,,5,45,347,45,6,58,198,,7,45,212,*77");
    lines.push_back("$GPRMC," + t + ".000,A,3859.1234,N,07701.2345,W,3.56,92.94,201226,,,A*46");
    lines.push_back("$GPVTG,92.94,T,,,3.56,N,6.58,K,A*4D");
  }
  return lines;
}

void BM_ParseOwnReceiver(benchmark::State& state) {
  TestStation t;
  Station& st = t.st;
  st.lists.positionList[0] = padTo("W1OWN     000000 @000000/3900.00N/07700.00W-000/000/home", positionWidth);
  st.settings.quietMode = true;
  std::vector<std::string> lines = sentences();
  for (auto _ : state) {
    for (const std::string& line : lines) {
      // Each second is a new cycle of the receiver, as the main loop starts one per read.
      if (line.compare(3, 3, "GGA") == 0) st.nav.fixTaken = st.nav.courseTaken = false;
      takeOwnSentence(st, line);
    }
  }
  state.counters["sentences_per_second"] =
      benchmark::Counter(static_cast<double>(lines.size()) * state.iterations(), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_ParseOwnReceiver)->Unit(benchmark::kMillisecond);

}  // namespace
