// The other position encodings: grid squares, the compressed frame, the "TARN DE" line, weather
// data sent as a packet, and the weather station's data line.
#include <gtest/gtest.h>

#include "decode/decode_station.h"
#include "decode/encodings.h"
#include "stations/position_text.h"
#include "weather/weather_station_line.h"

namespace {

// Feeds position reports in several encodings to a `DecodeStation` and reads back the stored
// records, mostly through `receive` and then `position` or `latest`. Grid squares and the weather
// station's data line are also passed straight to `parseGridSquare` and
// `decodeWeatherStationLine`, whose results are compared without a stored record. Stations and
// rain readings persist inside one `DecodeStation`, so a test uses a fresh one where earlier input
// would disturb the result, and the same one where a second line depends on the first.
TEST(Encodings, SixCharacterSquareSpreadByCallsign) {
  DecodeStation s;
  s.receive("K1ABC>TARN:[FM18lv]first");
  s.receive("W2XYZ>TARN:[fm18LV]second");
  std::string a = s.position("K1ABC");
  std::string b = s.position("W2XYZ");
  EXPECT_EQ(field(a, positionField::reportTimeStamp), "[FM18lv]");
  EXPECT_EQ(flag(a, positionField::symbol), '?');
  EXPECT_EQ(field(a, positionField::afterSymbol), "first");
  // Both calls report the same square, in different letter case, yet must not land on the same
  // spot.
  EXPECT_NE(field(a, positionField::position), field(b, positionField::position));
  for (const std::string& r : {a, b}) {
    EXPECT_EQ(mid(r, 32, 2), " N") << r;  // the last decimal of the minutes is blank
    EXPECT_EQ(flag(r, positionField::longitudeHemisphere), 'W') << r;
    EXPECT_EQ(mid(r, 42, 1), " ") << r;
    Degrees d = positionToDegrees(r);
    // FM18lv: 38.875-38.917 N, 77.0-77.083 W
    EXPECT_NEAR(d.latitude, 38.896, 0.021) << r;
    // The tolerances are half the square's size, 0.042 by 0.083 degrees, measured from its middle,
    // so any spread inside the square passes.
    EXPECT_NEAR(d.longitude, 77.042, 0.042) << r;
  }
}

TEST(Encodings, FourCharacterSquaresAndInvalidOnes) {
  DecodeStation s;
  GridPosition four = parseGridSquare(s.st, "FM18", "K1ABC     ");
  EXPECT_EQ(four.symbol, "q");
  EXPECT_EQ(four.precision, 128);
  // This is one character more than the 18 of a stored position, which puts the latitude's point
  // at character 6 and the longitude's at 16.
  ASSERT_EQ(four.position.size(), 19u);
  EXPECT_EQ(mid(four.position, 6, 4), ".  N");
  EXPECT_EQ(mid(four.position, 16, 4), ".  W");
  // These fail in different ways: letters out of range, letters where digits belong, and lengths
  // other than four or six. The empty position is what marks the failure.
  for (const char* bad : {"ZZ18", "FMAB", "FM1", "F", "FM18l"}) {
    GridPosition g = parseGridSquare(s.st, bad, "K1ABC     ");
    EXPECT_EQ(g.position, "") << bad;
    EXPECT_EQ(g.symbol, "c") << bad;
  }
  // A square beyond 180 degrees is a beacon text, not a position.
  s.receive("K1ABC>TARN:[ZZ18]far away");
  EXPECT_EQ(s.position("K1ABC"), "");
  EXPECT_EQ(s.latest("K1ABC"), "K1ABC     " + s.stamp() + "[ZZ18]far away");
}

// The destination and information characters of a compressed report of 38 deg 45 min N,
// 77 deg 15 min W, course 90, speed 45.
const std::string compressedDest = "Q5PE7G";
// The fix character is the one part that varies: '@' marks an old fix, which the decoder notes in
// the comment, and '`' adds nothing.
std::string compressedInfo(char fixCharacter) { return std::string("\x1c") + fixCharacter + "@@DZm*mobile"; }

TEST(Encodings, CompressedFrame) {
  for (char fix : {'`', '@'}) {
    DecodeStation s;
    s.receive("K1CMP>" + compressedDest + ":" + compressedInfo(fix));
    std::string r = s.position("K1CMP");
    ASSERT_FALSE(r.empty()) << s.tag();
    EXPECT_EQ(field(r, positionField::reportTimeStamp), s.st.time.reportTimeStamp);
    Degrees d = positionToDegrees(r);
    EXPECT_NEAR(d.latitude, 38.75, 0.001);
    EXPECT_NEAR(d.longitude, 77.25, 0.001);
    EXPECT_EQ(mid(r, 44, 15), ".090/045/TARNc ");
    // `position` strips trailing blanks, so the comment is padded again; otherwise the ten blanks
    // expected for a current fix would not be there to compare.
    std::string comment = padTo(mid(r, 59), 22);
    EXPECT_EQ(left(comment, 7), "*mobile");
    EXPECT_EQ(mid(comment, 11, 10), fix == '@' ? " (old fix)" : std::string(10, ' '));
  }
}

// 38 deg 59.12 min N, 76 deg 00.75 min W: minutes that single precision would not keep exact.
TEST(Encodings, CompressedFrameKeepsExactMinutes) {
  DecodeStation s;
  // The text is split into two literals because a hex escape takes in every hex digit that
  // follows: joined, the "a" would become part of the escape.
  s.receive(
      "K1CMP>Q5PS60:\x1c"
      "aLKDZm");
  std::string r = s.position("K1CMP");
  ASSERT_FALSE(r.empty()) << s.tag();
  // Compared as text because a hundredth of a minute is about 0.00017 degrees, well inside the
  // 0.001 tolerance used in the test above.
  EXPECT_EQ(mid(r, 26, 26), "3859.12N/07600.75W.090/045");
}

TEST(Encodings, TarnDeLine) {
  DecodeStation s;
  s.receive("TARN DE NOCALL5/121530 3859.12'07701.23(>");
  // The line is rewritten as an ordinary frame before decoding: the digit after the call becomes
  // "-5", ' becomes N and ( becomes W. In the next case the comma and ) give S and E.
  EXPECT_EQ(s.st.decode.line, "NOCALL-5>TARN:@121530z3859.12N/07701.23W>");
  EXPECT_EQ(s.position("NOCALL-5"), "NOCALL-5  " + s.stamp() + "@121530z3859.12N/07701.23W>");

  DecodeStation t;
  t.receive("TARN DE NOCALL5!3859.12,07701.23)-home");
  EXPECT_EQ(t.position("NOCALL-5"), "NOCALL-5  " + t.stamp() + "!******/3859.12S/07701.23E-home");

  // A new station is needed: the same call already has a position in the others, and the check for
  // an empty one would fail.
  DecodeStation u;
  u.receive("TARN DE NOCALL5/121530 no position here");
  EXPECT_EQ(u.position("NOCALL-5"), "");
  EXPECT_EQ(u.latest("NOCALL-5"), "NOCALL-5  " + u.stamp() + "@121530zno position here");
}

TEST(Encodings, RemoteWeatherOfAKnownWeatherStation) {
  DecodeStation s;
  s.receive("K1WX>TARN:*805A800000012");  // not known yet: dropped
  EXPECT_EQ(s.tag(), "WX:");
  EXPECT_EQ(s.position("K1WX"), "");
  s.receive("K1WX>TARN:!3859.12N/07701.23W_home");
  s.receive("K1WX>TARN:*805A800000012");
  std::string r = s.position("K1WX");
  EXPECT_EQ(field(r, positionField::receivedStamp), s.stamp());
  EXPECT_EQ(field(r, positionField::reportTimeStamp), s.st.time.reportTimeStamp);
  EXPECT_EQ(field(r, positionField::position), "3859.12N/07701.23W");
  // The packet brings no position, so the stored one is kept and the weather replaces what
  // followed it. The last four digits are hex: 0012 is 18, shown as r0018.
  EXPECT_EQ(field(r, positionField::symbolOnward), "_180/005/T112/r0018/U-II(remote)");

  s.receive("K2ABC>TARN:!3859.12N/07701.23W>car");
  s.receive("K2ABC>TARN:*805A800000012");  // not a weather station
  std::string car = s.position("K2ABC");
  EXPECT_EQ(field(car, positionField::symbolOnward), ">car");
}

TEST(Encodings, WeatherStationLine) {
  struct Case {
    std::string line;
    int rain;
    std::string text;
  };
  // The digits are hex. A8 is 168 and gives T112, 30 is 48 and gives T-08, so the temperature is
  // the reading less 56; unreadable or absent digits count as 0 and give T-56. A direction of 0
  // shows as 360. With `rawRainCounter` the count itself is shown, 1234 being 4660, and a rain
  // setting of 0 leaves the rain out.
  const Case cases[] = {
      {"!!805A800000000", 100, "_180/005/T112/R000"},
      {"!#850A800000000", 100, "_180/050/T112/R000"},
      {"!!005A800000000", 100, "_360/005/T112/R000"},
      {"!!8053000000000", 0, "_180/005/T-08"},
      {"!!805A800001234", rawRainCounter, "_180/005/T112/r4660"},
      {"\x01\xff\x80ZZZZZZZZZZZZ", 0, "_360/000/T-56"},
      {"", 0, "_360/000/T-56"},
  };
  for (const Case& c : cases) {
    DecodeStation s;
    std::string text;
    decodeWeatherStationLine(s.st, c.line, text, c.rain);
    EXPECT_EQ(text, c.text + "/U-II(auto)" + std::string(8, ' ')) << c.line;
  }
}

TEST(Encodings, WeatherStationRainHistory) {
  DecodeStation s;
  std::string text;
  decodeWeatherStationLine(s.st, "!!805A800000010", text, 100);  // first reading: 16 counts
  EXPECT_EQ(mid(text, 14, 5), "/R000");
  s.st.platform.sleep(11 * 60);  // into the next ten-minute slot
  decodeWeatherStationLine(s.st, "!!805A800000020", text, 100);
  // The counter went from hex 10 to hex 20, 16 to 32, so 16 counts fell since the first reading.
  // That one had nothing earlier to compare with and gave R000.
  EXPECT_EQ(mid(text, 14, 10), "/R016/P016");
}

}  // namespace
