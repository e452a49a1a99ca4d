#pragma once
// A test station whose keyboard types a key script (the --keys form: "P{Down}{Enter}T", "{wait 9}").
//
//   KeyedStation k("X{Enter}");
//   xmtMenu(k.st);

#include <string>

#include "support/test_station.h"

struct KeyedStation : TestStation {
  explicit KeyedStation(const std::string& keys, const std::string& localTime = "2026-12-20T14:32:00")
      : TestStation(localTime, "", "VGA", keys) {}
  int rows() const { return st.screen.textRows; }
};

// A position record: callsign, time, and the report from column 18 on.
inline std::string positionRecord(const std::string& call, const std::string& info) {
  std::string rec = call;
  rec.resize(10, ' ');
  rec += "201430 " + info;
  rec.resize(80, ' ');
  return rec;
}
