// Positions out: the DeLorme moving-map output on the auxiliary port and STREETS.GPS.
#include <gtest/gtest.h>

#include <memory>

#include "core/main_loop.h"
#include "nav/nav_station.h"
#include "nav/nmea_output.h"
#include "support/fake_serial.h"

namespace {

// Fits the station with a fake serial port as its auxiliary port. The station owns the fake;
// moving only borrows it to read what was written, so it is valid while that port stays installed.
struct OutputStation : NavStation {
  FakeSerial* moving = nullptr;
  explicit OutputStation(const std::string& clock = "2026-12-20T14:05:09") : NavStation(clock) {
    auto port = std::make_unique<FakeSerial>();
    // Taken before the move, which leaves port null.
    moving = port.get();
    st.ports.aux = std::move(port);
    st.ports.delormeOnAux = true;
    st.identity.timeZone = -5;
  }
  int add(const std::string& record) {
    StationTables& t = st.lists;
    // Counting up first puts records in slots from 1, and the returned index is what
    // sendNmeaPosition takes.
    t.positionCount += 1;
    t.positionList[t.positionCount] = padTo(record, positionWidth);
    return t.positionCount;
  }
};

TEST(NmeaOutput, GgaAndVtgOfAStation) {
  OutputStation s;
  // Course 090 and speed 045 go to the VTG sentence, the digits after /A= to the GGA altitude, and
  // 14:05:09 at zone -5 becomes 190509.
  int i = s.add("K1ABC     201405 @201405z3859.12N/07701.23W>090/045/TARN/good GGA FIX/A=001789");
  sendNmeaPosition(s.st, i);
  EXPECT_EQ(s.moving->written,
            "$GPGGA,190509,3859.12,N,07701.23,W,1,,,001789,F,,,,\r\n"
            "$GPVTG,090,T,,M,045,N,,K\r\n");

  OutputStation plain;  // no altitude, no comment after the speed: no VTG; south and east as sent
  int j = plain.add("K2XYZ     201405 @201405z2712.64S/15303.12E>090/045");
  sendNmeaPosition(plain.st, j);
  EXPECT_EQ(plain.moving->written, "$GPGGA,190509,2712.64,S,15303.12,E,1,,,,F,,,,\r\n");

  OutputStation off;
  off.st.ports.delormeOnAux = false;
  sendNmeaPosition(off.st, off.add("K1ABC     201405 @201405z3859.12N/07701.23W>090/045/x"));
  EXPECT_EQ(off.moving->written, "");
}

TEST(NmeaOutput, UtcHourWrapsAtMidnight) {
  OutputStation s("2026-12-20T21:30:00");
  // 21:30 plus five hours is 26:30, which must come out as hour 02.
  sendNmeaPosition(s.st, 0);
  EXPECT_EQ(s.moving->written.substr(0, 14), "$GPGGA,023000,");
}

std::vector<std::string> streetsLines(OutputStation& s) {
  std::vector<std::string> lines;
  // EXPECT rather than ASSERT, because a fatal assertion needs a function returning void.
  EXPECT_TRUE(s.st.platform.readLines("STREETS.GPS", lines));
  return lines;
}

TEST(StreetsFile, TheLastFiftyStationsWithAPosition) {
  OutputStation s;
  // Ten more than the file holds, so S1 to S10 drop out and S11 leads. Its latitude is 38 + 59.12
  // / 60 = 38.98533.
  for (int i = 1; i <= 60; ++i) {
    s.add(padTo("S" + std::to_string(i), 10) + "201405 @201405z3859.12N/07701.23W>000/000");
  }
  writeStreetsFile(s.st);
  std::vector<std::string> lines = streetsLines(s);
  ASSERT_EQ(lines.size(), 50u);
  EXPECT_EQ(lines.front(), " 38.98533     -77.0205       Type> S11      ");  // zones of 14 columns
  EXPECT_EQ(lines.back().substr(28), " Type> S60      ");
  EXPECT_NE(s.t.row(1).find(" *** outputing STREETS.GPS *** "), std::string::npos);
}

TEST(StreetsFile, StationsAtLatitudeOrLongitudeZeroAreLeftOut) {
  OutputStation s;
  s.add("EQUATOR   201405 @201405z0000.00N/07701.23W>000/000");
  s.add("GREENWICH 201405 @201405z5128.00N/00000.00W>000/000");
  s.add("SOUTHEAST 201405 @201405z2712.64S/15303.12E>000/000");
  writeStreetsFile(s.st);
  std::vector<std::string> lines = streetsLines(s);
  ASSERT_EQ(lines.size(), 2u);  // the own station and the one off both zero lines
  EXPECT_EQ(lines[0], " 39           -77            Type- W1OWN    ");
  // 27 + 12.64 / 60 = 27.21067, negative for south.
  EXPECT_EQ(lines[1].substr(0, 28), "-27.21067      153.052      ");  // east positive
}

// The Klynas option: the main loop writes the file every poll interval, and each commit too.
TEST(StreetsFile, WrittenByTheMainLoopAndTheCommit) {
  OutputStation s;
  s.st.settings.streetOutput = true;
  s.st.ports.auxPollInterval = 5;
  s.st.loop.lastHousekeeping = s.st.platform.timer();
  // Six seconds back exceeds the interval of five, so a single pass is enough to write the file.
  s.st.loop.lastAuxPollTime = s.st.platform.timer() - 6;
  mainLoopPass(s.st);
  EXPECT_EQ(streetsLines(s).size(), 1u);
  // No further pass runs, so the second line must come from the packet's commit.
  s.packet("K1ABC>TARN:!3859.12N/07701.23W>mobile");
  EXPECT_EQ(streetsLines(s).size(), 2u);
}

}  // namespace
