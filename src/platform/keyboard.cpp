// The keyboard: scripted keys first, paced on the program's clock, then the keys typed.

#include <cstdio>
#include <limits>

#include "platform/platform_impl.h"

namespace {

// Runs the steps that do not deliver a key (waits, screenshots) up to the next key, and says
// whether that key may be delivered now.
bool scriptKeyReady(Platform& platform, Platform::Impl& p, double now) {
  while (p.scriptPos < p.script.size()) {
    const ScriptStep& step = p.script[p.scriptPos];
    if (step.kind == ScriptStep::Wait) {
      if (!p.waitStarted) {
        p.waitStarted = true;
        p.waitUntil = now + step.seconds;
      }
      if (now < p.waitUntil) return false;
      p.waitStarted = false;
      ++p.scriptPos;
      continue;
    }
    // The screen is written only once the program has had its time with the previous key.
    if (p.keyDelivered && now - p.lastKeyAt < kKeyPacing) return false;
    if (step.kind == ScriptStep::Key) return true;
    bool written = step.kind == ScriptStep::Shot ? platform.writePng(step.file) : platform.writeText(step.file);
    if (!written) std::fprintf(stderr, "tarn: cannot write %s\n", step.file.c_str());
    ++p.scriptPos;
  }
  return false;
}

}  // namespace

// A {wait N} is timed from the key before it (or from the start), not from whenever the program
// next looks at the keyboard.
void startWaitIfNext(Platform::Impl& p, double now) {
  if (p.scriptPos >= p.script.size() || p.script[p.scriptPos].kind != ScriptStep::Wait) return;
  p.waitStarted = true;
  p.waitUntil = now + p.script[p.scriptPos].seconds;
}

// The same tests as scriptKeyReady makes, without taking a step.
bool scriptStepDue(const Platform::Impl& p, double now) {
  if (p.scriptPos >= p.script.size()) return false;
  if (p.script[p.scriptPos].kind == ScriptStep::Wait) return !p.waitStarted || !(now < p.waitUntil);
  return !(p.keyDelivered && now - p.lastKeyAt < kKeyPacing);
}

double scriptStepDueIn(const Platform::Impl& p, double now) {
  if (p.scriptPos >= p.script.size()) return std::numeric_limits<double>::infinity();
  if (scriptStepDue(p, now)) return 0;
  if (p.script[p.scriptPos].kind == ScriptStep::Wait) return p.waitUntil - now;
  return p.lastKeyAt + kKeyPacing - now;
}

std::string Platform::inkey() {
  poll();
  endIfQuitRequested();
  Impl& p = *impl_;
  double now = elapsed();
  if (scriptKeyReady(*this, p, now)) {
    p.keyDelivered = true;
    p.lastKeyAt = now;
    std::string key = p.script[p.scriptPos++].key;
    startWaitIfNext(p, now);
    return key;
  }
  if (p.typed.empty()) return "";
  std::string key = std::move(p.typed.front());
  p.typed.pop_front();
  return key;
}

void Platform::drainKeys() { impl_->typed.clear(); }

bool Platform::scriptFinished() const { return impl_->scriptPos >= impl_->script.size(); }
