// The program's clock: the real clock or the virtual one of a scripted run, each shifted by the
// offset that setting the date or time leaves (the system clock is never touched).
//
// The virtual clock starts at the given local time and moves only by sleep() and the waits:
// reading it, polling or reading keys never moves it, so a run is the same on a slow and a fast
// machine. On the real clock the waits block on the ports' descriptors, the quit signal's pipe
// and the window's events until the next moment something is due, so an idle station sleeps.

#include <poll.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <ctime>
#include <limits>

#include "platform/platform_impl.h"

namespace {

// Keeps a wild request from overflowing the clock arithmetic (about 115 days).
constexpr double kLongestSleep = 1e7;

bool digitsAt(std::string_view text, size_t at, size_t count, int& value) {
  if (at + count > text.size()) return false;
  value = 0;
  for (size_t i = at; i < at + count; ++i) {
    if (text[i] < '0' || text[i] > '9') return false;
    value = value * 10 + (text[i] - '0');
  }
  return true;
}

int daysInMonth(int year, int month) {
  static const int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
  return month == 2 && leap ? 29 : days[month - 1];
}

// "YYYY-MM-DDTHH:MM[:SS]" (or a blank for the T) as epoch seconds of that local time. A date that
// is not in the calendar (31 February) is refused rather than carried into the next month.
bool parseIsoLocal(std::string_view text, double& epoch) {
  std::tm tm{};
  int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0;
  if (!digitsAt(text, 0, 4, year) || text.size() < 16 || text[4] != '-' || text[7] != '-') return false;
  if (text[10] != 'T' && text[10] != ' ' && text[10] != 't') return false;
  if (!digitsAt(text, 5, 2, month) || !digitsAt(text, 8, 2, day) || !digitsAt(text, 11, 2, hour)) return false;
  if (text[13] != ':' || !digitsAt(text, 14, 2, minute)) return false;
  if (text.size() > 16 && (text[16] != ':' || !digitsAt(text, 17, 2, second) || text.size() != 19)) return false;
  if (month < 1 || month > 12 || hour > 23 || minute > 59 || second > 59) return false;
  if (year < 1970 || day < 1 || day > daysInMonth(year, month)) return false;
  tm.tm_year = year - 1900;
  tm.tm_mon = month - 1;
  tm.tm_mday = day;
  tm.tm_hour = hour;
  tm.tm_min = minute;
  tm.tm_sec = second;
  tm.tm_isdst = -1;
  std::time_t t = std::mktime(&tm);
  if (t == static_cast<std::time_t>(-1)) return false;
  epoch = static_cast<double>(t);
  return true;
}

double realEpoch() {
  auto now = std::chrono::system_clock::now().time_since_epoch();
  return std::chrono::duration<double>(now).count();
}

// The local time of `epoch`, worked out again only when its minute changes. Where the local
// minutes begin with the clock's whole minutes (a zone whose offset from UTC is whole minutes),
// only the seconds move within one: the time of day jumps (midnight, a change to or from summer
// time) only on a whole minute.
const std::tm& localParts(Platform::Impl& p, double epoch) {
  std::time_t whole = static_cast<std::time_t>(std::floor(epoch));
  if (p.partsKnown && whole == p.partsSecond) return p.parts;
  auto minuteOf = [](std::time_t t) { return t >= 0 ? t / 60 : (t - 59) / 60; };
  bool aligned = p.partsKnown && p.parts.tm_sec == p.partsSecond - 60 * minuteOf(p.partsSecond);
  if (aligned && minuteOf(whole) == minuteOf(p.partsSecond)) {
    p.parts.tm_sec += static_cast<int>(whole - p.partsSecond);
  } else {
    localtime_r(&whole, &p.parts);
    p.partsKnown = true;
  }
  p.partsSecond = whole;
  return p.parts;
}

// `value` as `width` decimal digits (the lowest ones), zero-padded, at `to`.
void putDigits(char* to, int value, int width) {
  for (int i = width - 1; i >= 0; --i) {
    to[i] = static_cast<char>('0' + value % 10);
    value /= 10;
  }
}

// Moves the clock offset so that the program's local time reads `wanted`.
void shiftClockTo(Platform::Impl& p, std::tm wanted) {
  double now = clockEpoch(p);
  double fraction = now - std::floor(now);
  wanted.tm_isdst = -1;
  std::time_t t = std::mktime(&wanted);
  if (t == static_cast<std::time_t>(-1)) return;
  p.offset += static_cast<double>(t) + fraction - now;
}

// A wait on the real clock wakes no more than this after the moment it waits for.
constexpr double kLateness = 0.001;
// How far short of the earliest due moment the virtual clock stops running on unchecked.
constexpr double kJumpMargin = 0.001;

// Seconds of the virtual clock to the next whole minute of its local time, the earliest moment the
// time of day can jump (midnight, a change to or from summer time).
double secondsToNextMinute(const Platform::Impl& p) {
  double epoch = clockEpoch(p);
  return 60 - (epoch - 60 * std::floor(epoch / 60));
}

// Seconds until the window wants its next frame (infinity when it does not).
double presentDueIn(const Platform::Impl& p) {
  if (p.backend->isHeadless()) return std::numeric_limits<double>::infinity();
  auto now = p.backend->frameClock();
  auto due = p.nextFrameDue(now);
  if (due == std::chrono::steady_clock::time_point::max()) return std::numeric_limits<double>::infinity();
  return std::max(std::chrono::duration<double>(due - now).count(), 0.0);
}

// What ends a wait on the real clock besides its time, a quit signal and the window's events.
struct Wanted {
  double now = 0;     // the clock's elapsed seconds
  double runFor = 0;  // --run-for, 0 none
  bool keys = false;  // a key typed or scripted waiting, or a quit that the next key read takes
};

// Blocks on the real clock for at most `seconds` until a port has input, a quit signal arrives,
// the window has an event or its picture is due, --run-for's end comes, or for `wanted.keys` a
// typed key waits, the key script's next step comes or a quit is latched.
void blockUntilWanted(Platform::Impl& p, std::initializer_list<SerialPort*> ports, double seconds,
                      const Wanted& wanted) {
  std::vector<int> descriptors;
  if (quitPipeDescriptor() >= 0) descriptors.push_back(quitPipeDescriptor());
  for (SerialPort* port : ports) {
    if (!port) continue;
    PortWake wake = port->wake();
    if (wake.descriptor >= 0) descriptors.push_back(wake.descriptor);
    seconds = std::min(seconds, wake.within);
  }
  if (wanted.keys) {
    seconds = std::min(seconds, scriptStepDueIn(p, wanted.now));
    if (!p.typed.empty() || (p.quit && p.quitHolds == 0)) seconds = 0;
  }
  if (wanted.runFor > 0) seconds = std::min(seconds, wanted.runFor - wanted.now);
  seconds = std::min(seconds, presentDueIn(p));
  if (seconds > 0) p.backend->waitForEvents(descriptors, seconds);
}

}  // namespace

