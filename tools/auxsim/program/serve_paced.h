#pragma once
// A simulated auxiliary-port device served by serveDevice: what the station writes to it is
// dropped, and `everySecond` runs once a second (the programs echo what the device measures). The
// loop sleeps until the device's next bytes or the next second.

#include <algorithm>
#include <functional>

#include "auxsim/aux_devices.h"
#include "devicelink/device_link.h"
#include "devicelink/serve_device.h"

inline int servePaced(PacedDevice& device, int tcpPort, std::function<void()> everySecond) {
  double lastTick = secondsNow();
  ServedDevice served{[&] { return device.waiting(); }, [&](int n) { return device.read(n); }, [](std::string_view) {},
                      [&, everySecond] {
                        if (secondsNow() - lastTick < 1) return;
                        lastTick = secondsNow();
                        everySecond();
                      },
                      [&] { return std::min(device.secondsToNextOutput(), lastTick + 1 - secondsNow()); }};
  return serveDevice(served, tcpPort);
}
