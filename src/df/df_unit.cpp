// Reading the DF unit on the auxiliary port. The bearings of one period are averaged as unit
// vectors, so readings either side of north do not average to south; the length of the mean
// vector is the quality. The sums are kept in single precision, in which a steady south bearing
// comes out as 180 rather than a hair below it.

#include <algorithm>
#include <cmath>

#include "core/screen.h"
#include "core/station_state.h"
#include "core/text.h"
#include "df/direction_finding.h"
#include "tnc/ports.h"
#include "weather/weather_report.h"

namespace {

constexpr int kBacklogLimit = 254;
constexpr int kDopplerItem = 6;        // a bearing is read while this many characters wait
constexpr int kDopplerItemLength = 8;  // longer items are not bearings
constexpr double kReadSeconds = 3.0;   // a unit that floods the port cannot hold the program
constexpr float kNorth = 1.570681f;
constexpr float kSixteenth = 0.3926702f;

struct Bearings {
  float sine = 0;
  float cosine = 0;
  int hits = 0;
  void add(float theta) {
    sine += std::sin(theta);
    cosine += std::cos(theta);
    ++hits;
  }
};

// The RIDGE unit: each character is one reading, "@".."O" and "`".."o" the sixteen points.
void readRidge(Station& st, Bearings& b) {
  std::string bytes = auxRead(st, auxWaiting(st));
  for (unsigned char c : bytes) {
    if (c >= 64 && c <= 79) b.add(kNorth - static_cast<float>(c - 64) * kSixteenth);
    if (c >= 96 && c <= 111) b.add(kNorth - static_cast<float>(112 - c) * kSixteenth);
  }
}

// The next item of the Doppler set's output, up to a comma or a line end.
std::string dopplerItem(Station& st) {
  std::string item;
  while (auxWaiting(st) > 0) {
    std::string c = auxRead(st, 1);
    if (c == "," || c == "\r" || c == "\n") break;
    if (item.size() <= kDopplerItemLength) item += c;
  }
  return item;
}

void readDoppler(Station& st, Bearings& b) {
  double start = st.platform.timer();
  while (auxWaiting(st) >= kDopplerItem && std::fabs(st.platform.timer() - start) < kReadSeconds) {
    std::string item = trim(dopplerItem(st));
    double value = 0;
    if (item.size() > kDopplerItemLength || !plainNumber(item, value) || value < 0 || value >= 361) continue;
    b.add(kNorth - static_cast<float>(value) / 57.3f);
  }
}

int hitRate(const Station& st, int hits) {
  float poll = st.ports.auxPollInterval > 0 ? st.ports.auxPollInterval : 1;
  float perPoll = st.df.dopplerDf ? static_cast<float>(hits) * 4 / poll : static_cast<float>(hits) / poll;
  return std::min(static_cast<int>(perPoll), 8);
}

int meanBearing(const Station& st, const Bearings& b, const std::string& own) {
  float angle = 0;
  if (b.cosine != 0) {
    angle = std::atan(b.sine / b.cosine);
  } else if (b.sine != 0) {
    angle = b.sine > 0 ? 1.5707964f : -1.5707964f;
  }
  float degrees = (b.cosine > 0 ? 90.0f : 270.0f) - angle * 57.3f;
  int bearing = static_cast<int>(degrees);
  if (st.ports.gpsOnAux) {
    bearing += static_cast<int>(val(field(own, positionField::course)));
  }
  // A course field that holds no course cannot take the bearing out of the compass.
  if (bearing > 360) bearing %= 360;
  if (bearing < 0) bearing = bearing % 360 + 360;
  return bearing == 0 ? 1 : bearing;
}

// Identical readings give the full 8, whatever the rounding of the sums.
int quality(const Bearings& b) {
  float hits = static_cast<float>(b.hits);
  float q = (b.sine * b.sine + b.cosine * b.cosine) / (hits * hits) * 8 + 1e-4f;
  return std::clamp(static_cast<int>(q), 0, 8);
}

}  // namespace

void readDfUnit(Station& st, std::string& reportLine, double elapsed) {
  reportLine = st.lists.positionList[0];
  double start = st.platform.timer();
  while (auxWaiting(st) >= kBacklogLimit && std::fabs(st.platform.timer() - start) < kReadSeconds) auxRead(st, 80);
  if (auxWaiting(st) < 8) waitPlain(st, 1);
  Bearings b;
  if (st.df.dopplerDf) {
    readDoppler(st, b);
  } else {
    readRidge(st, b);
  }
  if (b.hits == 0) return;
  std::string result = zeroPad(meanBearing(st, b, reportLine), 3) + "/" + std::to_string(hitRate(st, b.hits)) + "0" +
                       std::to_string(quality(b));
  setFlag(reportLine, positionField::symbol, symbolDirectionFinder);
  setField(reportLine, positionField::comment, "/" + result + (st.df.dopplerDf ? "/DSInc DF" : "/RIDGE DF"));
  showReadoutField(st, " DF Bearing/Hits-Quality = " + result, kLightMagenta);
  if (elapsed > st.transmit.gpsPositPeriod) st.transmit.nextPositTime = st.platform.timer() - 1;
}
