#pragma once
// A station on the virtual clock with the TNC simulator on COM1 (the simulator's own answers to
// messages switched off), its own call and position set, and what it put on the air collected with
// the clock. Two of them are joined into one channel with `exchange`.

#include <filesystem>
#include <string>
#include <vector>

#include "core/main_loop.h"
#include "core/startup.h"
#include "core/station_state.h"
#include "core/text.h"
#include "map/projection.h"
#include "platform/serial_ports.h"
#include "support/sent_frames.h"
#include "support/test_station.h"
#include "tnc/ports.h"
#include "tnc/transmit.h"
#include "tncsim/sim_port.h"
#include "tncsim/tnc_simulator.h"
#include "ui/dispatch.h"

struct SimStation {
  std::filesystem::path dir = TestStation::makeStationDir();
  Platform platform;
  Station st;
  std::string call;
  std::vector<Sent> sent;
  size_t seen = 0;

  // `tncLog` names a file every byte written to the TNC is appended to, as --tnc-log does.
  SimStation(const std::string& ownCall, const std::string& keys = "", const std::string& tncLog = "",
             const std::string& clock = "2026-12-20T14:32:00")
      : platform(options(dir, clock, keys, tncLog)), st(platform), call(ownCall) {
    probeDisplay(st);
    setMapGeometry(st);
    initDefaults(st, "");
    setField(st.lists.positionList[0], positionField::lookupKey, ownCall);
    setField(st.lists.positionList[0], positionField::info, "@201430/3900.00N/07700.00W-home");
    setField(st.lists.latestList[0], latestField::lookupKey, ownCall);
    setField(st.lists.latestList[0], latestField::text, "@201430/beacon");
    st.identity.ownCallsign = ownCall;
    st.settings.quietMode = true;
    updateTimeStamps(st);
    openPorts(st);
    sim().setAutoAck(false);
  }
  ~SimStation() {
    std::error_code ignored;
    std::filesystem::remove_all(dir, ignored);
  }
  SimStation(const SimStation&) = delete;
  SimStation& operator=(const SimStation&) = delete;

  double now() { return st.platform.timer(); }
  TncSimulator& sim() { return *simulatorOf(st.ports.tnc.get()); }
  std::string row(int r) const { return platform.textRow(r); }

  // The frames put on the air since the last look, stamped with the clock.
  std::vector<Sent> collect() {
    std::vector<Sent> fresh;
    const auto& frames = sim().framesSent();
    for (; seen < frames.size(); ++seen) fresh.push_back({now(), frames[seen]});
    sent.insert(sent.end(), fresh.begin(), fresh.end());
    return fresh;
  }
  // One housekeeping pass after `seconds` (the transmit check among its work), then every line the
  // TNC printed.
  void pass(double seconds = 5) {
    st.platform.sleep(seconds);
    housekeeping(st);
    receiveTncLines(st);
    st.loop.rxLine.clear();
  }
  // The next scripted key, handled as the main loop handles it.
  void key() {
    st.platform.sleep(0.1);  // scripted keys come at least 0.05 clock seconds apart
    st.loop.rxLine.clear();  // as the main loop does before it reads the keyboard
    dispatchKey(st);
  }
  // Hears `frame` from `source` on the channel.
  void hear(const std::string& source, const std::string& frame) {
    sim().monitor(source + ">TARN,RELAY*:" + frame);
    receiveTncLines(st);
    st.loop.rxLine.clear();
  }
  std::vector<Sent> framesStarting(const std::string& head) const { return ::framesStarting(sent, head); }

  static PlatformOptions options(const std::filesystem::path& dir, const std::string& clock, const std::string& keys,
                                 const std::string& tncLog) {
    PlatformOptions o;
    o.stationDir = dir.string();
    o.headless = true;
    o.clockStart = clock;
    o.comSpecs = {"sim", "none", "none", "none"};
    o.keys = keys;
    o.openSimPort = openSimulatorPort;
    o.tncLog = tncLog;
    return o;
  }
};
