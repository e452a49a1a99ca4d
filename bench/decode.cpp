// DoRcvPkt and the main loop's commit over 10,000 mixed monitor lines on a full station: positions,
// objects, messages, bulletins, beacons, weather, grid squares and junk (and the shared traffic
// capture when it is there). Reports lines per second.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "../tests/support/test_station.h"
#include "core/text.h"
#include "decode/decoder.h"
#include "stations/list_maintenance.h"

namespace {

void receive(Station& st, const std::string& line) {
  st.decode.commitNow = false;
  DoRcvPkt(st, line);
  if (st.lists.currentStation >= 0 && st.decode.commitNow) {
    st.loop.reportLine = st.decode.decodedRecord;
    stationRefresh(st);
  }
}

std::vector<std::string> syntheticLines(int count) {
  std::vector<std::string> lines;
  for (int i = 0; lines.size() < static_cast<size_t>(count); ++i) {
    std::string call = "K" + std::to_string(i % 120) + "ABC";
    std::string n = std::to_string(i % 60);
    lines.push_back(call + ">TARN,RELAY*,WIDE:@1215" + zeroPad(i % 60, 2) + "/3859.12N/07701.23W>090/045/Mobile " + n);
    lines.push_back(call + ">TARN:!38" + zeroPad(i % 60, 2) + ".12N/07701.23W-Home station");
    lines.push_back(call + ">BEACON:Net tonight at " + n);
    lines.push_back(call + ">TARN:OBJ" + n + "     *121530/3859.12N/07701.23W!object " + n);
    lines.push_back(call + ">TARN:W1OWN    :message " + n + "{" + std::to_string(i % 10));
    lines.push_back(call + ">TARN:BLN" + std::to_string(i % 10) + "     :bulletin " + n);
    lines.push_back(call + ">TARN:W2XYZ    :mail between others " + n);
    lines.push_back(call + ">TARN:@121530z3859.12N/07701.23W_180/005/T0" + n + "/R000/U-II(auto)");
    lines.push_back(call + ">TARN:[FM18lv]grid square");
    lines.push_back(call + ">TAS224,N6EX-1*:'.4&l-/k/]\"7q}" + n);
    lines.push_back(std::string("junk \x01\x02 line ") + n);
  }
  lines.resize(static_cast<size_t>(count));
  return lines;
}

std::vector<std::string> corpus() {
  std::vector<std::string> lines;
  std::ifstream in(std::string(TARN_SHARED_DATA) + "/real-traffic-2005.txt", std::ios::binary);
  std::string line;
  while (std::getline(in, line) && lines.size() < 5000) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (!line.empty() && line[0] != '#') lines.push_back(line);
  }
  std::vector<std::string> synthetic = syntheticLines(10000 - static_cast<int>(lines.size()));
  lines.insert(lines.end(), synthetic.begin(), synthetic.end());
  return lines;
}

// state.range(0) = 1 runs while the map-border display holds the bottom row, which keeps the
// bottom-row echo off: the cost of the echo is the difference.
void BM_DecodeAndCommit(benchmark::State& state) {
  TestStation t;
  Station& st = t.st;
  if (state.range(0) == 1) st.map.bordersMode = true;
  st.lists.positionList[0] = padTo("W1OWN     000000 @000000/3900.00N/07700.00W-000/000/home", positionWidth);
  st.lists.latestList[0] = padTo("W1OWN     000000 @000000/own beacon", latestWidth);
  st.lists.heardSlot = 1;
  std::vector<std::string> lines = corpus();
  for (const std::string& line : syntheticLines(2000)) receive(st, line);  // a full station
  for (auto _ : state) {
    for (const std::string& line : lines) receive(st, line);
    st.transmit.outgoingLines.clear();
  }
  state.counters["lines_per_second"] =
      benchmark::Counter(static_cast<double>(lines.size()) * state.iterations(), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_DecodeAndCommit)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

}  // namespace
