// Zoom steps and their limits on real map lists, presets, the home view and fitting the view.

#include <gtest/gtest.h>

#include "core/text.h"
#include "map/redraw.h"
#include "map/zoom.h"
#include "map_fixture.h"

TEST(Zoom, FineMapsGoBelowAnEighthButNeverBelowAThirtySecond) {
  MapFixture f;
  f.useTestMaps(38.9f, 77.0f, 0.125f);
  // How far the scale may fall depends on the map that is loaded, so a map is chosen before the
  // first zoom.
  chooseMap(f.st);
  EXPECT_EQ(rtrim(f.st.map.slots[f.st.map.currentSlot].loadedName), "FINE.MAP");
  // Halving 0.125 gives 0.0625, then 0.03125. The third step would be 0.015625 and is held at the
  // limit, hence the repeated value.
  for (float expected : {0.0625f, 0.03125f, 0.03125f}) {
    zoom(f.st, 0.5f);
    EXPECT_EQ(f.st.map.view.scale, expected);
  }
}

TEST(Zoom, CoarseMapsStopAtAnEighth) {
  MapFixture f;
  f.useTestMaps(39.0f, 77.0f, 0.125f);  // 6 miles from the fine map's centre: only NEAR covers
  chooseMap(f.st);
  EXPECT_EQ(rtrim(f.st.map.slots[f.st.map.currentSlot].loadedName), "NEAR.MAP");
  zoom(f.st, 0.5f);
  EXPECT_EQ(f.st.map.view.scale, 0.125f);
  // One large step would reach 0.015625, so the limit has to hold for any factor, not just for
  // halving.
  zoom(f.st, 0.125f);  // Ctrl-PgDn
  EXPECT_EQ(f.st.map.view.scale, 0.125f);
}

TEST(Zoom, PageUpFromTheLargestScaleStays) {
  MapFixture f;
  f.useTestMaps(38, 77, 8192);
  zoom(f.st, 2);
  EXPECT_EQ(f.st.map.view.scale, 8192);
  zoom(f.st, 8);
  EXPECT_EQ(f.st.map.view.scale, 8192);
}

TEST(Zoom, ZoomRecentresOnTheCursor) {
  MapFixture f;
  f.useTestMaps(38, 77, 256);
  chooseMap(f.st);
  f.st.map.view.cursorLat = 38.5f;
  f.st.map.view.cursorLon = 76.5f;
  zoom(f.st, 0.5f);
  EXPECT_EQ(f.st.map.view.centreLat, 38.5f);
  EXPECT_EQ(f.st.map.view.centreLon, 76.5f);
  EXPECT_EQ(f.st.map.view.scale, 128);
  EXPECT_EQ(f.st.map.view.cursorLat, 38.5f);  // the cursor is put on the new centre
}

TEST(Zoom, PresetsHomeAndEmptyEntries) {
  MapFixture f;
  f.useTestMaps(38, 77, 256);
  chooseMap(f.st);
  // Home is stored while the view is at 38, 77 and scale 256. It must come before the presets,
  // since goHome at the end is checked against these values.
  setHomeView(f.st);
  f.st.map.presetViews[3] = PresetView{0, 80, 16};  // latitude 0: empty
  // A redraw would replace this code, so finding it unchanged shows that the empty entry was
  // ignored.
  f.st.screen.screenCode = ScreenCode::OTHR;
  recallPreset(f.st, 3);
  EXPECT_EQ(f.st.map.view.centreLon, 77);
  EXPECT_EQ(f.st.screen.screenCode, ScreenCode::OTHR);  // no redraw at all
  f.st.map.presetViews[5] = PresetView{38.9f, 77.0f, 16};
  recallPreset(f.st, 5);
  EXPECT_EQ(f.st.map.view.scale, 16);
  EXPECT_EQ(rtrim(f.st.map.slots[f.st.map.currentSlot].loadedName), "NEAR.MAP");
  EXPECT_FALSE(storePreset(f.st, 4));
  EXPECT_TRUE(storePreset(f.st, 9));
  // The stored scale is the 16 of the view that preset 5 has just recalled.
  EXPECT_EQ(f.st.map.presetViews[9].scale, 16);
  goHome(f.st);
  EXPECT_EQ(f.st.map.view.centreLat, 38);
  EXPECT_EQ(f.st.map.view.scale, 256);
}

TEST(Zoom, FitToOneStation) {
  MapFixture f;
  f.st.lists.positionCount = 1;
  // The station list counts from 1, and the position is in degrees and minutes: 3800.00N is 38
  // degrees, 0 minutes.
  f.st.lists.positionList[1] = padTo("W3XYZ-9   201430 @201430/3800.00N/07600.00W>000/000", 80);
  fitToStations(f.st);
  EXPECT_EQ(f.st.map.view.scale, 2);
  EXPECT_EQ(f.st.map.view.centreLat, 38);
  EXPECT_EQ(f.st.map.view.centreLon, 76);
}

TEST(Zoom, FitToStationsSpreadAndNone) {
  MapFixture f;
  f.st.map.view.scale = 256;
  fitToStations(f.st);  // no station with a position: the view stays
  EXPECT_EQ(f.st.map.view.scale, 256);
  f.st.lists.positionCount = 3;
  f.st.lists.positionList[1] = padTo("A         201430 @201430/3800.00N/07600.00W>", 80);
  f.st.lists.positionList[2] = padTo("B         201430 @201430/3900.00N/07800.00W>", 80);
  // If this zero position were counted, the latitudes would run from 0 to 39 and the centre would
  // fall at 19.5 instead of 38.5.
  f.st.lists.positionList[3] = padTo("C         201430 @201430/0000.00N/00000.00W>", 80);  // no position
  fitToStations(f.st);
  // halfLon 1 > 1.3 x halfLat 0.5: b = 37, scale 2^(5 + 1)
  EXPECT_EQ(f.st.map.view.scale, 64);
  EXPECT_EQ(f.st.map.view.centreLat, 38.5f);
  EXPECT_EQ(f.st.map.view.centreLon, 77);
}
