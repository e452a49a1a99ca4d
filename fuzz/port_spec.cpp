// Fuzzes the port bindings of --com1..--com4 and TARN_COM1..TARN_COM4: any text is either a
// binding of one kind, with the parts that kind needs, or refused with a reason.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "platform/serial_ports.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string_view binding(reinterpret_cast<const char*>(data), size);
  PortSpec parsed;
  std::string error;
  if (!parsePortSpec(binding, parsed, error)) {
    if (error.empty()) std::abort();
    return 0;
  }
  switch (parsed.kind) {
    case PortSpec::Tcp:
    case PortSpec::Gpsd:
    case PortSpec::KissTcp:
    case PortSpec::Net: {
      // A port number, leading zeros allowed.
      std::string_view digits = parsed.service;
      if (parsed.host.empty() || digits.find_first_not_of("0123456789") != std::string_view::npos) std::abort();
      digits.remove_prefix(std::min(digits.find_first_not_of('0'), digits.size()));
      if (digits.empty() || digits.size() > 5) std::abort();
      int number = std::atoi(std::string(digits).c_str());
      if (number < 1 || number > 65535) std::abort();
      break;
    }
    case PortSpec::Device:
    case PortSpec::Kiss:
      if (parsed.path.empty() || parsed.path.front() != '/') std::abort();
      if (parsed.baud < 0) std::abort();
      break;
    case PortSpec::Sim:
    case PortSpec::None:
      break;
  }
  return 0;
}
