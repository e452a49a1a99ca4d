// The simulator behind the station's "sim" ports.

#include "tncsim/sim_port.h"

#include <memory>

#include "platform/serial_ports.h"

std::unique_ptr<SerialPort> openSimulatorPort(std::function<double()> clock, const std::string& binding,
                                              const std::string& capturePath, std::string& error) {
  std::unique_ptr<CaptureSource> capture;
  // An empty path leaves `capture` null, and the simulator then replays nothing.
  if (!capturePath.empty() && !(capture = openCapture(capturePath, error))) return nullptr;
  auto sim = std::make_unique<SimPort>(std::move(clock), binding);
  sim->simulator().setCapture(std::move(capture));
  return sim;
}

TncSimulator* simulatorOf(SerialPort* port) {
  // A logged port is looked through to the one it wraps; a null or any other kind of port falls
  // through to the null result.
  if (auto* logged = dynamic_cast<LoggedPort*>(port)) port = &logged->inner();
  auto* sim = dynamic_cast<SimPort*>(port);
  return sim ? &sim->simulator() : nullptr;
}

bool checkPortSpec(std::string_view binding, const std::string& stationDir, std::string& error) {
  PortSpec parsed;
  if (!parsePortSpec(binding, parsed, error)) return false;
  if (parsed.kind != PortSpec::Sim || parsed.capture.empty()) return true;
  // The opened capture is dropped at once: only whether its "#" lines pass the check matters here.
  return openCapture(findCaptureFile(parsed.capture, stationDir), error) != nullptr;
}
