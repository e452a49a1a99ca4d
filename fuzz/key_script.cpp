// Fuzzes the key script parser: any text either parses into well-formed steps or is refused with
// a reason and no steps.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "platform/platform.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string_view script(reinterpret_cast<const char*>(data), size);
  std::vector<ScriptStep> steps;
  std::string error;
  bool ok = parseKeyScript(script, steps, error);
  if (!ok && (error.empty() || !steps.empty())) std::abort();
  if (ok && steps.size() > size) std::abort();
  for (const ScriptStep& step : steps) {
    if (step.kind == ScriptStep::Key && (step.key.empty() || step.key.size() > 2)) std::abort();
    if (step.kind == ScriptStep::Wait && !(step.seconds >= 0)) std::abort();
    if ((step.kind == ScriptStep::Shot || step.kind == ScriptStep::Text) && step.file.empty()) std::abort();
  }
  return 0;
}