void Backend::waitForEvents(const std::vector<int>& descriptors, double seconds) {
  std::vector<pollfd> watched;
  for (int fd : descriptors) watched.push_back({fd, POLLIN, 0});
  int ms = static_cast<int>(std::ceil(std::min(seconds, kLongestSleep) * 1000));
  ::poll(watched.data(), watched.size(), ms);
}

double clockEpoch(const Platform::Impl& p) {
  if (p.virtualClock) return p.virtualStartEpoch + p.virtualElapsed + p.offset;
  return realEpoch() + p.offset;
}

bool Platform::validClockStart(std::string_view isoLocalTime) {
  double epoch = 0;
  return parseIsoLocal(isoLocalTime, epoch);
}

void Platform::startClock() {
  Impl& p = *impl_;
  if (!options_.clockStart) return;
  p.virtualClock = true;
  if (parseIsoLocal(*options_.clockStart, p.virtualStartEpoch)) return;
  std::fprintf(stderr, "tarn: bad --clock time \"%s\", the virtual clock starts now\n", options_.clockStart->c_str());
  p.virtualStartEpoch = std::floor(realEpoch());
}

double Platform::timer() {
  Impl& p = *impl_;
  double epoch = clockEpoch(p);
  // Read many times between two moves of the virtual clock.
  if (epoch == p.timerEpoch) return p.timerValue;
  const std::tm& tm = localParts(p, epoch);
  p.timerEpoch = epoch;
  p.timerValue = tm.tm_hour * 3600.0 + tm.tm_min * 60.0 + tm.tm_sec + (epoch - std::floor(epoch));
  return p.timerValue;
}

