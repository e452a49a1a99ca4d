#pragma once
// Simulated devices for the station's auxiliary port: a weather station that prints its 15-character
// data line every two seconds, and a direction-finding unit of either kind (the RIDGE design, one
// character per bearing reading; the Doppler set, one bearing in degrees per line). The station's
// tests read them through a port on the virtual clock, and tarn-wxsim and tarn-dfsim put them on a
// pseudo-terminal or a TCP port so that the station can be tried without the hardware.
//
// Time comes only from the clock function given at construction (seconds); the devices have no
// thread: every call first brings them up to the clock. A clock that goes back (midnight on a
// seconds-since-midnight clock) restarts the pacing from there.
//
// Invariants: at most kDeviceBuffer bytes wait unread (older ones are lost, as a full serial buffer
// loses them); what the station writes to a device is ignored.

#include <functional>
#include <random>
#include <string>

constexpr size_t kDeviceBuffer = 4096;

// Bytes produced on a clock, waiting for a reader.
class PacedDevice {
 public:
  using Clock = std::function<double()>;
  PacedDevice(Clock clock, double period) : clock_(std::move(clock)), period_(period) {}
  virtual ~PacedDevice() = default;
  int waiting();
  std::string read(int maxBytes);
  // Clock seconds until the device next produces bytes, and how many it has produced so far.
  double secondsToNextOutput();
  unsigned long produced() const { return produced_; }
  double period() const { return period_; }
  void setPeriod(double seconds) { period_ = seconds > 0.01 ? seconds : 0.01; }

 protected:
  // The bytes of one period.
  virtual std::string produce() = 0;

 private:
  // Produces what is due by the clock; returns the clock's reading.
  double catchUp();
  Clock clock_;
  double period_;
  double next_ = -1;
  std::string output_;
  unsigned long produced_ = 0;
};

// What the weather station measures.
struct WeatherConditions {
  int direction = 8;      // sixteenths of the compass, 0-15 (0 north, 8 south)
  int windMph = 5;        // 0-255
  int temperatureF = 60;  // -56 to 199
  int rainCounter = 0;    // 0-65535, counts of the rain gauge
  bool kphWind = false;   // the station's "#" form: the speed byte is in km/h
};

class WeatherStationSimulator : public PacedDevice {
 public:
  explicit WeatherStationSimulator(Clock clock, double period = 2.0) : PacedDevice(std::move(clock), period) {}
  WeatherConditions& conditions() { return conditions_; }
  // Each line moves the weather a little (wind, temperature, now and then a rain count).
  void setVarying(bool on, unsigned seed = 1) {
    varying_ = on;
    random_.seed(seed);
  }
  // The 15-character line the station prints for `c` (without its line end).
  static std::string stationLine(const WeatherConditions& c);

 protected:
  std::string produce() override;

 private:
  void vary();
  WeatherConditions conditions_;
  bool varying_ = false;
  std::mt19937 random_;
};

class DfUnitSimulator : public PacedDevice {
 public:
  enum Kind { Ridge, Doppler };
  // `readingsPerSecond` bearings a second, each `bearing` degrees true give or take `spread`.
  DfUnitSimulator(Clock clock, Kind kind, double readingsPerSecond = 1.0)
      : PacedDevice(std::move(clock), 1.0 / readingsPerSecond), kind_(kind) {}
  void setBearing(double degrees, double spread = 0) {
    bearing_ = degrees;
    spread_ = spread;
  }
  Kind kind() const { return kind_; }
  // The RIDGE unit's character for a bearing: "@" + the sixteenth of the compass (north "@").
  static char ridgeCharacter(double degrees);

 protected:
  std::string produce() override;

 private:
  Kind kind_;
  double bearing_ = 0;
  double spread_ = 0;
  std::mt19937 random_{7};
};
