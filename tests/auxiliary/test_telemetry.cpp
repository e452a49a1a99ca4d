// The telemetry page: samples from the ALL list, scaled and labelled by the definition messages.
#include <gtest/gtest.h>

#include "auxiliary/telemetry.h"
#include "core/text.h"
#include "decode/decode_station.h"
#include "ui/keyed_station.h"
#include "ui/list_fixture.h"

namespace {

// An ALL record received on the 20th at 14:32 unless `time` says otherwise.
std::string allRecord(const std::string& text, const std::string& time = "201432") {
  return padTo("N0TLM     " + time + " " + text, allWidth);
}

void addAll(Station& st, const std::string& record) {
  st.lists.allList[static_cast<size_t>(++st.lists.allCount)] = record;
}

// A definition heard in the mail ring: "N0TLM>N0TLM:" then the tag, "." and the list.
void mailDefinition(Station& st, int slot, const std::string& tagAndText) {
  st.lists.messageLines[static_cast<size_t>(slot)] = padTo(padTo("N0TLM>N0TLM", 11) + ":" + tagAndText, mailWidth);
}

TEST(Telemetry, DefaultsShowRawValuesAndTheFifthChannelRepeatsTheFourth) {
  TestStation t;
  addAll(t.st, allRecord("T#005,010,020,030,040,10100000"));
  showTelemetryPage(t.st, true);
  EXPECT_EQ(t.st.screen.screenCode, ScreenCode::TLM);
  EXPECT_EQ(rtrim(t.row(2)), "   TARN TELEMETRY FOR DEFAULT TITLE");
  EXPECT_EQ(rtrim(t.row(4)), "SER TIME Analog1  Analog2  Anlog3 Anlog4 Reltv4 Digtl1 Digtl2 Digtl3 Dig4 Dig5");
  EXPECT_EQ(rtrim(t.row(5)), "         units1   units2   units3 units4 unts5  BIT    BIT    BIT    BIT  BIT");
  EXPECT_EQ(rtrim(t.row(6)), "--- ---- -------- -------- ------ ------ ------ ------ ------ ------ ---- ----");
  EXPECT_EQ(rtrim(t.row(7)), "005 1432  10       20       30     40     40    on     ...    on     ...  ...");
}

TEST(Telemetry, DefinitionsFromTheMailRingAndTheOwnMessagesScaleAndLabel) {
  TestStation t;
  mailDefinition(t.st, 3, "EQNS.0,2,5,0,1,0,0,1,0,.5,0,0,0,1,1");
  mailDefinition(t.st, 4, "PARM.Batt,Temp,Pres,Wind,Gust,Door,Pump,Fan,Lt,Al{12");
  mailDefinition(t.st, 5, "UNIT.V,C,hPa,kt,kt,open,run,on,lit,ALRM");
  mailDefinition(t.st, 6, "BITS.11111,Overwritten by the own message");
  t.st.lists.outgoingMsgs[1] = "N0TLM    :BITS.01111,Test{3";
  t.st.lists.outgoingCount = 1;
  addAll(t.st, allRecord("T#005,010,020,030,040,10100000"));
  showTelemetryPage(t.st, true);
  EXPECT_EQ(rtrim(t.row(2)), "   TARN TELEMETRY FOR Test");
  EXPECT_EQ(rtrim(t.row(4)), "SER TIME Batt     Temp     Pres   Wind   Gust   Door   Pump   Fan    Lt   Al");
  EXPECT_EQ(rtrim(t.row(5)), "         V        C        hPa    kt     kt     BIT    BIT    BIT    BIT  BIT");
  // 2*10+5; 20; 30; .5*40*40; 40+1. Input 1 is 1 against sense 0, input 3 is 1 against sense 1.
  EXPECT_EQ(rtrim(t.row(7)), "005 1432  25       20       30     800    41    ...    ...    on     ...  ...");
}

TEST(Telemetry, NewestSixteenSamplesOnlyAndOnlyRealSamples) {
  TestStation t;
  for (int i = 1; i <= 17; ++i) addAll(t.st, allRecord("T#" + zeroPad(i, 3) + ",001,002,003,004,11111111"));
  addAll(t.st, allRecord("T#018 001,002,003,004,11111111"));  // no comma after the sequence
  addAll(t.st, allRecord("an ordinary beacon"));
  showTelemetryPage(t.st, true);
  EXPECT_EQ(left(t.row(7), 3), "017");
  EXPECT_EQ(left(t.row(22), 3), "002");
  EXPECT_EQ(rtrim(t.row(23)), "");  // the 17th newest is not shown
}

TEST(Telemetry, BrokenSamplesAndAbsurdEquationsShowAsFarAsTheyGo) {
  TestStation t;
  mailDefinition(t.st, 1, "EQNS.1e300,1e300,1e300,x,y,z");
  addAll(t.st, allRecord("T#1"));
  addAll(t.st, allRecord("T#002,abc,020"));
  addAll(t.st, allRecord("T#003,010,020,030,040,1"));
  showTelemetryPage(t.st, true);
  // Channel 1 overflows, the others have no coefficients and read 0; what a sample lacks is blank.
  EXPECT_EQ(rtrim(t.row(7)), "003 1432 ovfl      0        0      0      0     on");
  EXPECT_EQ(rtrim(t.row(8)), "002 1432           0");
  EXPECT_EQ(rtrim(t.row(9)), "");  // "T#1" has no separator: not a sample
}

TEST(Telemetry, AltTShowsThePageAndANewSampleRedrawsIt) {
  KeyedStation k("{Alt-T}");
  typeKeys(k.st, 1);
  EXPECT_EQ(k.st.screen.screenCode, ScreenCode::TLM);
  DecodeStation s;
  s.st.settings.logBeacons = true;
  showTelemetryPage(s.st, true);
  s.receive("N0TLM>TARN:T#044,100,200,050,060,00000000");
  EXPECT_EQ(left(s.t.row(7), 4), "044 ");
}

}  // namespace
