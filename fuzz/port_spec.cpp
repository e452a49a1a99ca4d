// Fuzzes the port bindings of --com1..--com4 and TARN_COM1..TARN_COM4: any text is either a
// binding of one kind, with the parts that kind needs, or refused with a reason.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "platform/serial_ports.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string_view binding(reinterpret_cast<const char*>(data), size);
  PortSpec spec;
  std::string error;
  if (!parsePortSpec(binding, spec, error)) {
    if (error.empty()) std::abort();
    return 0;
  }
  switch (spec.kind) {
    case PortSpec::Tcp: {
      if (spec.host.empty() || spec.service.empty() || spec.service.size() > 5) std::abort();
      int number = std::atoi(spec.service.c_str());
      if (number < 1 || number > 65535) std::abort();
      break;
    }
    case PortSpec::Device:
      if (spec.path.empty() || spec.path.front() != '/') std::abort();
      break;
    case PortSpec::Sim:
    case PortSpec::None:
      break;
  }
  return 0;
}
