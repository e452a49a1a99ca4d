// Platform construction, the backend choice, waiting (poll) and the end of the program, the
// speaker and the random numbers.

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>

#include "platform/platform_impl.h"

namespace {

// Set by SIGINT, SIGTERM and SIGHUP (a service manager stopping the station, a closed terminal);
// the next poll latches it as a quit request. The handler also writes a byte to a pipe, so that
// a wait blocked on its descriptors ends at once.
volatile std::sig_atomic_t quitSignal = 0;
int quitPipe[2] = {-1, -1};

void onQuitSignal(int) {
  quitSignal = 1;
  if (quitPipe[1] < 0) return;
  int saved = errno;
  ssize_t ignored = write(quitPipe[1], "q", 1);
  (void)ignored;
  errno = saved;
}

void installSignalHandlers() {
  if (quitPipe[0] < 0 && pipe2(quitPipe, O_NONBLOCK | O_CLOEXEC) != 0) quitPipe[0] = quitPipe[1] = -1;
  struct sigaction action;
  std::memset(&action, 0, sizeof action);
  action.sa_handler = onQuitSignal;
  sigemptyset(&action.sa_mask);
  sigaction(SIGINT, &action, nullptr);
  sigaction(SIGTERM, &action, nullptr);
  sigaction(SIGHUP, &action, nullptr);
}

std::unique_ptr<Backend> chooseBackend(const PlatformOptions& options) {
  if (options.backend) return options.backend();
  const char* display = std::getenv("DISPLAY");
  const char* wayland = std::getenv("WAYLAND_DISPLAY");
  bool haveDisplay = (display && *display) || (wayland && *wayland);
  if (options.headless || !haveDisplay) return makeHeadlessBackend();
  std::string error;
  auto window = makeSdlBackend(error);
  if (window) return window;
  std::fprintf(stderr, "tarn: no window (%s), running headless\n", error.c_str());
  return makeHeadlessBackend();
}

// One line of the sound log. A tone starts when the ones queued before it have ended.
void logTone(Platform::Impl& p, const Tone& tone) {
  double now = clockEpoch(p);
  double start = std::max(now, p.soundFreeAt);
  double seconds = tone.ticks > 0 ? tone.ticks / 18.2 : 0;
  p.soundFreeAt = tone.ticks > 0 ? start + seconds : now;
  if (!p.soundLog) return;
  double whole = std::floor(start);
  int millis = static_cast<int>(std::lround((start - whole) * 1000));
  if (millis == 1000) {
    whole += 1;
    millis = 0;
  }
  std::time_t t = static_cast<std::time_t>(whole);
  std::tm tm{};
  localtime_r(&t, &tm);
  char stamp[32];
  std::strftime(stamp, sizeof stamp, "%Y-%m-%d %H:%M:%S", &tm);
  std::fprintf(p.soundLog, "%s.%03d %g %.4f\n", stamp, millis, tone.frequency, seconds);
  std::fflush(p.soundLog);
}

}  // namespace

int quitPipeDescriptor() { return quitPipe[0]; }

void drainQuitPipe() {
  char bytes[64];
  while (quitPipe[0] >= 0 && read(quitPipe[0], bytes, sizeof bytes) > 0) {
  }
}

Platform::Platform(PlatformOptions options) : options_(std::move(options)), impl_(std::make_unique<Impl>()) {
  impl_->backend = chooseBackend(options_);
  impl_->realStart = std::chrono::steady_clock::now();
  startClock();
  if (!parseKeyScript(options_.keys, impl_->script, scriptError_)) {
    std::fprintf(stderr, "tarn: key script not used: %s\n", scriptError_.c_str());
    impl_->script.clear();
  }
  startWaitIfNext(*impl_, 0);
  installSignalHandlers();
  for (auto& page : impl_->pages) page.assign(impl_->width * impl_->height, 0);
  impl_->resetPalette();
  impl_->resetText();
  if (!options_.soundLog.empty()) {
    impl_->soundLog = std::fopen(options_.soundLog.c_str(), "a");
    if (!impl_->soundLog) std::fprintf(stderr, "tarn: cannot write the sound log %s\n", options_.soundLog.c_str());
  }
}

Platform::~Platform() {
  if (impl_->soundLog) std::fclose(impl_->soundLog);
}

bool Platform::headless() const { return impl_->backend->isHeadless(); }

const std::string& Platform::keyScriptError() const { return scriptError_; }

void Platform::poll() {
  Impl& p = *impl_;
  if (quitSignal) {
    quitSignal = 0;
    drainQuitPipe();
    p.quit = true;
  }
  std::vector<std::string> keys;
  p.backend->pumpEvents(keys);
  for (auto& key : keys) {
    // A PC's keyboard buffer is small; a flood of keys while the program is busy is dropped.
    if (p.typed.size() < kTypeAhead) p.typed.push_back(std::move(key));
  }
  if (p.backend->quitRequested()) p.quit = true;
  p.present(false);
  if (options_.runFor > 0 && elapsed() >= options_.runFor) throw EndProgram{0};
}

void Platform::requestQuit() { impl_->quit = true; }

bool Platform::quitRequested() const { return impl_->quit; }

void Platform::endIfQuitRequested() {
  if (impl_->quit && impl_->quitHolds == 0) throw EndProgram{0};
}

void Platform::holdQuit() { ++impl_->quitHolds; }

void Platform::releaseQuit() {
  if (impl_->quitHolds > 0) --impl_->quitHolds;
}

void Platform::sound(double frequency, double ticks) {
  Tone tone{frequency, ticks};
  std::deque<Tone>& tones = impl_->tones;
  if (tones.size() >= kToneRecord) tones.pop_front();
  tones.push_back(tone);
  impl_->backend->playTone(tone);
  logTone(*impl_, tone);
}

const std::deque<Tone>& Platform::tonesPlayed() const { return impl_->tones; }

void Platform::logEvent(std::string_view text) {
  std::time_t whole = static_cast<std::time_t>(std::floor(clockEpoch(*impl_)));
  std::tm tm{};
  localtime_r(&whole, &tm);
  char stamp[32];
  std::strftime(stamp, sizeof stamp, "%Y-%m-%d %H:%M:%S", &tm);
  std::string line = std::string(stamp) + " " + std::string(text);
  std::fprintf(stderr, "tarn: %s\n", line.c_str());
  std::fflush(stderr);
  std::deque<std::string>& events = impl_->events;
  if (events.size() >= kEventRecord) events.pop_front();
  events.push_back(std::move(line));
}

const std::deque<std::string>& Platform::recentEvents() const { return impl_->events; }

void Platform::randomize(double seed) {
  uint64_t bits = 0;
  static_assert(sizeof bits == sizeof seed);
  std::memcpy(&bits, &seed, sizeof bits);
  // Seeding the generator costs more than the few numbers drawn between two seeds: it is seeded
  // when the next number is drawn.
  impl_->pendingSeed = bits;
}

double Platform::rnd() {
  // 53 random bits make a double in [0, 1) with every value equally likely.
  if (impl_->pendingSeed) {
    impl_->random.seed(*impl_->pendingSeed);
    impl_->pendingSeed.reset();
  }
  return static_cast<double>(impl_->random() >> 11) * (1.0 / 9007199254740992.0);
}
