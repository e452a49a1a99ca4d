// The backend of a run without a window: nothing is shown or played. The screen stays in the
// platform's memory (screenshots and the text shadow read it) and tones are recorded there.

#include "platform/platform_impl.h"

namespace {

class HeadlessBackend : public Backend {
 public:
  void present(const uint8_t*, int, int, const std::array<uint32_t, 16>&, const std::vector<RowRun>&) override {}
  void pumpEvents(std::vector<std::string>&) override {}
  bool quitRequested() override { return false; }
  void playTone(const Tone&) override {}
  bool isHeadless() const override { return true; }
};

}  // namespace

std::unique_ptr<Backend> makeHeadlessBackend() { return std::make_unique<HeadlessBackend>(); }
