// The main loop: reading lines off the TNC port, the VIEW ring, the channel load, housekeeping
// and the notices after key commands.
#include <gtest/gtest.h>

#include <memory>

#include "core/main_loop.h"
#include "core/text.h"
#include "support/fake_serial.h"
#include "support/test_station.h"
#include "tnc/ports.h"

namespace {

// The station owns the port; the returned pointer is for feeding and inspecting it, and is valid
// only while the station keeps that port.
FakeSerial* attachTnc(TestStation& t) {
  auto port = std::make_unique<FakeSerial>();
  FakeSerial* raw = port.get();
  t.st.ports.tnc = std::move(port);
  return raw;
}

}  // namespace

// The threshold counts bytes waiting, not lines: a complete nine-byte line stays in the port.
// Seven more bytes make sixteen, and one pass then takes both lines, leaving the index at the next
// slot to fill.
TEST(TncLines, FewerThanTenBytesWaitForMore) {
  TestStation t;
  FakeSerial* tnc = attachTnc(t);
  tnc->feed("A>B:hi!\r\n");  // nine bytes
  mainLoopPass(t.st);
  EXPECT_EQ(tnc->waiting(), 9);
  EXPECT_EQ(t.st.loop.rawLineHistory[0], "");
  tnc->feed("C>D:yo\r");
  mainLoopPass(t.st);
  EXPECT_EQ(tnc->waiting(), 0);
  EXPECT_EQ(t.st.loop.rawLineHistory[0], "A>B:hi!");
  EXPECT_EQ(t.st.loop.rawLineHistory[1], "C>D:yo");
  EXPECT_EQ(t.st.loop.rawLineIndex, 2);
}

TEST(TncLines, NoTncModeWordNoReading) {
  TestStation t;
  FakeSerial* tnc = attachTnc(t);
  t.st.ports.tncModeWord = "TERM";
  // The line is well over ten bytes, so only the mode word can be what keeps it in the port.
  tnc->feed("W1AW>TARN:a long enough line\r");
  mainLoopPass(t.st);
  EXPECT_GT(tnc->waiting(), 0);
}

TEST(TncLines, LineWithoutCarriageReturnTakenAfterOneSecond) {
  TestStation t;
  FakeSerial* tnc = attachTnc(t);
  tnc->feed("W1AW>TARN:no end");
  double before = t.platform.elapsed();
  EXPECT_EQ(readTncLine(t.st, 1), "W1AW>TARN:no end");
  // Waiting for the missing carriage return advances the platform's clock by at least a second.
  // The text then leaves rxPartial, or it would turn up again at the front of the next line.
  EXPECT_GE(t.platform.elapsed() - before, 1);
  EXPECT_EQ(t.st.loop.rxPartial, "");
}

TEST(TncLines, LeadingControlBytesStrippedButControlBKept) {
  struct Case {
    const char* bytes;
    const char* line;
  };
  // Stripping stops at the first control-B, so in the third case the \x01 after it stays in the
  // line. A lone carriage return gives an empty line at once.
  const Case cases[] = {
      {"\nW1AW>TARN:x\r", "W1AW>TARN:x"},
      {"\x02W1AW>TARN:x\r", "\x02W1AW>TARN:x"},
      {"\n\x01\x02\x01W1AW\r", "\x02\x01W1AW"},
      {"\r", ""},
  };
  for (const Case& c : cases) {
    TestStation t;
    FakeSerial* tnc = attachTnc(t);
    tnc->feed(c.bytes);
    EXPECT_EQ(readTncLine(t.st, 1), c.line);
  }
}

// What follows the first carriage return is kept in rxPartial, and the second call is served from
// it. The line feed in front of "two" is removed only then, as a leading control byte.
TEST(TncLines, RestOfTheReadStaysForTheNextLine) {
  TestStation t;
  FakeSerial* tnc = attachTnc(t);
  tnc->feed("one\r\ntwo\r\nthr");
  EXPECT_EQ(readTncLine(t.st, 1), "one");
  EXPECT_EQ(readTncLine(t.st, 1), "two");
  EXPECT_EQ(t.st.loop.rxPartial, "\nthr");  // the LF goes with the next line
}

