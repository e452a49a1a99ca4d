// A station with a simulated weather station or DF unit on its auxiliary port, on the virtual
// clock: the device tells the wait when its next bytes come, so the passes in between are skipped,
// and the station reads the same bytes at the same clock times as when it runs pass by pass.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "auxsim/device_port.h"
#include "core/main_loop.h"
#include "core/recovery.h"
#include "stations/table_invariants.h"
#include "support/recording_port.h"
#include "support/test_station.h"

namespace {

struct Run {
  std::vector<PortEvent> events;
  std::string screen;
  long looks = 0;
};

// Two minutes of the station with `Device` on its auxiliary port, turn by turn as the program
// runs (skipping) or pass by pass.
template <class Device, class Setup>
Run runWithDevice(bool skipping, Setup setup) {
  TestStation t;
  Station& st = t.st;
  st.settings.quietMode = true;
  st.ports.auxPollInterval = 5;
  Device device = setup(st);
  auto port = std::make_unique<RecordingPort>(std::make_unique<DevicePort<Device>>(device), t.platform);
  RecordingPort* recorder = port.get();
  st.ports.aux = std::move(port);
  Run r;
  while (t.platform.elapsed() < 120) {
    if (skipping) {
      mainLoopTurn(st);
    } else {
      runTrapped(st, [&] { mainLoopPass(st); });
      checkTableInvariants(st);
    }
  }
  r.events = recorder->events;
  r.looks = recorder->looks;
  r.screen = t.platform.visibleText();
  return r;
}

template <class Device, class Setup>
void expectSameReads(Setup setup) {
  Run stepped = runWithDevice<Device>(false, setup);
  Run skipped = runWithDevice<Device>(true, setup);
  ASSERT_GT(stepped.events.size(), 10u);
  ASSERT_EQ(skipped.events.size(), stepped.events.size());
  for (size_t i = 0; i < stepped.events.size(); ++i) {
    // The times exactly: the same steps added in the same order.
    EXPECT_EQ(skipped.events[i], stepped.events[i]) << "event " << i << " at " << stepped.events[i].at;
  }
  EXPECT_EQ(skipped.screen, stepped.screen);
  // Between the device's lines nothing is due: the station looks far less often than every 10 ms
  // (a DF reading, which takes its seconds, is looked at all along in both runs).
  EXPECT_LT(skipped.looks * 4, stepped.looks);
}

TEST(DeviceOnTheAuxiliaryPort, SkippedPassesReadTheSameLinesAtTheSameTimes) {
  {
    SCOPED_TRACE("weather station");
    expectSameReads<WeatherStationSimulator>([](Station& st) {
      st.ports.wxOnAux = true;
      WeatherStationSimulator station([&st] { return st.platform.timer(); });
      station.setVarying(true, 3);
      return station;
    });
  }
  {
    SCOPED_TRACE("Doppler DF unit");
    expectSameReads<DfUnitSimulator>([](Station& st) {
      st.ports.dfOnAux = true;
      st.df.dopplerDf = true;
      DfUnitSimulator unit([&st] { return st.platform.timer(); }, DfUnitSimulator::Doppler, 0.7);
      unit.setBearing(135, 20);
      return unit;
    });
  }
}

}  // namespace
