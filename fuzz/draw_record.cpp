// Any bytes as a position record drawn on the map: the symbol, course, speed, PHG, DF and altitude
// columns may hold anything. DrwUnit must draw something sensible or nothing, and return.
// The first two bytes pick the view and the plotting switches; the rest is the record, laid over a
// valid position so that most inputs reach the drawing.

#include <cmath>
#include <cstdint>
#include <string>

#include "../tests/support/test_station.h"
#include "core/station_state.h"
#include "core/text.h"
#include "map/plotting.h"
#include "map/projection.h"

namespace {

// The map screen of a station of its own (VGA, 25 rows, the map geometry set).
struct Screen {
  TestStation station;
  Station& st = station.st;
  Screen() {
    st.time.clockStamp = "201432";
    st.screen.screenCode = ScreenCode::MAP;
  }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static Screen screen;
  Station& st = screen.st;
  uint8_t view = size > 0 ? data[0] : 0;
  uint8_t switches = size > 1 ? data[1] : 0;
  MapView& v = st.map.view;
  v.scale = std::exp2(static_cast<float>(view % 19) - 5);
  v.centreLat = 38.5f;
  v.centreLon = 76.5f;
  v.perspective = view & 0x80;
  updateViewFactors(st);
  st.settings.deadReckoning = switches & 1;
  st.settings.fadeToGray = switches & 2;
  st.ui.phgCircles = switches & 4;
  st.df.circlePlot = (switches & 8) ? 2 + ((switches >> 4) & 1) : 0;
  st.ui.showJustText = (switches & 32) ? "DoM" : "";
  st.keyboard.currentKey = (switches & 64) ? "*" : "";

  std::string body(reinterpret_cast<const char*>(data) + (size > 2 ? 2 : size), size > 2 ? size - 2 : 0);
  // Either the bytes alone, or laid from column 44 over a record with a valid position.
  std::string record = "N0CALL    201430 @201430/3830.00N/07630.00W";
  record += body;
  for (int mode = 0; mode <= 2; ++mode) {
    DrwUnit(st, static_cast<float>(mode == 1), record, mode == 2 ? -1.0f : 0.0f, st.ui.showJustText,
            static_cast<float>(switches % 10), mode);
    DrwUnit(st, 0, body, 0, "", 0, mode);
  }
  return 0;
}