TEST(TncLines, FourteenthLineOverwritesSlotZero) {
  TestStation t;
  FakeSerial* tnc = attachTnc(t);
  for (int i = 1; i <= 14; ++i) tnc->feed("LINE" + std::to_string(i) + ">TARN:test\r\n");
  receiveTncLines(t.st);
  EXPECT_EQ(t.st.loop.rawLineHistory[0], "LINE14>TARN:test");
  EXPECT_EQ(t.st.loop.rawLineHistory[1], "LINE2>TARN:test");
  EXPECT_EQ(t.st.loop.rawLineHistory[12], "LINE13>TARN:test");
  EXPECT_EQ(t.st.loop.rawLineHistory[13], "");
  EXPECT_EQ(t.st.loop.rawLineIndex, 1);
  EXPECT_EQ(t.st.errors.packetCount, 14);
}

TEST(ChannelLoad, FiguresAndBoxColours) {
  struct Case {
    int lines;
    double elapsed;
    const char* text;  // from column 53 of the bottom row, "" = nothing shown
    int colour;
  };
  // Ten lines in 20 seconds count as 100%, so four make 40% and seven 70%. Three would be 30%,
  // which is not shown. The last case would come to 133% by the same proportion and shows nothing
  // either.
  const Case cases[] = {
      {3, 20, "", 0},
      {4, 20, " Channel Load is at 40% ", 10},
      {7, 20, " Channel Load is at 70% ", 14},
      {10, 20, " Channel Load is at 100% ", 12},
      {400, 600, "", 0},
  };
  for (const Case& c : cases) {
    TestStation t;
    t.platform.clearScreen();
    t.st.loop.lastChannelLoadTime = t.platform.timer() - c.elapsed;
    t.st.errors.packetCount = c.lines;
    showChannelLoad(t.st);
    std::string shown = t.row(25).substr(52, 25);
    if (*c.text) {
      EXPECT_EQ(shown.substr(0, std::string(c.text).size()), c.text) << c.lines;
      // Column 53 starts at pixel 52 * 8 = 416 and row 25 at 24 * 14 = 336. This point and (639,
      // 349) are opposite corners of the box.
      EXPECT_EQ(t.platform.point(416, 24 * 14), c.colour) << c.lines;
      EXPECT_EQ(t.platform.point(639, 349), c.colour) << c.lines;
    } else {
      EXPECT_EQ(shown, std::string(25, ' ')) << c.lines;
      EXPECT_EQ(t.platform.point(416, 24 * 14), 0) << c.lines;
    }
    // Count and time start afresh even when nothing was shown, so each figure covers its own
    // interval only.
    EXPECT_EQ(t.st.errors.packetCount, 0);
    EXPECT_NEAR(t.st.loop.lastChannelLoadTime, t.platform.timer(), 0.01);
  }
}

TEST(Housekeeping, RunsAtOnceAfterMidnight) {
  TestStation t("2026-12-21T00:00:02");
  // The timer restarts at midnight, so the time since the last run comes out as 2 - 86398, a
  // negative number. It must count as due, or housekeeping would stop for almost a day.
  t.st.loop.lastHousekeeping = 86398;
  mainLoopPass(t.st);
  EXPECT_LT(t.st.loop.lastHousekeeping, 10);
  EXPECT_EQ(t.st.time.clockStamp, "210000");
}

TEST(Housekeeping, NotBeforeFiveSeconds) {
  TestStation t;
  double now = t.platform.timer();
  t.st.loop.lastHousekeeping = now - 4;
  mainLoopPass(t.st);
  // Exact equality is right here: the value must not have been written at all.
  EXPECT_EQ(t.st.loop.lastHousekeeping, now - 4);
}

// The pause is counted from fadeOffTime: 9000 seconds are not enough, 10000 are.
TEST(Housekeeping, FadeToGrayBackOnAfterTheLongPause) {
  TestStation t;
  t.st.settings.fadeToGray = false;
  t.st.settings.fadeOffTime = t.platform.timer() - 9000;
  housekeeping(t.st);
  EXPECT_FALSE(t.st.settings.fadeToGray);
  t.st.settings.fadeOffTime = t.platform.timer() - 10000;
  housekeeping(t.st);
  EXPECT_TRUE(t.st.settings.fadeToGray);
}