std::string Platform::dateText() {
  const std::tm& tm = localParts(*impl_, clockEpoch(*impl_));
  std::string text = "MM-DD-YYYY";
  putDigits(&text[0], tm.tm_mon + 1, 2);
  putDigits(&text[3], tm.tm_mday, 2);
  putDigits(&text[6], tm.tm_year + 1900, 4);
  return text;
}

std::string Platform::timeText() {
  const std::tm& tm = localParts(*impl_, clockEpoch(*impl_));
  std::string text = "HH:MM:SS";
  putDigits(&text[0], tm.tm_hour, 2);
  putDigits(&text[3], tm.tm_min, 2);
  putDigits(&text[6], tm.tm_sec, 2);
  return text;
}

void Platform::setDate(std::string_view date) {
  int month = 0, day = 0, year = 0;
  if (date.size() != 10 || !digitsAt(date, 0, 2, month) || !digitsAt(date, 3, 2, day) || !digitsAt(date, 6, 4, year))
    return;
  if (month < 1 || month > 12 || day < 1 || day > 31 || year < 1980) return;
  std::tm tm = localParts(*impl_, clockEpoch(*impl_));
  tm.tm_year = year - 1900;
  tm.tm_mon = month - 1;
  tm.tm_mday = day;
  shiftClockTo(*impl_, tm);
}

void Platform::setTime(std::string_view time) {
  int hour = 0, minute = 0, second = 0;
  if (time.size() < 5 || !digitsAt(time, 0, 2, hour) || time[2] != ':' || !digitsAt(time, 3, 2, minute)) return;
  if (time.size() >= 8 && (time[5] != ':' || !digitsAt(time, 6, 2, second))) return;
  if (hour > 23 || minute > 59 || second > 59) return;
  std::tm tm = localParts(*impl_, clockEpoch(*impl_));
  tm.tm_hour = hour;
  tm.tm_min = minute;
  tm.tm_sec = second;
  shiftClockTo(*impl_, tm);
}

void Platform::sleep(double seconds) {
  if (!(seconds > 0)) {
    poll();
    return;
  }
  seconds = std::min(seconds, kLongestSleep);
  if (impl_->virtualClock) {
    impl_->virtualElapsed += seconds;
    poll();
    return;
  }
  auto until = std::chrono::steady_clock::now() +
               std::chrono::duration_cast<std::chrono::steady_clock::duration>(std::chrono::duration<double>(seconds));
  for (;;) {
    poll();
    double left = std::chrono::duration<double>(until - std::chrono::steady_clock::now()).count();
    if (left <= 0) return;
    // Woken by a quit signal or the window's events; the sleep itself goes on to its end.
    blockUntilWanted(*impl_, {}, left, {elapsed(), options_.runFor, false});
  }
}

void Platform::waitForInput(double step, double longest, std::initializer_list<SerialPort*> ports, bool keys) {
  if (impl_->virtualClock) {
    sleep(step);
    return;
  }
  blockUntilWanted(*impl_, ports, std::min(std::max(longest, 0.0), kLongestSleep), {elapsed(), options_.runFor, keys});
  poll();
}

void Platform::idle(double step, std::initializer_list<SerialPort*> ports, const std::function<double()>& dueIn) {
  if (impl_->virtualClock) {
    sleep(step);
    return;
  }
  double due = dueIn();
  // A pass that may have work waits no longer than the step it always waited; a time of day that
  // may jump (midnight) is looked at when it does.
  double longest = due > 0 ? std::min(due, secondsToNextMinute(*impl_)) + kLateness : step;
  blockUntilWanted(*impl_, ports, std::min(longest, kLongestSleep), {elapsed(), options_.runFor, true});
  poll();
}

