// The program's clock: the real clock or the virtual one of a scripted run, each shifted by the
// offset that setting the date or time leaves (the system clock is never touched).
//
// The virtual clock starts at the given local time and moves only by sleep(): reading it, polling
// or reading keys never moves it, so a run is the same on a slow and a fast machine.

#include <cmath>
#include <cstdio>
#include <ctime>
#include <thread>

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

std::tm localParts(double epoch) {
  std::time_t whole = static_cast<std::time_t>(std::floor(epoch));
  std::tm tm{};
  localtime_r(&whole, &tm);
  return tm;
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

}  // namespace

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
  double epoch = clockEpoch(*impl_);
  std::tm tm = localParts(epoch);
  return tm.tm_hour * 3600.0 + tm.tm_min * 60.0 + tm.tm_sec + (epoch - std::floor(epoch));
}

std::string Platform::dateText() {
  std::tm tm = localParts(clockEpoch(*impl_));
  char text[48];
  std::snprintf(text, sizeof text, "%02d-%02d-%04d", (tm.tm_mon + 1) % 100, tm.tm_mday % 100,
                (tm.tm_year + 1900) % 10000);
  return text;
}

std::string Platform::timeText() {
  std::tm tm = localParts(clockEpoch(*impl_));
  char text[48];
  std::snprintf(text, sizeof text, "%02d:%02d:%02d", tm.tm_hour % 100, tm.tm_min % 100, tm.tm_sec % 100);
  return text;
}

void Platform::setDate(std::string_view date) {
  int month = 0, day = 0, year = 0;
  if (date.size() != 10 || !digitsAt(date, 0, 2, month) || !digitsAt(date, 3, 2, day) || !digitsAt(date, 6, 4, year))
    return;
  if (month < 1 || month > 12 || day < 1 || day > 31 || year < 1980) return;
  std::tm tm = localParts(clockEpoch(*impl_));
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
  std::tm tm = localParts(clockEpoch(*impl_));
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
    auto now = std::chrono::steady_clock::now();
    if (now >= until) return;
    // Short slices keep the window alive and the end of the program prompt.
    std::chrono::steady_clock::duration slice = std::chrono::milliseconds(10);
    if (until - now < slice) slice = until - now;
    std::this_thread::sleep_for(slice);
  }
}

bool Platform::virtualClock() const { return impl_->virtualClock; }

double Platform::elapsed() {
  if (impl_->virtualClock) return impl_->virtualElapsed;
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - impl_->realStart).count();
}
