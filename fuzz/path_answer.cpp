// Arbitrary bytes as the TNC's answer to the UNPROTO question: the path read back is a piece of one
// answer line, and the station asks nothing but the question.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>

#include "../tests/support/fake_serial.h"
#include "../tests/support/test_station.h"
#include "tnc/digipeater_paths.h"

namespace {

// A TNC that answers each line written to it with the fuzzer's bytes.
struct AnsweringTnc : FakeSerial {
  std::string answer;
  void write(std::string_view bytes) override {
    FakeSerial::write(bytes);
    if (!bytes.empty() && bytes.back() == '\r') feed(answer);
  }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static TestStation t;
  Station& st = t.st;
  auto port = std::make_unique<AnsweringTnc>();
  AnsweringTnc* tnc = port.get();
  tnc->answer.assign(reinterpret_cast<const char*>(data), size);
  tnc->feed("cmd:");  // waiting before the question: flushed
  st.ports.tnc = std::move(port);
  st.loop.rxPartial.clear();
  readBackPath(st);
  if (st.transmit.unprotoPath.size() > size + 4) abort();
  if (st.transmit.unprotoPath.find('\r') != std::string::npos) abort();
  if (tnc->written != "UN \r") abort();
  return 0;
}
