// plotAllStations over a full position list of 78 stations (cars with course vectors, objects,
// weather stations, DF bearings, area objects), with dead reckoning on and each station's trail
// (old state, then new) drawn as a changed record is: microseconds per station.
#include <benchmark/benchmark.h>

#include <chrono>
#include <string>

#include "core/station_state.h"
#include "core/text.h"
#include "map/plotting.h"
#include "map/projection.h"
#include "stations/position_text.h"

namespace {

PlatformOptions options() {
  PlatformOptions o;
  o.headless = true;
  o.clockStart = "2026-12-20T14:32:00";
  o.stationDir = "/tmp";
  o.comSpecs = {"none", "none", "none", "none"};
  return o;
}

std::string stationRecord(int i) {
  const char symbols[] = ">-_'\\lk#/W";
  char symbol = symbols[i % 10];
  PositionText p = formatPosition(38.3f + (i % 9) * 0.05f, 76.2f + (i / 9) * 0.07f);
  std::string motion = zeroPad((i * 37) % 360 + 1, 3) + "/" + zeroPad(i % 60, 3);
  std::string comment = symbol == '\\' ? "/" + zeroPad((i * 53) % 360 + 1, 3) + "/008" : " mobile station";
  if (symbol == 'l') motion = "412/325";
  std::string kind = i % 7 == 0 ? "*" : "@";
  return padTo(padTo("K" + std::to_string(i) + "ABC", 9) + " 201430 " + kind + "2014" + zeroPad(i % 30, 2) + "/" +
                   p.latitude + "/" + p.longitude + std::string(1, symbol) + motion + comment,
               80);
}

void BM_PlotAllStations(benchmark::State& state) {
  Platform platform(options());
  platform.setMode(640, 350, 16);
  platform.setTextRows(25);
  Station st(platform);
  setMapGeometry(st);
  st.map.view.centreLat = 38.5f;
  st.map.view.centreLon = 76.5f;
  st.map.view.scale = 32;
  updateViewFactors(st);
  st.time.clockStamp = "201432";
  st.settings.deadReckoning = true;
  st.screen.screenCode = ScreenCode::MAP;
  StationTables& t = st.lists;
  for (int i = 0; i <= maxStations; ++i) t.positionList[i] = stationRecord(i);
  t.positionCount = maxStations;
  double microseconds = 0;
  for (auto _ : state) {
    platform.clearScreen();
    auto start = std::chrono::steady_clock::now();
    plotAllStations(st);
    for (int i = 1; i <= t.positionCount; ++i) {
      DrwUnit(st, 0, t.positionList[i], t.specialMark[i], "", 0, 2);
      DrwUnit(st, 0, t.positionList[i], t.specialMark[i], "", 0, 1);
    }
    microseconds += std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count();
  }
  // Each station is plotted, then drawn as a trail and again as its new state.
  double stations = static_cast<double>(state.iterations()) * (t.positionCount + 1);
  state.counters["us_per_station"] = stations > 0 ? microseconds / stations : 0;
}

}  // namespace

BENCHMARK(BM_PlotAllStations)->Unit(benchmark::kMicrosecond);
