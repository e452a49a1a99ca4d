#pragma once
// The fuzz targets stop the run (a trap) at the first input that leaves the station tables broken,
// checked by the library's own check of what the tables promise.

#include <cstdio>
#include <string>

#include "core/station_state.h"
#include "stations/table_invariants.h"

inline void require(bool ok) {
  if (!ok) __builtin_trap();
}

inline void requireTableInvariants(const Station& st) {
  std::string broken = brokenTableInvariant(st);
  if (broken.empty()) return;
  std::fprintf(stderr, "station tables broken: %s\n", broken.c_str());
  __builtin_trap();
}
