// ARNAV units on the TNC port, the DGPS relay and the GPS options that decide which receiver is
// read.
#include <gtest/gtest.h>

#include <memory>

#include "core/main_loop.h"
#include "nav/nav_station.h"
#include "support/fake_serial.h"

namespace {

using namespace positionField;

// Feeds scripted bytes to fake serial ports and checks what the station makes of them, mostly in
// its own record. attach() gives the port to the station and returns a plain pointer for feeding
// and inspection, valid as long as the slot keeps that port. The ARNAV tests feed the data lines
// first, because the packet() call that follows makes the station read them.
FakeSerial* attach(std::unique_ptr<SerialPort>& slot) {
  auto port = std::make_unique<FakeSerial>();
  FakeSerial* raw = port.get();
  slot = std::move(port);
  return raw;
}

// The base is built before the initializer of tnc runs, so st.ports already exists when the port
// is attached.
struct ArnavStation : NavStation {
  FakeSerial* tnc = attach(st.ports.tnc);
  ArnavStation() {
    st.ports.singlePortGps = true;
    st.nav.arnavMode = true;
  }
};

TEST(Arnav, DataLinesGiveTheOwnReport) {
  ArnavStation s;
  s.tnc->feed("AN 38 5712\r\nBW 076 3045\r\nC123\r\nD045\r\n");
  s.packet("\x02X");
  const std::string& own = s.ownRecord();
  EXPECT_EQ(at(own, lookupKey), "W1OWN     ");
  EXPECT_EQ(at(own, reportTimeStamp), s.st.time.reportTimeStamp);
  EXPECT_EQ(at(own, position), "3857.12N/07630.45W");
  EXPECT_EQ(flag(own, symbol), '-');
  EXPECT_EQ(at(own, courseSpeed), "123/045");
  EXPECT_EQ(rtrim(at(own, comment)), "/ARNAV/ARNAV data");
  EXPECT_EQ(s.tag().substr(0, 4), "ARN:");
  EXPECT_EQ(s.tnc->waiting(), 0);
}

TEST(Arnav, FramedLatitudeDashesAltitudeAndWaypoints) {
  ArnavStation s;
  s.st.lists.positionList[0][positionField::symbol.column - 1] = '/';
  // A value with dashes counts as zero: D-5- gives speed 000. No longitude line is fed, hence
  // 00000.00W in the record.
  s.tnc->feed("C--\r\nD-5-\r\n@b 01234\r\nWSHORT N 38 5712 W 076 30\r\nWKBWI  N 39 1030 W 076 4005\r\n");
  // The literal is in two parts because A is a hex digit and would otherwise join the escape
  // before it.
  s.packet(
      "\x03\x02"
      "AN 38 5712");  // the frame's own line carries the latitude
  const std::string& own = s.ownRecord();
  EXPECT_EQ(at(own, position), "3857.12N/00000.00W");
  EXPECT_EQ(flag(own, symbol), '\'');  // the aircraft
  EXPECT_EQ(at(own, courseSpeed), "000/000");
  EXPECT_EQ(rtrim(at(own, comment)), "/A=001234/ARNAV data");
  // The 25-character waypoint line is ignored, the longer one follows as a position report.
  EXPECT_EQ(s.st.loop.pendingLine, "KBWI>TARN:!3910.30N/07640.05WoWayPoint");
}

TEST(Arnav, OnlyInArnavModeAndOnlyAFramedLine) {
  // Each pair breaks one condition: the mode is off, or the start byte comes after eight other
  // characters. The position must keep its initial value.
  for (auto [arnav, line] : {std::pair{false, "\x02X"}, std::pair{true, "ABCDEFGH\x02X"}}) {
    ArnavStation s;
    s.st.nav.arnavMode = arnav;
    s.tnc->feed("AN 38 5712\r\n");
    s.packet(line);
    EXPECT_EQ(at(s.ownRecord(), position), "3900.00N/07700.00W");
  }
}

TEST(Dgps, CorrectionsGoToTheReceiverOnlyWhenRelayed) {
  for (bool relay : {false, true}) {
    NavStation s;
    FakeSerial* gps = attach(s.st.ports.aux);
    s.st.ports.gpsOnAux = true;
    s.st.nav.dgpsRelay = relay;
    s.packet("K7DGP>DGPS:$GPRTC,corrections");
    EXPECT_EQ(s.t.row(1).substr(59, 20), " DGPS ACTIVE ON FREQ");
    // The notice appears either way; the relay setting decides whether the text after the packet
    // header is written, with CR LF added.
    EXPECT_EQ(gps->written, relay ? "$GPRTC,corrections\r\n" : "");
  }
}

// N pauses the receiver on the auxiliary port; S takes GPS sentences from the TNC's line.
TEST(GpsOptions, PauseAndSinglePort) {
  NavStation s;
  FakeSerial* gps = attach(s.st.ports.aux);
  s.st.ports.gpsOnAux = true;
  s.st.ports.gpsPaused = true;
  s.st.loop.lastHousekeeping = s.st.platform.timer();
  // Makes a poll overdue, so the first pass would read the port if it were not paused.
  s.st.loop.lastAuxPollTime = s.st.platform.timer() - 60;
  gps->feed("$GPRMC,123519,A,4807.038,N,01131.000,E,022.4,084.4,230394,003.1,W*6A\r\n");
  mainLoopPass(s.st);
  EXPECT_GT(gps->waiting(), 40);
  s.st.ports.gpsPaused = false;
  mainLoopPass(s.st);
  EXPECT_EQ(at(s.ownRecord(), courseSpeed), "084/022");

  NavStation spm;
  spm.packet("$GPRMC,123519,A,4807.038,N,01131.000,E,022.4,084.4,230394,003.1,W*6A");
  EXPECT_EQ(at(spm.ownRecord(), position), "3900.00N/07700.00W");  // not a GPS line without SPM
  spm.st.ports.singlePortGps = true;
  spm.packet("$GPRMC,123519,A,4807.038,N,01131.000,E,022.4,084.4,230394,003.1,W*6A");
  EXPECT_EQ(at(spm.ownRecord(), position), "4807.03N/01131.00E");
}

}  // namespace
