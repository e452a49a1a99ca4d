// tarn-mapmaker: builds the station's map files and map lists from geographic sources.
#include <exception>
#include <iostream>

#include "mapmaker/commands.h"

namespace {

// Parses the command line into one Mapmaker, runs either a plan file or a single command on it,
// then writes the map lists gathered there. Options are recognised only before the first command
// word; everything after it belongs to the command. The exit code is 0 for success, 1 for a failed
// run and 2 for wrong usage.
void usage() {
  std::cerr << "usage: tarn-mapmaker [--out DIR] [--var NAME=VALUE]... --plan FILE\n"
               "       tarn-mapmaker [--out DIR] list|map|fit|grid|local ARGUMENTS...\n"
               "       tarn-mapmaker local --centre LAT,LON --range NM --osm FILE.osm.pbf [--tiger FILE.shp]...\n"
               "See README/MAKEMAPS.TXT in the station directory.\n";
}

}  // namespace

int main(int argc, char** argv) {
  Mapmaker mm;
  std::string plan;
  std::vector<std::string> command;
  for (int i = 1; i < argc; ++i) {
    std::string a = argv[i];
    if (command.empty() && a == "--out" && i + 1 < argc) {
      mm.outputDir = argv[++i];
    } else if (command.empty() && a == "--var" && i + 1 < argc) {
      std::string v = argv[++i];
      size_t eq = v.find('=');
      if (eq == std::string::npos) {
        usage();
        return 2;
      }
      mm.variables[v.substr(0, eq)] = v.substr(eq + 1);
    } else if (command.empty() && a == "--plan" && i + 1 < argc) {
      plan = argv[++i];
    } else {
      command.push_back(a);
    }
  }
  // Equal means both were given or neither was; exactly one is required.
  if (plan.empty() == command.empty()) {
    usage();
    return 2;
  }
  try {
    bool ok = plan.empty() ? runCommand(mm, command, std::cerr) : runPlan(mm, plan, std::cerr);
    // writeLists stands first so that it runs even after a failed command; `&& ok` keeps that
    // failure.
    ok = writeLists(mm, std::cerr) && ok;
    return ok ? 0 : 1;
  } catch (const std::exception& e) {
    // A source file that a library cannot take (a JSON value of an unexpected kind, memory).
    std::cerr << "mapmaker: " << e.what() << "\n";
    return 1;
  }
}
