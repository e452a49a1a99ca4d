// Position reports and beacons beyond the fixture: what a repeated beacon leaves out, GPS data sent
// as a packet, and the symbol of a station that sends none.
#include <gtest/gtest.h>

#include "core/startup.h"
#include "decode/decode_station.h"
#include "decode/positions.h"

namespace {

TEST(Positions, RepeatedBeaconAddsNoAllLineAndNoBeep) {
  DecodeStation s;
  s.receive("K1ABC>BEACON:Net tonight at 8");
  int all = s.st.lists.allCount;
  size_t tones = s.st.platform.tonesPlayed().size();
  EXPECT_EQ(all, 1);
  EXPECT_EQ(rtrim(s.st.lists.allList[1]), "K1ABC     " + s.stamp() + "Net tonight at 8");
  s.st.platform.sleep(120);
  updateTimeStamps(s.st);
  s.receive("K1ABC>BEACON:Net tonight at 8");
  EXPECT_EQ(s.st.lists.allCount, all);
  EXPECT_EQ(s.st.platform.tonesPlayed().size(), tones);
  EXPECT_EQ(s.latest("K1ABC"), "K1ABC     201434 Net tonight at 8");
  s.receive("K1ABC>BEACON:Net tonight at 9");
  EXPECT_EQ(s.st.lists.allCount, all + 1);
  EXPECT_EQ(s.tag(), "New:");
}

TEST(Positions, GgaBodyWithoutItsHeadIsGpsData) {
  DecodeStation s;
  s.receive("K1GPS>GPS:123456,3859.123,N,07701.234,W,1,05,1.2,100,M");
  EXPECT_EQ(s.st.decode.line, "K1GPS>GPS:$GPGGA,123456,3859.123,N,07701.234,W,1,05,1.2,100,M");
  // The fix waits for its course (or 2.3 s) before it is committed.
  EXPECT_EQ(s.st.loop.pendingStation, s.st.lists.currentStation);
  EXPECT_EQ(std::string(field(s.st.loop.pendingReport, positionField::position)), "3859.12N/07701.23W");
  EXPECT_EQ(s.latest("K1GPS"), "K1GPS     " + s.stamp() + "NEW");  // heard, no beacon text
  s.receive("K1GPS>GPS:123456 is just a number, N, not, W, a fix");
  EXPECT_EQ(s.latest("K1GPS"), "K1GPS     " + s.stamp() + "123456 is just a number, N, not, W, a fix");
}

TEST(Positions, SymbolOfAStationThatSendsNone) {
  DecodeStation s;
  EXPECT_EQ(defaultSymbol(s.st, 0, "W1OWN     "), "-");
  EXPECT_EQ(defaultSymbol(s.st, 3, "K1ABC-9   "), ">");  // SSID 9: the car
  EXPECT_EQ(defaultSymbol(s.st, 3, "K1ABC-15  "), "v");
  EXPECT_EQ(defaultSymbol(s.st, 3, "K1ABC-16  "), "/");  // past the table
  EXPECT_EQ(defaultSymbol(s.st, 3, "K1ABC     "), "/");
  s.receive("K1ABC-9>TARN:{Y}sailing");
  EXPECT_EQ(defaultSymbol(s.st, 3, "K1ABC-9   "), "Y");
}

}  // namespace