TEST(Housekeeping, ScreenSaverAfterFiveMinutesWithoutKeys) {
  TestStation t;
  t.st.screen.screenSaverEnabled = true;
  t.st.keyboard.lastKeyTime = t.platform.timer() - 200;
  // 200 seconds without a key leave the screen alone and 301 blank it, which the empty bottom row
  // shows.
  housekeeping(t.st);
  EXPECT_NE(t.row(1).substr(0, 12), "ScrnSaved...");
  t.st.keyboard.lastKeyTime = t.platform.timer() - 301;
  housekeeping(t.st);
  EXPECT_EQ(t.row(1).substr(0, 14), "ScrnSaved...  ");
  EXPECT_EQ(t.row(25), std::string(80, ' '));
}

TEST(Housekeeping, AlarmBeepsUnlessQuiet) {
  TestStation t;
  t.st.lists.alarmRaised = true;
  size_t before = t.platform.tonesPlayed().size();
  housekeeping(t.st);
  // Tones are counted from the number already played. The flag is cleared with the eight beeps, so
  // one alarm sounds once.
  ASSERT_EQ(t.platform.tonesPlayed().size(), before + 8);
  EXPECT_EQ(t.platform.tonesPlayed().back().frequency, 2000);
  EXPECT_FALSE(t.st.lists.alarmRaised);
  t.st.lists.alarmRaised = true;
  t.st.settings.quietMode = true;
  housekeeping(t.st);
  EXPECT_EQ(t.platform.tonesPlayed().size(), before + 8);
}

TEST(Housekeeping, HfRateFactor) {
  TestStation t;
  t.st.identity.hfBand = true;
  // The factor is worked out again at each housekeeping, so a change of band takes effect in both
  // directions.
  housekeeping(t.st);
  EXPECT_EQ(t.st.loop.hfRateFactor, 2);
  t.st.identity.hfBand = false;
  housekeeping(t.st);
  EXPECT_EQ(t.st.loop.hfRateFactor, 1);
}

TEST(Notices, NetconCautionAndNewBulletin) {
  TestStation t;
  t.st.loop.netconIndex = 1;
  t.st.messages.newBulletin = true;
  size_t before = t.platform.tonesPlayed().size();
  afterCommandNotices(t.st);
  EXPECT_EQ(t.row(24), " ***  CAUTION!  NETCON is enabled!  You control ALL POSITS!  (^N to cancel)  ***");
  EXPECT_EQ(t.row(1).substr(17, 25), " NEW BULLETIN! CK B-PAGE ");
  // The text starts at pixel 17 * 8 = 136; the coloured point checked next, at 132, belongs to the
  // box just left of it.
  EXPECT_EQ(t.platform.point(132, 0), 13);
  ASSERT_EQ(t.platform.tonesPlayed().size(), before + 3);
  EXPECT_EQ(t.platform.tonesPlayed()[before].frequency, 200);
  EXPECT_EQ(t.platform.tonesPlayed()[before + 2].frequency, 1500);
  afterCommandNotices(t.st);  // within 10 s: not again
  EXPECT_EQ(t.platform.tonesPlayed().size(), before + 3);
}

TEST(MainLoop, IdlePassSleepsBriefly) {
  TestStation t;
  // With housekeeping just done, the pass finds no work. It must still sleep a little, or the loop
  // would spin, but no more than about 10 ms.
  t.st.loop.lastHousekeeping = t.platform.timer();
  double before = t.platform.elapsed();
  mainLoopPass(t.st);
  double slept = t.platform.elapsed() - before;
  EXPECT_GT(slept, 0);
  EXPECT_LE(slept, 0.011);
}

