// COM1..COM4: which binding each is bound to, and opening the port a binding names.

#include "platform/serial_ports.h"

#include <cstdlib>
#include <filesystem>

#include "platform/serial_adapted.h"

namespace {

// Turns a COM number into an open port. openComPort gets the binding text from comSpec, has
// parsePortSpec sort it into a kind with its details, and hands these to the opener for that kind.
// Parsers and openers report only the reason for a failure; openComPort puts the port's name in
// front. A TNC's port may finally be wrapped in a LoggedPort, which keeps a copy of what is
// written.
bool startsWith(std::string_view s, std::string_view prefix) { return s.substr(0, prefix.size()) == prefix; }

bool parseTcp(std::string_view rest, PortSpec& out, std::string& error) {
  size_t colon = rest.rfind(':');
  // The last colon splits host from port, so "[::1]:8000" gives the host ::1 once its brackets are
  // off. Neither side may be empty.
  if (colon == std::string_view::npos || colon == 0 || colon + 1 == rest.size()) {
    error = "want tcp:HOST:PORT";
    return false;
  }
  std::string host(rest.substr(0, colon));
  if (host.size() > 2 && host.front() == '[' && host.back() == ']') host = host.substr(1, host.size() - 2);
  std::string service(rest.substr(colon + 1));
  for (char c : service) {
    if (c < '0' || c > '9') {
      error = "the TCP port must be a number";
      return false;
    }
  }
  // The length test comes first and keeps atoi within range.
  if (service.size() > 5 || std::atoi(service.c_str()) < 1 || std::atoi(service.c_str()) > 65535) {
    error = "the TCP port must be 1 to 65535";
    return false;
  }
  // Filled in only after every check, so a refused binding leaves the spec as the caller reset it.
  out.kind = PortSpec::Tcp;
  out.host = host;
  out.service = service;
  return true;
}

}  // namespace

bool parsePortSpec(std::string_view binding, PortSpec& out, std::string& error) {
  out = PortSpec{};
  // Nothing is set for "none": the freshly reset spec stands for it.
  if (binding == "none") return true;
  if (binding == "sim") {
    out.kind = PortSpec::Sim;
    return true;
  }
  if (startsWith(binding, "sim:")) {
    out.kind = PortSpec::Sim;
    out.capture = std::string(binding.substr(4));
    if (out.capture.empty()) {
      error = "want sim or sim:CAPTURE";
      return false;
    }
    return true;
  }
  if (startsWith(binding, "tcp:")) return parseTcp(binding.substr(4), out, error);
  // The colon stays on the text passed along: parseGpsdSpec expects either nothing or ":HOST" with
  // an optional port.
  if (binding == "gpsd" || startsWith(binding, "gpsd:")) return parseGpsdSpec(binding.substr(4), out, error);
  if (isAdaptedPortSpec(binding)) return parseAdaptedPortSpec(binding, out, error);
  if (!binding.empty() && binding.front() == '/') {
    out.kind = PortSpec::Device;
    out.path = std::string(binding);
    return true;
  }
  error =
      "not a port binding (a device path, tcp:HOST:PORT, kiss:DEVICE[@BAUD], kiss-tcp:HOST[:PORT], net:HOST:PORT, "
      "gpsd[:HOST[:PORT]], sim, sim:CAPTURE or none): " +
      std::string(binding);
  return false;
}

std::string findCaptureFile(const std::string& capture, const std::string& stationDir) {
  std::error_code ignored;
  std::filesystem::path given(capture);
  // A path that is absolute or found from the current directory wins over the station's directory.
  // When neither place has the file, the name goes back unchanged and the simulator's opener deals
  // with it.
  if (given.is_absolute() || std::filesystem::exists(given, ignored) || stationDir.empty()) return capture;
  std::filesystem::path inStation = std::filesystem::path(stationDir) / given;
  return std::filesystem::exists(inStation, ignored) ? inStation.string() : capture;
}

void LoggedPort::write(std::string_view bytes) {
  // Logged before it is sent, so the log also holds bytes the port then fails to take.
  log_.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  log_.flush();  // a log that survives a crash is the point of keeping it
  inner_->write(bytes);
}

std::string Platform::comSpec(int n) const {
  if (n < 1 || n > 4) return "";
  const std::string& bound = options_.comSpecs[static_cast<size_t>(n - 1)];
  // The option wins, then TARN_COM1 to TARN_COM4, where an empty variable counts as unset, then
  // the serial device numbered one lower: COM1 is /dev/ttyS0.
  if (!bound.empty()) return bound;
  std::string variable = "TARN_COM" + std::to_string(n);
  const char* fromEnvironment = std::getenv(variable.c_str());
  if (fromEnvironment && *fromEnvironment) return fromEnvironment;
  return "/dev/ttyS" + std::to_string(n - 1);
}

std::unique_ptr<SerialPort> Platform::openComPort(int n, int baud, bool isTnc, std::string& error) {
  std::string name = "COM" + std::to_string(n) + ":";
  std::string binding = comSpec(n);
  PortSpec parsed;
  if (binding.empty() || !parsePortSpec(binding, parsed, error)) {
    // An empty binding never reaches the parser, so error holds no reason yet and one is supplied
    // here.
    error = name + " " + (binding.empty() ? "is not a port" : error);
    return nullptr;
  }
  std::unique_ptr<SerialPort> port;
  switch (parsed.kind) {
    case PortSpec::None:
      port = std::make_unique<NonePort>();
      break;
    case PortSpec::Device:
      port = openDevicePort(parsed.path, baud, error);
      break;
    case PortSpec::Tcp:
      port = openTcpPort(parsed.host, parsed.service, error);
      break;
    case PortSpec::Gpsd:
      port = openGpsdPort(parsed, binding, error);
      break;
    case PortSpec::Kiss:
    case PortSpec::KissTcp:
      port = openKissPort(parsed, baud, binding, error);
      break;
    case PortSpec::Net:
      port = openNetPort(parsed, readNetFeedSettings(hostPath("SYSTEM\\NETFEED.CFG")), binding, error);
      break;
    case PortSpec::Sim:
      if (!options_.openSimPort) {
        error = "cannot be opened: this program has no TNC simulator";
        // Leaves port null, so the check after the switch adds the name and binding as for any
        // failed opener.
        break;
      }
      // The clock captures this, so it must not be called after the Platform is gone.
      port = options_.openSimPort([this] { return elapsed(); }, binding,
                                  parsed.capture.empty() ? "" : findCaptureFile(parsed.capture, options_.stationDir),
                                  error);
      break;
  }
  if (!port) {
    // Reads, for example, "COM1: (/dev/ttyS0) cannot run at 250 baud".
    error = name + " (" + binding + ") " + error;
    return nullptr;
  }
  if (!isTnc || options_.tncLog.empty()) return port;
  // Opened for appending, so earlier logs are kept. If it cannot be opened, the port just made is
  // closed again and the call fails, rather than running unlogged.
  std::ofstream log(options_.tncLog, std::ios::binary | std::ios::app);
  if (!log) {
    error = name + " (" + binding + ") cannot write the TNC log " + options_.tncLog;
    return nullptr;
  }
  return std::make_unique<LoggedPort>(std::move(port), std::move(log));
}
