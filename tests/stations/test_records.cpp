// Records keep their exact widths whatever text arrives, and the column constants describe the
// record a new station starts from.

#include <gtest/gtest.h>

#include "station_fixture.h"
#include "support/test_station.h"

using namespace records_fixture;

namespace {

TEST(Records, NewPositionRecordColumns) {
  TestStation t;
  Station& st = t.st;
  st.time.receivedStamp = "201432 ";
  addPosition(st, "W1AW");
  const std::string& r = st.lists.positionList[1];
  EXPECT_EQ(mid(r, colCall10, widthCall10), "W1AW      ");
  EXPECT_EQ(mid(r, colReceived, widthReceived), "201432");
  EXPECT_EQ(mid(r, colKind, 1), "@");
  EXPECT_EQ(mid(r, colReportTime, widthReportTime), "******");
  EXPECT_EQ(mid(r, colTimeZoneMark, 1), "/");
  EXPECT_EQ(mid(r, colLatitude, widthLatitude), "0000.00N");
  EXPECT_EQ(mid(r, colLongitude, widthLongitude), "00000.00W");
  EXPECT_EQ(mid(r, colSymbol, 1), "/");
  EXPECT_EQ(mid(r, colCourse, widthCourse), "000");
  EXPECT_EQ(mid(r, colSpeed, widthSpeed), "000");
  EXPECT_EQ(rtrim(mid(r, colComment, widthComment)), "");
}

void expectWidths(const Station& st) {
  const StationTables& l = st.lists;
  ASSERT_GE(l.positionCount, 0);
  ASSERT_LE(l.positionCount, maxStations);
  ASSERT_GE(l.latestCount, 0);
  ASSERT_LE(l.latestCount, maxStations);
  ASSERT_LE(l.allCount, maxAllRecords);
  for (int i = 1; i <= l.positionCount; ++i) ASSERT_EQ(l.positionList[i].size(), 80u) << i;
  for (int i = 1; i <= l.latestCount; ++i) {
    ASSERT_EQ(l.latestList[i].size(), 120u) << i;
    ASSERT_EQ(l.headerList[i].size(), 80u) << i;
  }
  for (int i = 1; i <= l.allCount; ++i) ASSERT_EQ(l.allList[i].size(), 120u) << i;
  for (int i = 1; i <= l.trackCount; ++i) ASSERT_EQ(l.trackHistory[i].size(), 80u) << i;
}

TEST(Records, TextFromTheAirOfAnyLengthIsStoredAtTheTableWidth) {
  const std::string texts[] = {
      "",
      "K",
      std::string(300, 'X'),
      std::string("\x01\x02\r\n\x7f\x80\xff", 7),
      std::string("K1ABC\0ZZ", 8),
      padTo("W1AW      201432 @201432/3830.00N/07730.00W>", 44),  // cut short before the symbol
  };
  TestStation t;
  Station& st = t.st;
  for (int round = 0; round < 30; ++round) {
    for (const std::string& text : texts) {
      addPosition(st, text);
      addLatest(st, text);
      appendAll(st, text);
      st.loop.reportLine = text;
      stationRefresh(st);
      expectWidths(st);
    }
  }
}

}  // namespace
