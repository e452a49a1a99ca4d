// Records keep their exact widths whatever text arrives or is written into a field, and the named
// fields describe the record a new station starts from.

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
  using namespace positionField;
  EXPECT_EQ(field(r, lookupKey), "W1AW      ");
  EXPECT_EQ(field(r, receivedTime), "201432");
  EXPECT_EQ(flag(r, kind), '@');
  EXPECT_EQ(field(r, reportTime), "******");
  EXPECT_EQ(flag(r, timeZoneMark), '/');
  EXPECT_EQ(field(r, latitude), "0000.00N");
  EXPECT_EQ(field(r, longitude), "00000.00W");
  EXPECT_EQ(flag(r, symbol), '/');
  EXPECT_EQ(field(r, course), "000");
  EXPECT_EQ(field(r, speed), "000");
  EXPECT_EQ(rtrim(field(r, comment)), "");
}

// A write lands in its field, padded or cut to it, whatever the record held; a record that is
// shorter than its table's width (a row never filled) is made whole first, not left unwritten.
TEST(Records, FieldWritesKeepTheRecordAtItsWidth) {
  std::string filled = padTo("W1AW      201432 @201432/3830.00N/07730.00W>090/010 comment", positionWidth);
  struct Case {
    const char* name;
    std::string record;
    std::string text;
    std::string expectedLatitude;
  } cases[] = {
      {"exact", filled, "4100.00N", "4100.00N"},
      {"short text is blank-padded", filled, "41", "41      "},
      {"long text is cut", filled, "4100.00N/07700.00W", "4100.00N"},
      {"empty row", "", "4100.00N", "4100.00N"},
      {"row cut short", left(filled, 20), "4100.00N", "4100.00N"},
  };
  for (const Case& c : cases) {
    std::string r = c.record;
    setField(r, positionField::latitude, c.text);
    ASSERT_EQ(r.size(), static_cast<size_t>(positionWidth)) << c.name;
    EXPECT_EQ(field(r, positionField::latitude), c.expectedLatitude) << c.name;
    // The columns around the field are as they were, and blank where the row had none.
    std::string around = padTo(c.record, positionWidth);
    EXPECT_EQ(left(r, 25), left(around, 25)) << c.name;
    EXPECT_EQ(mid(r, 34), mid(around, 34)) << c.name;
  }

  std::string r = filled;
  overwriteField(r, positionField::comment, "new");
  EXPECT_EQ(rtrim(field(r, positionField::comment)), "newmment") << "the rest of the field stays";
  setFlag(r, positionField::kind, '+');
  EXPECT_EQ(flag(r, positionField::kind), '+');
  EXPECT_EQ(r.size(), static_cast<size_t>(positionWidth));

  // Reads never run past a record: the columns that exist, or a blank for a flag.
  const std::string cut30 = left(filled, 30), cut20 = left(filled, 20);
  EXPECT_EQ(field(cut30, positionField::latitude), "3830.");
  EXPECT_EQ(field(cut20, positionField::latitude), "");
  EXPECT_EQ(flag(cut20, positionField::symbol), ' ');

  // Message entries are variable text: a write stays inside the entry.
  std::string message = "K1ABC    :hi{1";
  setField(message, messageField::ackMark, ackMark);
  EXPECT_EQ(message, "K1ABC    *ACK*");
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
