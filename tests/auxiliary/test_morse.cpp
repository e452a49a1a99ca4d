// The Morse announcer: the tones it plays, their timing on the program's clock and the sound log.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <vector>

#include "auxiliary/morse.h"
#include "core/text.h"
#include "decode/decode_station.h"
#include "ui/keyed_station.h"
#include "ui/menus.h"

namespace {

// The tones as "frequency:ticks" (0 Hz is a pause), rounded to hundredths of a tick.
std::vector<std::string> tones(const Platform& p) {
  std::vector<std::string> out;
  for (const Tone& t : p.tonesPlayed()) {
    char text[32];
    std::snprintf(text, sizeof text, "%g:%.2f", t.frequency, t.ticks);
    out.push_back(text);
  }
  return out;
}

using Tones = std::vector<std::string>;

TEST(Morse, ElementTimingBySpeed) {
  struct Case {
    float wpm;
    std::string text;
    Tones expected;
  } cases[] = {
      {15, "E", {"800:1.00", "0:1.00", "0:3.00"}},
      {15, "T", {"800:3.00", "0:1.00", "0:3.00"}},
      {15, "e#", {"800:1.00", "0:1.00", "0:3.00"}},  // lower case sounds alike, "#" is skipped
      {0, "E", {"800:3.00", "0:3.00", "0:9.00"}},    // below 5 wpm it is sent at 5
      {3, "E", {"800:3.00", "0:3.00", "0:9.00"}},
      {30, "A", {"800:0.50", "0:0.50", "800:1.50", "0:0.50", "0:1.50"}},
      // a blank is a word gap: three silent elements, one after it, three closing the character
      {15, "E E", {"800:1.00", "0:1.00", "0:3.00", "0:3.00", "0:1.00", "0:3.00", "800:1.00", "0:1.00", "0:3.00"}},
  };
  for (const Case& c : cases) {
    TestStation t;
    t.st.auxiliary.cwSpeed = c.wpm;
    double before = t.platform.elapsed();
    sendMorse(t.st, c.text);
    EXPECT_EQ(tones(t.platform), c.expected) << c.wpm << " wpm \"" << c.text << "\"";
    double ticks = 0;
    for (const Tone& tone : t.platform.tonesPlayed()) ticks += tone.ticks;
    // The call returns once everything has been sounded.
    EXPECT_NEAR(t.platform.elapsed() - before, ticks / 18.2, 1e-9) << c.text;
  }
}

TEST(Morse, CodesAndStatusLine) {
  EXPECT_EQ(morseCode('0'), "-----");
  EXPECT_EQ(morseCode('?'), "..--..");
  EXPECT_EQ(morseCode('/'), "-..-.");
  EXPECT_EQ(morseCode('q'), "--.-");
  EXPECT_EQ(morseCode('#'), "");
  TestStation t;
  sendMorse(t.st, "test");
  EXPECT_EQ(mid(t.row(1), 60, 20), " Paused - Sending CW");
  EXPECT_EQ(t.st.errors.traceText, "Inside CW");
  EXPECT_EQ(tones(t.platform).size(), (1u + 1 + 3 + 1) * 2 + 4);  // each symbol and its gap, each character end
}

TEST(Morse, TestCommandSendsTheOwnCallEvenWhenDisabled) {
  KeyedStation k("WT");  // CONTROLS, cW, Test
  k.st.identity.ownCallsign = "N0CALL   ";
  k.st.auxiliary.cwEnabled = false;
  controlsMenu(k.st);
  TestStation expected;
  sendMorse(expected.st, "TEST DE N0CALL");
  EXPECT_EQ(tones(k.platform), tones(expected.platform));
}

TEST(Morse, GridSquareReportIsAnnouncedOnlyWhenEnabled) {
  DecodeStation s;
  s.st.settings.quietMode = true;    // no beacon tone
  s.st.settings.logBeacons = false;  // and no Morse echo of the ALL list
  s.receive("K1ABC>TARN:[FM18]one");
  EXPECT_TRUE(s.t.platform.tonesPlayed().empty());
  s.st.auxiliary.cwEnabled = true;
  s.receive("K1ABD>TARN:[FN20]two");
  TestStation expected;
  sendMorse(expected.st, "FN20");
  EXPECT_EQ(tones(s.t.platform), tones(expected.platform));
}

TEST(Morse, NewBeaconIsEchoedFromTheAllList) {
  DecodeStation s;
  s.st.settings.quietMode = true;
  s.st.settings.logBeacons = true;
  s.st.auxiliary.cwEnabled = true;
  s.receive("K1ABC>TARN:>status 12345 here");
  ASSERT_GT(s.st.lists.allCount, 0);
  std::string record = s.st.lists.allList[s.st.lists.allCount];
  EXPECT_EQ(left(record, 5), "K1ABC");
  TestStation expected;
  sendMorse(expected.st, "de K1ABC    " + rtrim(mid(record, 25)));
  EXPECT_EQ(tones(s.t.platform), tones(expected.platform));
  EXPECT_EQ(mid(s.t.row(25), 6, 5), "K1ABC");
}

TEST(Morse, NewMessageSoundsTheAllRecordLoggedBeforeIt) {
  DecodeStation s;
  s.st.settings.quietMode = true;
  s.st.settings.logBeacons = true;
  s.receive("K1ABC>TARN:>status 12345 here");
  std::string beacon = s.st.lists.allList[s.st.lists.allCount];
  s.st.auxiliary.cwEnabled = true;
  s.receive("K2XYZ>TARN:W1OWN    :Hello there{3");
  EXPECT_EQ(left(s.st.lists.allList[s.st.lists.allCount], 5), "K2XYZ");
  TestStation expected;
  sendMorse(expected.st, "de K1ABC    " + rtrim(mid(beacon, 25)));
  EXPECT_EQ(tones(s.t.platform), tones(expected.platform));
}

TEST(Morse, SoundLogHasOneLinePerToneWithItsStart) {
  std::string log = (TestStation::makeStationDir() / "sound.log").string();
  {
    PlatformOptions o =
        TestStation::options(std::filesystem::path(log).parent_path(), "2026-12-20T14:32:00", "VGA", "");
    o.soundLog = log;
    Platform p(o);
    Station st(p);
    sendMorse(st, "ET");  // at 15 wpm one element is one tick
    p.sound(1200, 3);     // two tones queued back to back: the second starts when the first ends
    p.sound(400, 18.2);
  }
  std::ifstream in(log);
  std::vector<std::string> lines;
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  ASSERT_EQ(lines.size(), 8u);
  EXPECT_EQ(lines[0], "2026-12-20 14:32:00.000 800 0.0549");
  EXPECT_EQ(lines[1], "2026-12-20 14:32:00.055 0 0.0549");
  EXPECT_EQ(lines[2], "2026-12-20 14:32:00.110 0 0.1648");
  EXPECT_EQ(lines[3], "2026-12-20 14:32:00.275 800 0.1648");  // T after the 5 ticks of E; E and T take 12
  EXPECT_EQ(lines[6], "2026-12-20 14:32:00.659 1200 0.1648");
  EXPECT_EQ(lines[7], "2026-12-20 14:32:00.824 400 1.0000");
  std::filesystem::remove_all(std::filesystem::path(log).parent_path());
}

}  // namespace
