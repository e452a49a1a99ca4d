// tarn-dfsim: a direction-finding unit for the station's auxiliary port, of either kind the
// station reads: the RIDGE design (2400 baud; one character per reading, "@" north to "O", each a
// sixteenth of the compass) or the Doppler set (--doppler, 300 baud; one bearing in degrees a line).
//
//   tarn-dfsim [--tcp PORT] [--doppler] [--bearing DEG] [--spread DEG] [--rate PER-SECOND] [--quiet]
//
// Ends on SIGINT or SIGTERM.

#include <cstdio>
#include <cstdlib>
#include <string>

#include "auxsim/aux_devices.h"
#include "devicelink/device_link.h"
#include "serve_paced.h"

namespace {

int usage(const std::string& message) {
  std::fprintf(stderr,
               "tarn-dfsim: %s\nusage: tarn-dfsim [--tcp PORT] [--doppler] [--bearing DEG] [--spread DEG] "
               "[--rate PER-SECOND] [--quiet]\n",
               message.c_str());
  return 2;
}

bool readNumber(const char* text, double low, double high, double& value) {
  char* end = nullptr;
  double v = std::strtod(text, &end);
  if (end == text || *end != '\0' || !(v >= low && v <= high)) return false;
  value = v;
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  int tcpPort = -1;
  bool quiet = false;
  bool doppler = false;
  double bearing = 180, spread = 0, rate = 1;
  for (int i = 1; i < argc; ++i) {
    std::string arg = argv[i];
    if (arg == "--doppler") {
      doppler = true;
      continue;
    }
    if (arg == "--quiet") {
      quiet = true;
      continue;
    }
    if (i + 1 >= argc) return usage(arg.rfind("--", 0) == 0 ? arg + " needs a value" : "unknown argument " + arg);
    const char* value = argv[++i];
    bool ok = true;
    if (arg == "--tcp") {
      ok = readPortNumber(value, tcpPort);
    } else if (arg == "--bearing") {
      ok = readNumber(value, 0, 360, bearing);
    } else if (arg == "--spread") {
      ok = readNumber(value, 0, 180, spread);
    } else if (arg == "--rate") {
      ok = readNumber(value, 0.1, 50, rate);
    } else {
      return usage("unknown option " + arg);
    }
    if (!ok) return usage("bad value for " + arg);
  }
  DfUnitSimulator unit(secondsNow, doppler ? DfUnitSimulator::Doppler : DfUnitSimulator::Ridge, rate);
  unit.setBearing(bearing, spread);
  return servePaced(unit, tcpPort, [&] {
    if (quiet) return;
    std::printf("bearing %.0f\n", bearing);
    std::fflush(stdout);
  });
}
