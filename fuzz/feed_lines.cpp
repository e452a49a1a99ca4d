// Bytes from a network feed of monitor lines are outside input: the first byte of the input chooses
// how the stream is cut into sends, the rest goes to a "net:" port over a loopback connection and
// is read back between the sends, as the main loop reads it. What the station reads must be exactly
// the lines of the input: cut at CR or LF, empty ones left out, and a line longer than the longest
// one kept dropped whole, the lines around it untouched.

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <string_view>

#include "../tests/tnc/link_peer.h"
#include "platform/serial_adapted.h"
#include "platform/serial_ports.h"

namespace {

constexpr size_t kLongestLine = 1024;  // what the feed port keeps of a line

// The server end and the station's port to it, connected once for every input.
struct Harness {
  LinkPeer server;
  std::unique_ptr<SerialPort> port;
  long inputs = 0;
  Harness() {
    PortSpec parsed;
    std::string error;
    std::string binding = server.binding("net");
    if (!parsePortSpec(binding, parsed, error)) {
      std::fprintf(stderr, "%s: %s\n", binding.c_str(), error.c_str());
      __builtin_trap();
    }
    port = openNetPort(parsed, NetFeedSettings{}, binding, error);
    if (!port || !server.accept()) {
      std::fprintf(stderr, "cannot connect to the loopback server: %s\n", error.c_str());
      __builtin_trap();
    }
  }
  void drain(std::string& got) const {
    for (int n = port->waiting(); n > 0; n = port->waiting()) got += port->read(n);
  }
};

// The lines a station must read from `stream`, each ended by CR LF.
std::string expectedLines(std::string_view stream) {
  std::string out;
  size_t start = 0;
  for (size_t i = 0; i <= stream.size(); ++i) {
    if (i < stream.size() && stream[i] != '\r' && stream[i] != '\n') continue;
    std::string_view line = stream.substr(start, i - start);
    if (!line.empty() && line.size() <= kLongestLine) {
      out += line;
      out += "\r\n";
    }
    start = i + 1;
  }
  return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static Harness h;
  if (size == 0) return 0;
  size_t chunk = 1 + data[0] % 64;
  std::string_view stream(reinterpret_cast<const char*>(data) + 1, size - 1);
  // A line of our own after the input ends its last line and tells when everything has arrived.
  std::string last = "N0END>TARN:end of input " + std::to_string(++h.inputs);
  std::string want = expectedLines(stream) + last + "\r\n";
  std::string got;
  for (size_t at = 0; at < stream.size(); at += chunk) {
    h.server.send(std::string(stream.substr(at, chunk)));
    h.drain(got);
  }
  h.server.send("\r\n" + last + "\r\n");
  auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
  while (got.size() < want.size() && std::chrono::steady_clock::now() < deadline) {
    h.drain(got);
    if (got.size() < want.size()) usleep(100);
  }
  if (got != want) {
    std::fprintf(stderr, "read %zu bytes where %zu were due\n", got.size(), want.size());
    __builtin_trap();
  }
  return 0;
}
