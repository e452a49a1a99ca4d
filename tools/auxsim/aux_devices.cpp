// The simulated weather station and DF units.

#include "auxsim/aux_devices.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

// Turns elapsed clock time into device output. waiting, read and secondsToNextOutput each begin
// with catchUp, which calls the device's produce once for each period due and appends the bytes to
// one shared buffer. The two devices supply produce: one formats a weather line, the other a
// bearing.
int PacedDevice::waiting() {
  catchUp();
  return static_cast<int>(output_.size());
}

std::string PacedDevice::read(int maxBytes) {
  catchUp();
  size_t n = std::min(output_.size(), static_cast<size_t>(std::max(maxBytes, 0)));
  std::string out = output_.substr(0, n);
  output_.erase(0, n);
  return out;
}

double PacedDevice::secondsToNextOutput() {
  double now = catchUp();
  return next_ - now;
}

double PacedDevice::catchUp() {
  double now = clock_();
  // next_ starts at -1, so the first call sets the first output one period ahead. With a period of
  // 2 and next_ at 86400, a clock reading of 1 is below 86396 and moves next_ to 3.
  if (next_ < 0 || now < next_ - 2 * period_) next_ = now + period_;
  // After a long pause only the newest bytes matter: the buffer keeps no more than its size.
  if (now - next_ > period_ * 10000) next_ = now - period_ * 10000;
  while (now >= next_) {
    std::string bytes = produce();
    produced_ += bytes.size();
    output_ += bytes;
    if (output_.size() > kDeviceBuffer) output_.erase(0, output_.size() - kDeviceBuffer);
    next_ += period_;
  }
  return now;
}

std::string WeatherStationSimulator::stationLine(const WeatherConditions& c) {
  int speed = std::clamp(c.windMph, 0, 255);
  if (c.kphWind) speed = std::clamp(static_cast<int>(std::lround(c.windMph * 1.6)), 0, 255);
  int temperature = std::clamp(c.temperatureF + 56, 0, 255);
  int rain = std::clamp(c.rainCounter, 0, 65535);
  char line[32];
  // Temperature is sent offset by 56 so that it fits an unsigned byte: the default conditions give
  // !!8057400000000, where 74 is hex for 60 + 56.
  std::snprintf(line, sizeof line, "!%c%X%02X%02X0000%04X", c.kphWind ? '#' : '!', c.direction & 15, speed, temperature,
                rain);
  return line;
}

void WeatherStationSimulator::vary() {
  std::uniform_int_distribution<int> step(-1, 1);
  WeatherConditions& c = conditions_;
  c.direction = (c.direction + step(random_) + 16) % 16;
  c.windMph = std::clamp(c.windMph + step(random_), 0, 60);
  if (std::uniform_int_distribution<int>(0, 9)(random_) == 0) c.temperatureF += step(random_);
  if (std::uniform_int_distribution<int>(0, 19)(random_) == 0) c.rainCounter = (c.rainCounter + 1) % 65536;
}

std::string WeatherStationSimulator::produce() {
  if (varying_) vary();
  return stationLine(conditions_) + "\r\n";
}

char DfUnitSimulator::ridgeCharacter(double degrees) {
  // 350 / 22.5 rounds to 16, which the remainder folds back to 0, north.
  long sector = std::lround(degrees / 22.5) % 16;
  if (sector < 0) sector += 16;
  return static_cast<char>('@' + sector);
}

std::string DfUnitSimulator::produce() {
  double bearing = bearing_;
  if (spread_ > 0) bearing += std::uniform_real_distribution<double>(-spread_, spread_)(random_);
  bearing = std::fmod(bearing + 720, 360);
  if (kind_ == Ridge) return std::string(1, ridgeCharacter(bearing));
  long degrees = std::lround(bearing);
  // North goes out as 360, so a line does not read 0.
  if (degrees == 0) degrees = 360;
  return std::to_string(degrees) + "\r\n";
}
