#pragma once
// A full position list for the map benchmarks: 78 stations over the view (cars with course
// vectors, objects, weather stations, DF bearings, area objects).

#include <benchmark/benchmark.h>

#include <string>

#include "core/main_loop.h"
#include "core/startup.h"
#include "core/station_state.h"
#include "core/text.h"
#include "stations/position_text.h"

inline std::string benchStationRecord(int i) {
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

inline void fillBenchStations(Station& st) {
  st.time.clockStamp = "201432";
  st.settings.deadReckoning = true;
  st.screen.screenCode = ScreenCode::MAP;
  StationTables& t = st.lists;
  for (int i = 0; i <= maxStations; ++i) t.positionList[i] = benchStationRecord(i);
  t.positionCount = maxStations;
}

// Shown next to each measured figure, so a run says how far it is from where it should be.
inline void benchGoal(benchmark::State& state, const char* name, double goal) { state.counters[name] = goal; }

// Starts the station and runs its main loop until it ends (--run-for).
inline void runStationToItsEnd(Station& st) {
  try {
    startStation(st, "");
    mainLoop(st);
  } catch (const EndProgram&) {
  }
}
