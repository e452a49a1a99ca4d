// DoRcvPkt and the main loop's commit over 10,000 mixed monitor lines on a full station: positions,
// objects, messages, bulletins, beacons, weather, grid squares and junk (and the shared traffic
// capture when it is there). Reports lines per second, and the share of that the screen echo takes.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "../tests/support/test_station.h"
#include "bench_stations.h"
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

// One pass over the corpus, out of line so that a profiler can pick out the measured work
// (valgrind --tool=callgrind --toggle-collect='*receivePass*').
[[gnu::noinline]] void receivePass(Station& st, const std::vector<std::string>& lines) {
  for (const std::string& line : lines) receive(st, line);
  st.transmit.outgoingLines.clear();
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

// A station with its own position and beacon, its lists filled by 2000 lines; returns the corpus.
std::vector<std::string> fullStation(Station& st) {
  // The track history goes to its file every 198 points, and the beacon log whenever the ALL list
  // is about to drop a record it lacks (here every 77 beacons or so); each write reads the file,
  // rewrites it and syncs it to disk. The clock stands still here, so every pass would add to the
  // same two files until they are too large to write: that measures the disk and files of a size
  // no real minute reaches, not the decoding. The logs are switched off, and the beacon log is
  // taken as refused by the disk, so that the list goes on without asking for it again.
  st.settings.loggingEnabled = false;
  st.files.beaconLogFailed = true;
  st.lists.positionList[0] = padTo("W1OWN     000000 @000000/3900.00N/07700.00W-000/000/home", positionWidth);
  st.lists.latestList[0] = padTo("W1OWN     000000 @000000/own beacon", latestWidth);
  st.lists.heardSlot = 1;
  for (const std::string& line : syntheticLines(2000)) receive(st, line);
  return corpus();
}

// state.range(0) = 1 runs while the map-border display holds the bottom row, which keeps the
// bottom-row echo off: the cost of the echo is the difference.
void BM_DecodeAndCommit(benchmark::State& state) {
  TestStation t;
  Station& st = t.st;
  if (state.range(0) == 1) st.map.bordersMode = true;
  std::vector<std::string> lines = fullStation(st);
  for (auto _ : state) receivePass(st, lines);
  state.counters["lines_per_second"] =
      benchmark::Counter(static_cast<double>(lines.size()) * state.iterations(), benchmark::Counter::kIsRate);
  if (state.range(0) == 0) benchGoal(state, "goal_lines_per_second", 1e6);
}
BENCHMARK(BM_DecodeAndCommit)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// The share of a line's cost that goes to its bottom-row echo and notice: each pass over the
// corpus is timed with the echo and again with it held off.
void BM_EchoShare(benchmark::State& state) {
  TestStation t;
  Station& st = t.st;
  std::vector<std::string> lines = fullStation(st);
  double withEcho = 0, without = 0;
  auto timedPass = [&](bool echo) {
    st.map.bordersMode = !echo;
    auto start = std::chrono::steady_clock::now();
    receivePass(st, lines);
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  };
  for (auto _ : state) {
    withEcho += timedPass(true);
    without += timedPass(false);
  }
  state.counters["echo_share"] = withEcho > 0 ? std::max(0.0, withEcho - without) / withEcho : 0;
  benchGoal(state, "goal_echo_share", 0.2);
}
BENCHMARK(BM_EchoShare)->Unit(benchmark::kMillisecond);

}  // namespace
