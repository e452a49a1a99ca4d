// tarn-wxsim: a weather station for the station's auxiliary port. It prints its 15-character data
// line every two seconds (2400 baud on a real line).
//
//   tarn-wxsim [--tcp PORT] [--dir 0-15] [--wind MPH] [--temp F] [--rain COUNT] [--kph] [--vary] [--quiet]
//
// --dir is the wind direction in sixteenths of the compass (8 south); --kph sends the wind in the
// station's km/h form; --vary lets the wind, temperature and rain drift. Lines are echoed on
// standard output unless --quiet. Ends on SIGINT or SIGTERM.

#include <cstdio>
#include <cstdlib>
#include <string>

#include "auxsim/aux_devices.h"
#include "devicelink/device_link.h"
#include "serve_paced.h"

namespace {

int usage(const std::string& message) {
  std::fprintf(stderr,
               "tarn-wxsim: %s\nusage: tarn-wxsim [--tcp PORT] [--dir 0-15] [--wind MPH] [--temp F] "
               "[--rain COUNT] [--kph] [--vary] [--quiet]\n",
               message.c_str());
  return 2;
}

bool readInt(const char* text, int low, int high, int& value) {
  char* end = nullptr;
  long v = std::strtol(text, &end, 10);
  if (end == text || *end != '\0' || v < low || v > high) return false;
  value = static_cast<int>(v);
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  WeatherStationSimulator station(secondsNow);
  WeatherConditions& c = station.conditions();
  int tcpPort = -1;
  bool quiet = false;
  for (int i = 1; i < argc; ++i) {
    std::string arg = argv[i];
    const char* value = i + 1 < argc ? argv[i + 1] : nullptr;
    bool ok = true;
    if (arg == "--kph") {
      c.kphWind = true;
    } else if (arg == "--vary") {
      station.setVarying(true, static_cast<unsigned>(secondsNow()));
    } else if (arg == "--quiet") {
      quiet = true;
    } else if (!value) {
      return usage(arg.rfind("--", 0) == 0 ? arg + " needs a value" : "unknown argument " + arg);
    } else if (arg == "--tcp") {
      ok = readPortNumber(value, tcpPort);
    } else if (arg == "--dir") {
      ok = readInt(value, 0, 15, c.direction);
    } else if (arg == "--wind") {
      ok = readInt(value, 0, 255, c.windMph);
    } else if (arg == "--temp") {
      ok = readInt(value, -56, 199, c.temperatureF);
    } else if (arg == "--rain") {
      ok = readInt(value, 0, 65535, c.rainCounter);
    } else {
      return usage("unknown option " + arg);
    }
    if (!ok) return usage("bad value for " + arg);
    if (value && arg != "--kph" && arg != "--vary" && arg != "--quiet") ++i;
  }
  return servePaced(station, tcpPort, [&] {
    if (quiet) return;
    std::printf("%s\n", WeatherStationSimulator::stationLine(station.conditions()).c_str());
    std::fflush(stdout);
  });
}