TEST(MainLoop, PendingGpsReportCommittedAfterItsDelay) {
  TestStation t;
  t.st.loop.lastHousekeeping = t.platform.timer();
  t.st.loop.pendingStation = 0;
  t.st.loop.pendingReport = t.st.lists.positionList[0];
  // The delay lies between 2.0 and 2.4 seconds. Once the report is committed, a time of 0 and a
  // station of -1 mean that nothing is pending.
  t.st.loop.pendingTime = t.platform.timer() - 2.0;
  mainLoopPass(t.st);
  EXPECT_NE(t.st.loop.pendingTime, 0);
  t.st.loop.pendingTime = t.platform.timer() - 2.4;
  mainLoopPass(t.st);
  EXPECT_EQ(t.st.loop.pendingTime, 0);
  EXPECT_EQ(t.st.loop.pendingStation, -1);
  EXPECT_EQ(t.st.lists.currentStation, 0);
}

TEST(MainLoop, SharedPortGpsTogglesDtrAndBack) {
  TestStation t;
  FakeSerial* tnc = attachTnc(t);
  t.st.ports.hspMode = true;
  t.st.loop.lastHousekeeping = t.platform.timer();
  t.st.loop.lastAuxPollTime = t.platform.timer() - 31;
  mainLoopPass(t.st);
  EXPECT_EQ(tnc->control, 2);  // DTR low: the line carries the GPS
  EXPECT_EQ(t.row(1).substr(59, 20), " Toggling for NMEA..");
  // No GPS data is fed, so after 2.3 seconds the station gives up and hands the line back. The
  // poll time then restarts from the time-out, not from the moment of toggling.
  t.platform.sleep(2.3);
  mainLoopPass(t.st);
  EXPECT_EQ(tnc->control, 3);  // back to the TNC
  EXPECT_EQ(t.row(1).substr(59, 20), " HSP PORT TIME OUT..");
  EXPECT_NEAR(t.st.loop.lastAuxPollTime, t.platform.timer(), 0.05);
}

TEST(MainLoop, GpsBacklogDrainedToTheNewestSentences) {
  TestStation t;
  auto port = std::make_unique<FakeSerial>();
  FakeSerial* gps = port.get();
  t.st.ports.aux = std::move(port);
  t.st.ports.gpsOnAux = true;
  t.st.loop.lastHousekeeping = t.platform.timer();
  t.st.loop.lastAuxPollTime = t.platform.timer() - 31;
  // Twenty fixes, a minute apart in their time fields; only what fits in 500 bytes survives the drain.
  for (int i = 0; i < 20; ++i) {
    // Each sentence is 62 bytes, 1240 in all, so eight fit in 500 bytes. These are the ones with i
    // from 12 to 19, whose times run from 14:22 to 14:29.
    gps->feed("$GPRMC,14" + zeroPad(10 + i, 2) + "00,A,3854.00,N,07700.00,W,000.0,000.0,201226,,*00\r\n");
  }
  ASSERT_GT(gps->waiting(), 1000);
  mainLoopPass(t.st);
  // What is left may be split between the port and the partial line already read, so both are
  // counted.
  EXPECT_LE(gps->waiting() + static_cast<int>(t.st.ports.auxPartial.size()), 500);
  std::string own = t.st.lists.positionList[0];
  EXPECT_EQ(std::string(field(own, positionField::position)), "3854.00N/07700.00W");
  EXPECT_GE(val(field(own, positionField::reportTime)), 201422);      // one of the newest eight (500 bytes)
  EXPECT_NEAR(t.st.loop.lastHousekeeping, t.platform.timer(), 0.05);  // housekeeping follows the read
}

