// Queries: the area or general "?TARN?" and the directed query bring the own reports forward with a
// delay that grows with the band's rate factor; "?WX?" makes a weather station report soon. The
// operator's own query is composed here and sent by the transmit side.
#include "decode/queries.h"

#include <algorithm>
#include <cmath>

#include "core/screen.h"
#include "core/station_state.h"
#include "core/text.h"
#include "decode/receive.h"
#include "stations/position_text.h"

namespace {

// Miles per degree of latitude, as the query radius is read.
constexpr float milesPerDegree = 70;

bool inQueryArea(const Station& st, float refLat, float refLon, float queryLat, float queryLon, float radius) {
  float cosLat = std::fabs(st.map.view.cosCentreLat);
  if (cosLat < 1e-6f) cosLat = 1e-6f;
  return std::fabs(refLat - queryLat) < radius / milesPerDegree &&
         std::fabs(refLon - queryLon) < radius / (milesPerDegree * cosLat);
}

// The own position report first, the beacon after it, then own objects and queued messages.
void bringReportsForward(Station& st, bool spread) {
  int f = st.loop.hfRateFactor < 1 ? 1 : st.loop.hfRateFactor;
  double now = st.platform.timer();
  double d = 4.0 * f;
  if (spread) d += std::floor(st.platform.rnd() * 60 * f);
  st.transmit.nextPositTime = now + d - 4;
  st.transmit.nextBeaconTime = now + d + 4;
  double later = now + d + 8;
  StationTables& t = st.lists;
  int positions = std::min(t.positionCount, objectScheduleRows - 1);
  for (int i = 1; i <= positions; ++i) {
    if (t.objectNextTime[i] > later) t.objectNextTime[i] = static_cast<float>(later + i);
  }
  int outgoing = std::min(t.outgoingCount, outgoingRows - 1);
  for (int i = 1; i <= outgoing; ++i) {
    if (t.outgoingNextTime[i] > later) t.outgoingNextTime[i] = static_cast<float>(later + i * 2 * f);
  }
}

}  // namespace

void answerQuery(Station& st, bool spread, bool directed) {
  DecodeState& d = st.decode;
  frameViewLine(st, kRed);
  float radius = 8192;
  float queryLat = 0;
  float queryLon = 0;
  float refLat = st.map.view.centreLat;
  float refLon = st.map.view.centreLon;
  // A directed query is a message whose text is the query: it names no area.
  if (!directed && d.lineLength > d.infoStart + 19) {
    Degrees own = positionToDegrees(st.lists.positionList[0]);
    refLat = own.latitude;
    refLon = own.longitude;
    std::string info = mid(d.line, d.infoStart + 1);
    queryLat = static_cast<float>(val(mid(info, 7, 6)));
    queryLon = -static_cast<float>(val(mid(info, 14, 7)));
    radius = static_cast<float>(val(mid(info, 22, 4)));
    int f = st.loop.hfRateFactor < 1 ? 1 : st.loop.hfRateFactor;
    if (std::pow(8.0, f) > radius) spread = false;
  }
  if (!inQueryArea(st, refLat, refLon, queryLat, queryLon, radius)) return;
  bringReportsForward(st, spread);
}

void answerWeatherQuery(Station& st) {
  if (flag(st.lists.positionList[0], positionField::symbol) != symbolWeather) return;
  st.transmit.nextPositTime = st.platform.timer() + st.platform.rnd() * 30;
}

void composeQuery(Station& st) {
  float radius = st.identity.hfBand ? 4096 : 64;
  clearPromptLine(st);
  std::string prompt = "Enter Query radius in miles (" + numberText(radius) + ") or Callsign";
  std::string answer = trim(withoutControls(lineInput(st, prompt, 9)));
  double value = val(answer);
  // A callsign reads as 0, a radius of n digits as at least 10n - 10 (so "25" and "100" are radii).
  bool isRadius = answer.empty() || value >= 10.0 * static_cast<double>(answer.size()) - 10;
  if (isRadius) {
    if (!answer.empty()) radius = static_cast<float>(value);
    const MapView& v = st.map.view;
    // The fields are held to their widths, so a short number (39.5) does not shift those after it.
    std::string latitude = padTo(left(numberText(v.cursorLat), 6), 6);
    std::string longitude = padTo(numberText(-v.cursorLon) + "  ", 7);
    st.decode.queryText = "?TARN?" + latitude + "," + longitude + "," + numberText(radius);
  } else {
    st.decode.queryText = upper(padTo(answer, 9)) + ":?TARN?";
  }
  st.transmit.queryRepeats = 2;
}