namespace {

// The power of two at or below a finite `x` of 1 or more, from its exponent bits.
double binadeOf(double x) { return std::bit_cast<double>(std::bit_cast<uint64_t>(x) & 0x7ff0000000000000ULL); }

// The place of the lowest set bit of a positive finite `x`, as a power of two's exponent.
int lowestBitOf(double x) {
  uint64_t bits = std::bit_cast<uint64_t>(x);
  int biased = static_cast<int>(bits >> 52);
  uint64_t mantissa = bits & 0xfffffffffffffULL;
  if (biased != 0) mantissa |= 1ULL << 52;
  return std::max(biased, 1) - 1075 + std::countr_zero(mantissa);
}

// Where steps of `step` from `elapsed` (a second or more) get to at once, as far as they stay in
// its binary order of magnitude and end short of `limit` after `now`; `elapsed` itself when that
// is not a few steps. In there every sum is rounded to the same grid, so each step adds the same
// amount, unless the step falls exactly half-way between two points of the grid (then nothing is
// jumped).
double jumpAlong(double elapsed, double step, double now, double limit) {
  if (!(elapsed >= 1) || !(step > 0) || !std::isfinite(elapsed) || !std::isfinite(limit + now)) return elapsed;
  double low = binadeOf(elapsed), top = 2 * low;
  int unitExponent = static_cast<int>(std::bit_cast<uint64_t>(low) >> 52) - 1023 - 52;
  double next = elapsed + step;
  double added = next - elapsed;  // exact: both are on the grid
  if (!(next < top) || !(added > 0) || lowestBitOf(step) == unitExponent - 1) return elapsed;
  double steps = std::min(std::floor((top - elapsed) / added), std::floor((limit + now - elapsed) / added)) - 2;
  if (!(steps >= 1)) return elapsed;
  double reached = elapsed + steps * added;  // exact: a point of the grid below `top`
  // The last step's check, and so (the checks grow with the clock) every one before it, holds.
  return reached < top && reached - now < limit ? reached : elapsed;
}

}  // namespace

double stepsShortOf(double elapsed, double step, double now, double limit) {
  for (;;) {
    elapsed = jumpAlong(elapsed, step, now, limit);
    // Then one by one, until the limit or the next order of magnitude (where a jump starts again).
    double top = elapsed >= 1 && std::isfinite(elapsed) ? 2 * binadeOf(elapsed) : 1;
    bool crossed = false;
    while (!crossed && elapsed + step - now < limit) {
      elapsed += step;
      crossed = elapsed >= top;
    }
    if (!crossed) return elapsed;
  }
}

void Platform::skipIdleSteps(double step, std::initializer_list<SerialPort*> ports,
                             const std::function<double()>& dueIn) {
  Impl& p = *impl_;
  if (!p.virtualClock) return;
  // Whether input comes only as the program's clock moves, learnt from the ports' first answer:
  // when it does not, the steps are taken one by one and the ports are not asked again.
  bool programClockOnly = true;
  for (;;) {
    double now = p.virtualElapsed;
    if (!p.typed.empty() || p.quit || scriptStepDue(p, now)) return;
    double due = dueIn();
    if (due <= 0) return;
    if (programClockOnly) {
      double limit = std::min({due, scriptStepDueIn(p, now), secondsToNextMinute(p)});
      for (SerialPort* port : ports) {
        if (!port) continue;
        PortWake wake = port->wake();
        programClockOnly = programClockOnly && wake.programClock;
        limit = std::min(limit, wake.within);
      }
      if (options_.runFor > 0) limit = std::min(limit, options_.runFor - now);
      // Short of the earliest moment anything can be due, the passes in between would find
      // nothing: only their steps are taken. The last steps up to it are taken with their checks.
      limit -= kJumpMargin;
      if (programClockOnly) p.virtualElapsed = stepsShortOf(p.virtualElapsed, step, now, limit);
    }
    sleep(step);
  }
}

bool Platform::virtualClock() const { return impl_->virtualClock; }

double Platform::elapsed() {
  if (impl_->virtualClock) return impl_->virtualElapsed;
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - impl_->realStart).count();
}