// The cursor goes to the alarm station on either screen, but only the positions screen also
// centres the map and changes the scale to 32. Latitude 3859.12N is 38 + 59.12 / 60 = 38.98533.
TEST(Housekeeping, AlarmShowsTheStationAsTheGoKeyDoes) {
  struct Case {
    ScreenCode screen;
    bool centred;
  };
  for (Case c : {Case{ScreenCode::MAP, false}, Case{ScreenCode::POSITS, true}}) {
    TestStation t;
    StationTables& l = t.st.lists;
    l.positionCount = 2;
    // This other station lies at 39.00N 77.00W, so picking the wrong record would fail the cursor
    // checks.
    l.positionList[1] = padTo("K1ONE     201430 @201430z3900.00N/07700.00W>000/000", 80);
    l.positionList[2] = padTo("K3ALM     201432 @201432z3859.12N/07701.23W>000/000", 80);
    l.alarmStation = 2;
    l.alarmRaised = true;
    t.st.settings.quietMode = true;
    t.st.screen.screenCode = c.screen;
    t.st.map.view.centreLat = 40;
    t.st.map.view.centreLon = 80;
    t.st.map.view.scale = 256;
    t.st.keyboard.currentKey = "X";
    t.st.map.anyMapLoaded = true;  // an empty map in slot 0 takes the redraw
    t.st.map.lockedSlot = 0;
    housekeeping(t.st);
    SCOPED_TRACE(static_cast<int>(c.screen));
    EXPECT_TRUE(l.alarmShown);
    EXPECT_NEAR(t.st.map.view.cursorLat, 38.98533, 1e-4);
    EXPECT_NEAR(t.st.map.view.cursorLon, 77.0205, 1e-4);
    EXPECT_EQ(t.st.map.view.centreLat == t.st.map.view.cursorLat, c.centred);
    EXPECT_EQ(t.st.map.view.scale, c.centred ? 32 : 256);
  }
}

TEST(MainLoop, MouseOnTheAuxiliaryPortMovesTheCursor) {
  TestStation t;
  auto port = std::make_unique<FakeSerial>();
  FakeSerial* mouse = port.get();
  t.st.ports.aux = std::move(port);
  t.st.ports.mouseOnAux = true;
  t.st.screen.screenCode = ScreenCode::MAP;
  t.st.loop.lastHousekeeping = t.platform.timer();
  float before = t.st.map.view.cursorLon;
  mouse->feed(std::string("\xc0\x8a\x80", 3));  // no button, ten units east
  mainLoopPass(t.st);
  EXPECT_EQ(mouse->waiting(), 0);
  // Longitudes west are held as positive numbers, so a move east makes the value smaller.
  EXPECT_LT(t.st.map.view.cursorLon, before);
}

namespace {

// A TNC port at which the window is closed (or a signal arrives) as the station writes its first
// bytes.
class QuitOnFirstWrite : public FakeSerial {
 public:
  explicit QuitOnFirstWrite(Platform& p) : platform(p) {}
  void write(std::string_view bytes) override {
    // The test must come before the base class call, which adds to written: afterwards it would no
    // longer be empty, and the quit would not be requested.
    if (written.empty()) platform.requestQuit();
    FakeSerial::write(bytes);
  }
  Platform& platform;
};

}  // namespace

// A quit that arrives while the station sends its queued lines (a wait after each) lets the pass
// finish: every queued line goes out, the KAM is switched back to its own port, and the loop ends
// before its next pass.
TEST(MainLoop, AQuitDuringAnUpdateTakesEffectWhenThePassHasEnded) {
  TestStation t;
  auto port = std::make_unique<QuitOnFirstWrite>(t.platform);
  QuitOnFirstWrite* tnc = port.get();
  t.st.ports.tnc = std::move(port);
  // With both ports on, each queued line goes out twice: plain, then between ~a and |a for the
  // other port. The closing |a is the switch back.
  t.st.transmit.kamBothPorts = true;
  t.st.transmit.outgoingLines = {"W1AW     :ack1", "K3ABC    :ack2"};
  bool ended = false;
  // The exception is caught by hand so that its status can be checked; ended shows that the loop
  // did not simply return.
  try {
    mainLoop(t.st);
  } catch (const EndProgram& end) {
    ended = true;
    EXPECT_EQ(end.status, 0);
  }
  EXPECT_TRUE(ended);
  EXPECT_EQ(tnc->written,
            "W1AW     :ack1\r~aW1AW     :ack1\r|a"
            "K3ABC    :ack2\r~aK3ABC    :ack2\r|a");
  EXPECT_TRUE(t.st.transmit.outgoingLines.empty());
  // Before the next pass: a line waiting now is left for the next start.
  tnc->feed("N0CALL>TARN:a line that arrived as the station ended\r");
  // The quit request is still set, so this second call ends before it reads the waiting line.
  EXPECT_THROW(mainLoop(t.st), EndProgram);
  EXPECT_GT(tnc->waiting(), 0);
}
