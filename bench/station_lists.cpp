// The commit of a report, the station lookup and additions on full tables.

#include <benchmark/benchmark.h>

#include <string>

#include "../tests/support/test_station.h"
#include "core/station_state.h"
#include "core/text.h"
#include "stations/list_maintenance.h"

namespace {

std::string call(int i) { return "K" + zeroPad(i, 3) + "XX"; }

void fill(Station& st) {
  st.time.receivedStamp = "201432 ";
  for (int i = 1; i <= maxStations; ++i) {
    addPosition(st, call(i));
    st.lists.positionList[i] = padTo(call(i) + "    201432 @201432/3830.00N/07730.00W>000/000/Mobile", 80);
  }
}

// A moving station: every commit passes the position filter and adds a track point.
void BM_StationRefreshFullTable(benchmark::State& state) {
  TestStation station;
  Station& st = station.st;
  fill(st);
  st.screen.screenCode = ScreenCode::MAP;
  std::string north = padTo(call(40) + "    201432 @201432/3831.00N/07730.00W>000/000/Mobile", 80);
  std::string south = padTo(call(40) + "    201432 @201432/3830.00N/07730.00W>000/000/Mobile", 80);
  bool flip = false;
  for (auto _ : state) {
    st.lists.currentStation = 40;
    st.loop.reportLine = flip ? north : south;
    flip = !flip;
    stationRefresh(st);
    benchmark::DoNotOptimize(st.lists.positionList[40]);
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_StationRefreshFullTable);

// The last record and a station that is not there: both search the whole table.
void BM_FindPositionFullTable(benchmark::State& state) {
  TestStation station;
  Station& st = station.st;
  fill(st);
  std::string last = padTo(call(maxStations), 10);
  std::string missing = padTo("W1AW", 10);
  bool flip = false;
  for (auto _ : state) {
    findPosition(st, flip ? last : missing);
    flip = !flip;
    benchmark::DoNotOptimize(st.lists.currentStation);
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_FindPositionFullTable);

// A new latest station and a new beacon on full lists: record 1 of the latest list (with its
// header and heard counts) and of the ALL list drops out and the others move down. The beacon log
// is taken as refused, so that no file is written.
void BM_AddToFullLists(benchmark::State& state) {
  TestStation station;
  Station& st = station.st;
  st.settings.loggingEnabled = false;
  st.files.beaconLogFailed = true;
  st.time.receivedStamp = "201432 ";
  st.lists.heardSlot = 3;
  std::string beacon = padTo(call(1) + "    201432 beacon text", allWidth);
  for (int i = 1; i <= maxAllRecords; ++i) appendAll(st, beacon);
  for (int i = 1; i <= maxStations; ++i) addLatest(st, call(i));
  int next = maxStations;
  for (auto _ : state) {
    addLatest(st, call(++next % 1000));
    appendAll(st, beacon);
    benchmark::DoNotOptimize(st.lists.allList[st.lists.allCount]);
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_AddToFullLists);

}  // namespace
