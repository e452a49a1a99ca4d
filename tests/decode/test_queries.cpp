// Queries: when the own reports become due after a general, area, directed or weather query, and
// what is pulled forward with them.
#include <gtest/gtest.h>

#include "decode/decode_station.h"

namespace {

constexpr double far = 80000;

void scheduleFar(Station& st) {
  st.transmit.nextPositTime = far;
  st.transmit.nextBeaconTime = far;
}

TEST(Queries, GeneralQueryAnsweredWithinAMinute) {
  DecodeStation s;
  double now = s.st.platform.timer();
  scheduleFar(s.st);
  s.receive("NOCALL>TARN:?tarn?");
  EXPECT_GE(s.st.transmit.nextPositTime, now);
  EXPECT_LE(s.st.transmit.nextPositTime, now + 59);
  EXPECT_DOUBLE_EQ(s.st.transmit.nextBeaconTime, s.st.transmit.nextPositTime + 8);
  EXPECT_EQ(s.st.lists.latestCount, 0);  // a query is not a beacon
}

TEST(Queries, AreaQueries) {
  struct Case {
    std::string info;
    bool answered;
  };
  // The own station is at 39N 77W; 70 miles to a degree of latitude.
  const Case cases[] = {
      {"?TARN? 40.40, -77.00, 50", false},  // 98 miles away, radius 50
      {"?TARN? 40.40, -77.00, 120", true},  // the same centre, radius 120
      {"?TARN? 39.00, -77.00,  5", true},   // radius 5: at once, no spread
  };
  for (const Case& c : cases) {
    DecodeStation s;
    double now = s.st.platform.timer();
    scheduleFar(s.st);
    s.receive("NOCALL>TARN:" + c.info);
    if (!c.answered) {
      EXPECT_EQ(s.st.transmit.nextPositTime, far) << c.info;
      continue;
    }
    EXPECT_LE(s.st.transmit.nextPositTime, now + 59) << c.info;
    EXPECT_DOUBLE_EQ(s.st.transmit.nextBeaconTime, s.st.transmit.nextPositTime + 8) << c.info;
  }
  DecodeStation s;
  double now = s.st.platform.timer();
  s.receive("NOCALL>TARN:?TARN? 39.00, -77.00,  5");
  EXPECT_DOUBLE_EQ(s.st.transmit.nextPositTime, now);
}

TEST(Queries, ObjectsAndMessagesFollowTheReply) {
  DecodeStation s;
  StationTables& t = s.st.lists;
  double now = s.st.platform.timer();
  t.positionCount = 2;
  for (int i = 1; i <= 2; ++i) t.positionList[i] = padTo("OBJ" + std::to_string(i), 80);
  t.objectNextTime[1] = static_cast<float>(now + 600);
  t.objectNextTime[2] = static_cast<float>(now + 5);
  t.outgoingCount = 1;
  t.outgoingMsgs[1] = "K1ABC    :hello{1";
  t.outgoingNextTime[1] = static_cast<float>(now + 600);
  s.receive("NOCALL>TARN:?TARN? 39.00, -77.00,  5");  // d = 4: the reply is due now
  EXPECT_NEAR(t.objectNextTime[1], now + 12 + 1, 0.01);
  EXPECT_NEAR(t.objectNextTime[2], now + 5, 0.01);
  EXPECT_NEAR(t.outgoingNextTime[1], now + 12 + 2, 0.01);
}

TEST(Queries, DirectedQueryAnswersAtOnce) {
  DecodeStation s;
  double now = s.st.platform.timer();
  scheduleFar(s.st);
  s.receive("K1ABC>TARN:W1OWN    :?TARN?");
  EXPECT_DOUBLE_EQ(s.st.transmit.nextPositTime, now);
  EXPECT_EQ(s.st.lists.incomingCount, 0);
  EXPECT_TRUE(s.st.transmit.outgoingLines.empty());

  scheduleFar(s.st);
  s.receive("K1ABC>TARN:W1OWN    :?TARN? where are you{2");
  EXPECT_DOUBLE_EQ(s.st.transmit.nextPositTime, now);
  EXPECT_EQ(s.st.lists.incomingCount, 1);
  ASSERT_EQ(s.st.transmit.outgoingLines.size(), 1u);
  EXPECT_EQ(s.st.transmit.outgoingLines[0], "K1ABC    :ack2");
}

TEST(Queries, OnHfTheSpreadIsWider) {
  DecodeStation s;
  s.st.loop.hfRateFactor = 2;
  double now = s.st.platform.timer();
  s.receive("NOCALL>TARN:?TARN? 39.00, -77.00, 50");  // 8 squared exceeds 50: no spread
  EXPECT_DOUBLE_EQ(s.st.transmit.nextPositTime, now + 4);
}

}  // namespace
