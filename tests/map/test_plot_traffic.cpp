// Real received traffic decoded into the position list and plotted: every record the decoder
// writes is drawn without fault, and the stations on the screen carry their labels.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "../support/test_station.h"
#include "core/text.h"
#include "decode/decoder.h"
#include "map/plotting.h"
#include "stations/list_maintenance.h"
#include "stations/position_text.h"

TEST(PlotTraffic, EveryDecodedStationOfARealCaptureIsPlotted) {
  std::string path = std::string(TARN_SHARED_DATA) + "/real-traffic-2005.txt";
  if (!std::filesystem::exists(path)) GTEST_SKIP() << "no shared traffic capture";
  TestStation t;
  Station& st = t.st;
  std::ifstream in(path);
  for (std::string line; std::getline(in, line);) {
    if (line.empty() || line[0] == '#') continue;
    st.decode.commitNow = false;
    DoRcvPkt(st, rtrim(line));
    if (st.lists.currentStation >= 0 && st.decode.commitNow) {
      st.loop.reportLine = st.decode.decodedRecord;
      stationRefresh(st);
    }
  }
  ASSERT_GE(st.lists.positionCount, 20);
  MapView& v = st.map.view;
  v.centreLat = 34.0f;
  v.centreLon = 118.0f;
  v.scale = 128;
  updateViewFactors(st);
  st.screen.screenCode = ScreenCode::MAP;
  st.settings.fadeToGray = false;
  plotAllStations(st);
  EXPECT_EQ(st.errors.traceText, "Finished DrwUnit");

  int onScreen = 0, labelled = 0;
  std::string shadow;
  for (int r = 1; r <= 25; ++r) shadow += t.row(r);
  for (int i = 1; i <= st.lists.positionCount; ++i) {
    const std::string& rec = st.lists.positionList[i];
    Degrees d = positionToDegrees(rec);
    ScreenPoint p = project(st, d.latitude, d.longitude);
    if (!(p.x > 40 && p.x < 560 && p.y > 30 && p.y < 300)) continue;
    ++onScreen;
    labelled += shadow.find(rtrim(field(rec, positionField::callsign))) != std::string::npos;
  }
  ASSERT_GE(onScreen, 10);
  // Labels of crowded stations overwrite one another; most still read.
  EXPECT_GE(labelled * 2, onScreen) << labelled << " of " << onScreen;
}
