// tarn: reads the command line, picks the station directory and the backend, and starts the station.
// Everything the command line names is checked here, before anything runs, so that a typing error
// is a clear message and exit status 2 rather than a half-started station.
#include <getopt.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include "core/startup.h"
#include "core/station_paths.h"
#include "core/station_state.h"
#include "core/text.h"
#include "platform/platform.h"
#include "platform/serial_ports.h"
#include "tnc/tnc_dialogue.h"
#include "tncsim/sim_port.h"

namespace fs = std::filesystem;

namespace {

const char* const kUsage =
    "usage: tarn [/B | /XXX] [options]\n"
    "  /B                 restore the last backup at start\n"
    "  /XXX               use the configuration file CFIG68c.XXX\n"
    "  --dir DIR          the station directory\n"
    "  --com1 PORT .. --com4 PORT\n"
    "                     bind a port: a device path, tcp:HOST:PORT, gpsd[:HOST[:PORT]], sim,\n"
    "                     sim:CAPTURE or none\n"
    "  --tnc-log FILE     append every byte written to the TNC port to FILE\n"
    "  --sound-log FILE   append one line per tone (start, Hz, seconds) to FILE\n"
    "  --headless         no window\n"
    "  --clock ISO-TIME   run on a virtual clock from that local time (2026-12-20T14:32:00)\n"
    "  --keys TEXT        type these keys ({Enter} {Esc} {F1} {wait N} {shot FILE} ...)\n"
    "  --keys-file FILE   the same, from a file\n"
    "  --run-for SECONDS  end after that many clock seconds\n"
    "  --screenshot FILE  write the visible page as PNG at the end\n"
    "  --text FILE        write the text on the screen at the end\n"
    "  --display VGA|EGA|CGA  the display to behave as\n"
    "  --version          print the version and end\n"
    "Every option also takes its value as --option=VALUE.\n";

struct CommandLine {
  PlatformOptions options;
  std::string commandTail;
  std::string keysFile;
  bool keysGiven = false;
  bool help = false;
  bool version = false;
};

struct UsageError {
  std::string message;
};

bool validSeconds(const std::string& s) {
  if (s.empty()) return false;
  char* end = nullptr;
  double value = std::strtod(s.c_str(), &end);
  return end && *end == '\0' && value > 0;
}

// The long options; each also takes its value as --opt=VALUE.
enum OptionId {
  kDir = 256,
  kCom1,
  kCom2,
  kCom3,
  kCom4,
  kTncLog,
  kSoundLog,
  kHeadless,
  kClock,
  kKeys,
  kKeysFile,
  kRunFor,
  kScreenshot,
  kText,
  kDisplay,
  kVersion
};
const option kOptions[] = {
    {"dir", required_argument, nullptr, kDir},
    {"com1", required_argument, nullptr, kCom1},
    {"com2", required_argument, nullptr, kCom2},
    {"com3", required_argument, nullptr, kCom3},
    {"com4", required_argument, nullptr, kCom4},
    {"tnc-log", required_argument, nullptr, kTncLog},
    {"sound-log", required_argument, nullptr, kSoundLog},
    {"headless", no_argument, nullptr, kHeadless},
    {"clock", required_argument, nullptr, kClock},
    {"keys", required_argument, nullptr, kKeys},
    {"keys-file", required_argument, nullptr, kKeysFile},
    {"run-for", required_argument, nullptr, kRunFor},
    {"screenshot", required_argument, nullptr, kScreenshot},
    {"text", required_argument, nullptr, kText},
    {"display", required_argument, nullptr, kDisplay},
    {"version", no_argument, nullptr, kVersion},
    {"help", no_argument, nullptr, 'h'},
    {nullptr, 0, nullptr, 0},
};

void applyOption(CommandLine& c, int id, const std::string& value) {
  switch (id) {
    case 'h':
      c.help = true;
      break;
    case kVersion:
      c.version = true;
      break;
    case kDir:
      c.options.stationDir = value;
      break;
    case kCom1:
    case kCom2:
    case kCom3:
    case kCom4:
      if (value.empty()) throw UsageError{"--com" + std::to_string(id - kCom1 + 1) + " needs a port binding"};
      c.options.comSpecs[static_cast<size_t>(id - kCom1)] = value;
      break;
    case kTncLog:
      c.options.tncLog = value;
      break;
    case kSoundLog:
      c.options.soundLog = value;
      break;
    case kHeadless:
      c.options.headless = true;
      break;
    case kClock:
      if (!Platform::validClockStart(value)) {
        throw UsageError{"--clock wants a local time such as 2026-12-20T14:32:00, not " + value};
      }
      c.options.clockStart = value;
      break;
    case kKeys:
      c.options.keys += value;
      c.keysGiven = true;
      break;
    case kKeysFile:
      c.keysFile = value;
      break;
    case kRunFor:
      if (!validSeconds(value)) throw UsageError{"--run-for wants a number of seconds above 0, not " + value};
      c.options.runFor = std::strtod(value.c_str(), nullptr);
      break;
    case kScreenshot:
      c.options.screenshot = value;
      break;
    case kText:
      c.options.textOut = value;
      break;
    case kDisplay: {
      std::string d = upper(value);
      if (d != "VGA" && d != "EGA" && d != "CGA") throw UsageError{"--display wants VGA, EGA or CGA, not " + d};
      c.options.display = d;
      break;
    }
  }
}

// A DOS switch, /B or /XXX, kept in order as the command tail.
void addSwitch(CommandLine& c, const std::string& a) {
  if (a.empty() || a[0] != '/') throw UsageError{"unexpected argument " + a};
  c.commandTail += (c.commandTail.empty() ? "" : " ") + a;
}

// Options in the usual forms (--opt VALUE, --opt=VALUE, a unique abbreviation); the DOS switches
// may stand anywhere among them.
CommandLine parseArguments(int argc, char** argv) {
  CommandLine c;
  optind = 0;  // a fresh scan
  opterr = 0;  // the messages are ours
  // The leading "-" hands back every argument that is not an option in its place (as 1), whatever
  // POSIXLY_CORRECT says; the ":" tells a missing value from an unknown option.
  for (int id; (id = getopt_long(argc, argv, "-:h", kOptions, nullptr)) != -1;) {
    if (id == 1) {
      addSwitch(c, optarg);
      continue;
    }
    std::string given = argv[optind - 1];
    if (id == '?') throw UsageError{"unknown option " + given};
    if (id == ':') throw UsageError{given + " needs a value"};
    applyOption(c, id, optarg ? optarg : "");
  }
  for (int i = optind; i < argc; ++i) addSwitch(c, argv[i]);  // after "--"
  return c;
}

std::string readWholeFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw UsageError{"cannot read the key script " + path};
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

void checkKeyScript(CommandLine& c) {
  if (!c.keysFile.empty()) c.options.keys += readWholeFile(c.keysFile);
  std::vector<ScriptStep> steps;
  std::string error;
  if (!parseKeyScript(c.options.keys, steps, error)) throw UsageError{"bad key script: " + error};
}

// A binding that is not one (tcp:HOST without a port, a bare word) is refused before anything runs.
void checkBinding(size_t n, const std::string& binding) {
  PortSpec parsed;
  std::string error;
  if (!binding.empty() && !parsePortSpec(binding, parsed, error)) {
    throw UsageError{"COM" + std::to_string(n + 1) + ": " + error};
  }
}

// Ports not bound on the command line take TARN_COM1..TARN_COM4 from the environment. A capture
// file named by sim:CAPTURE must exist; a relative one is also looked for in the station directory.
void bindPorts(CommandLine& c) {
  for (size_t n = 0; n < c.options.comSpecs.size(); ++n) {
    std::string& binding = c.options.comSpecs[n];
    if (binding.empty()) {
      const char* env = std::getenv(("TARN_COM" + std::to_string(n + 1)).c_str());
      if (env && *env) binding = env;
    }
    checkBinding(n, binding);
    if (binding.rfind("sim:", 0) != 0) continue;
    fs::path capture = binding.substr(4);
    std::error_code ec;
    if (fs::is_regular_file(capture, ec)) {
      binding = "sim:" + fs::absolute(capture, ec).string();
      continue;
    }
    fs::path inStation = fs::path(c.options.stationDir) / capture;
    if (capture.is_relative() && fs::is_regular_file(inStation, ec)) {
      binding = "sim:" + inStation.string();
      continue;
    }
    throw UsageError{"COM" + std::to_string(n + 1) + ": the capture file " + capture.string() + " does not exist"};
  }
}

// A log that cannot be written is a typing error, not a reason to run without the TNC or the sound.
void checkLog(const std::string& log, const std::string& what) {
  if (log.empty()) return;
  std::ofstream out(log, std::ios::binary | std::ios::app);
  if (!out) throw UsageError{"cannot write the " + what + " " + log + ": " + std::strerror(errno)};
}

void chooseStationDir(CommandLine& c) {
  std::string error;
  std::string dir = stationDirectory(c.options.stationDir, error);
  if (dir.empty()) throw UsageError{error};
  c.options.stationDir = dir;
}

void writeOutputs(const Platform& platform) {
  const PlatformOptions& o = platform.options();
  if (!o.screenshot.empty() && !platform.writePng(o.screenshot)) {
    std::cerr << "tarn: cannot write " << o.screenshot << "\n";
  }
  if (!o.textOut.empty() && !platform.writeText(o.textOut)) {
    std::cerr << "tarn: cannot write " << o.textOut << "\n";
  }
}

// Not the quit command (which has restored the TNC), not a fatal error and not --run-for.
bool endedByQuitRequest(Platform& platform, const EndProgram& end) {
  double runFor = platform.options().runFor;
  bool runOut = runFor > 0 && platform.elapsed() >= runFor;
  return end.status == 0 && !end.tncRestored && !runOut;
}

// A closed window or SIGINT/SIGTERM/SIGHUP ends the station the way Q does, without its questions.
// The exit status says whether its backup was written.
int quitOnRequest(Station& st, const EndProgram& end) {
  if (!endedByQuitRequest(st.platform, end) || !st.loop.started) return end.status;
  quitStation(st);
  return st.files.backupFailed ? 1 : end.status;
}

int runStation(const CommandLine& c) {
  Platform platform(c.options);
  Station st(platform);
  platform.randomize(platform.timer());
  try {
    startUp(st, c.commandTail);
  } catch (const EndProgram& end) {
    int status = quitOnRequest(st, end);
    writeOutputs(platform);
    return status;
  } catch (const TrappedError& error) {
    writeOutputs(platform);
    std::cerr << "tarn: run-time error " << error.code << " was not trapped\n";
    return 1;
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  CommandLine c;
  try {
    c = parseArguments(argc, argv);
    if (c.help) {
      std::cout << kUsage;
      return 0;
    }
    if (c.version) {
      std::cout << "tarn " << kVersionText << "\n";
      return 0;
    }
    checkKeyScript(c);
    chooseStationDir(c);
    bindPorts(c);
    checkLog(c.options.tncLog, "TNC log");
    checkLog(c.options.soundLog, "sound log");
    c.options.openSimPort = openSimulatorPort;
  } catch (const UsageError& e) {
    std::cerr << "tarn: " << e.message << "\n" << kUsage;
    return 2;
  }
  std::string lockError;
  if (!lockStationDirectory(c.options.stationDir, lockError)) {
    std::cerr << "tarn: " << lockError << "\n";
    return 1;
  }
  try {
    return runStation(c);
  } catch (const std::exception& e) {
    std::cerr << "tarn: " << e.what() << "\n";
    return 1;
  }
}
