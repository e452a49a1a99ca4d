// The NMEA parser: each sentence kind by the columns of the report it builds, the hand-over of a
// fix to the main loop, the time field, the surveyed-position check and input that is cut short.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "nav/nav_station.h"
#include "nav/nmea_log.h"
#include "stations/position_text.h"

namespace {

using namespace positionField;

// Feeds sentences to the parser through own(), as the station's own receiver, or packet(), as a
// monitor line followed by the main loop's commits, and compares columns of the 80-character
// record. A GGA or GLL fix is held in st.loop as the pending report, so that a VTG can still add
// course and speed, while an RMC goes straight into the station's record. fixTaken marks that a
// cycle has its fix; some tests clear it by hand to begin a new cycle.
const std::string gga = "$GPGGA,123519,4807.038,N,01131.000,E,1,08,0.9,545.4,M,46.9,M,,*47";
const std::string vtg = "$GPVTG,309.62,T,,M,0.13,N,0.2,K,A*23";  // magnetic course left empty
const std::string rmc = "$GPRMC,123519,A,4807.038,N,01131.000,E,022.4,084.4,230394,003.1,W*6A";

TEST(NmeaInput, GgaFixWaitsForItsCourse) {
  struct Case {
    std::string sentence;
    std::string comment;
    std::string altitudeText;
  };
  // Quality 0 changes the comment but the fix is still held. A sentence ending after the quality
  // gets a comment of its own and no altitude, and an altitude in F is taken as feet without
  // conversion: 545.4 gives 000545.
  const Case cases[] = {
      {gga, "/good GGA FIX", "/A=001789"},  // 545.4 m
      {"$GPGGA,123519,4807.038,N,01131.000,E,0,08,0.9,545.4,M,46.9,M,,*47", "/Last gps fix", "/A=001789"},
      {"$GPGGA,123519,4807.038,N,01131.000,E,1", "/PACCOMM  3.1", ""},  // ends after the quality
      {"$GPGGA,123519,4807.038,N,01131.000,E,1,08,0.9,545.4,F,46.9,M,,", "/good GGA FIX", "/A=000545"},
      {"$GPGGA,123519,4807.038,N,01131.000,E,1,08,0.9,,M,46.9,M,,", "/good GGA FIX", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.sentence);
    NavStation s;
    s.own(c.sentence);
    ASSERT_TRUE(s.hasPending());
    const std::string& r = s.pending();
    EXPECT_EQ(r.size(), 80u);
    EXPECT_EQ(at(r, lookupKey), "W1OWN     ");
    EXPECT_EQ(at(r, receivedStamp), "201432 ");
    // Day 20 comes from the station's clock, 1235 from the sentence; the seconds are dropped.
    EXPECT_EQ(at(r, reportTimeStamp), "@201235z");
    // Minutes are cut, not rounded, to two decimals: 07.038 becomes 07.03.
    EXPECT_EQ(at(r, position), "4807.03N/01131.00E");
    EXPECT_EQ(flag(r, symbol), '-');  // the station's own symbol
    EXPECT_EQ(at(r, courseSpeed), "GGA/NUL");
    EXPECT_EQ(at(r, sourceTag), "/TARN");
    EXPECT_EQ(at(r, fixComment), c.comment);
    EXPECT_EQ(rtrim(at(r, altitude)), c.altitudeText);
    EXPECT_EQ(s.st.loop.pendingStation, 0);
    EXPECT_TRUE(s.st.nav.fixTaken);
    EXPECT_FALSE(s.st.decode.commitNow);
    EXPECT_EQ(at(s.ownRecord(), position), "3900.00N/07700.00W");  // nothing stored yet
  }
}

TEST(NmeaInput, VtgAddsCourseOnlyToAFreshFixOfItsStation) {
  NavStation s;
  s.own(gga);
  s.own(vtg);
  // Whole degrees and whole knots are kept: 309.62 gives 309, 0.13 gives 000.
  EXPECT_EQ(at(s.pending(), courseSpeed), "309/000");
  EXPECT_TRUE(s.st.decode.courseAdded);
  EXPECT_TRUE(s.st.nav.courseTaken);

  NavStation late;
  late.own(gga);
  // After 2.5 seconds the fix is too old to take a course. own() does not commit a held fix, so it
  // is still there to be compared.
  late.st.platform.sleep(2.5);
  late.own(vtg);
  EXPECT_EQ(at(late.pending(), courseSpeed), "GGA/NUL");
  EXPECT_FALSE(late.st.decode.courseAdded);

  NavStation other;
  other.own(gga);
  other.st.lists.positionCount = 1;
  other.st.lists.positionList[1] = padTo("K1ABC     201432 @201432/3901.00N/07701.00W>000/000", 80);
  std::string report;
  parseNmeaSentence(other.st, vtg, 0, "K1ABC     ", report);
  EXPECT_EQ(at(other.pending(), courseSpeed), "GGA/NUL");
  EXPECT_FALSE(other.st.decode.courseAdded);

  // Only the two fields read count: an empty course or speed is an error, an empty magnetic
  // course is not.
  for (auto [sentence, expected] :
       {std::pair{"$GPVTG,,T,,M,0.13,N,0.2,K,A", "VTG/ERR"}, std::pair{"$GPVTG,054.7,T,034.4,M,,N,010.2,K", "VTG/ERR"},
        std::pair{"$GPVTG,054.7,T,034.4,M,005.5,N,010.2,K", "054/005"},
        std::pair{"$GPVTG,0.00,T,,,0.00,N,0.00,K,A*70", "000/000"}}) {
    NavStation v;
    v.own(gga);
    v.own(sentence);
    // Speed is the knots field, 005.5 giving 005; the km/h value 010.2 beside it does not stand in
    // for an empty knots field.
    EXPECT_EQ(at(v.pending(), courseSpeed), expected) << sentence;
  }
}

TEST(NmeaInput, RmcIsCommittedAtOnce) {
  NavStation s;
  s.own(rmc);
  EXPECT_FALSE(s.hasPending());
  const std::string& r = s.ownRecord();
  EXPECT_EQ(at(r, reportTimeStamp), "@201235z");
  EXPECT_EQ(at(r, position), "4807.03N/01131.00E");
  // RMC gives speed before course, 022.4 then 084.4; the record has them the other way round.
  EXPECT_EQ(at(r, courseSpeed), "084/022");
  EXPECT_EQ(at(r, fixComment), "/good RMC Fix");
  EXPECT_EQ(rtrim(at(r, altitude)), "");

  NavStation warning;
  // Status V marks the fix as invalid, so the record keeps its starting position.
  warning.own("$GPRMC,123519,V,4807.038,N,01131.000,E,022.4,084.4,230394,003.1,W*6A");
  EXPECT_EQ(at(warning.ownRecord(), position), "3900.00N/07700.00W");
  NavStation noCourse;
  noCourse.own("$GPRMC,123519,A,4807.038,N,01131.000,E,,,230394,,");
  EXPECT_EQ(at(noCourse.ownRecord(), courseSpeed), "NUL/NUL");
}

// A receiver sending GGA, RMC and VTG: the GGA committed after the RMC keeps the RMC's course.
TEST(NmeaInput, GgaOfTheSameCycleKeepsTheRmcCourse) {
  NavStation s;
  s.own(gga);
  s.own(rmc);
  EXPECT_EQ(at(s.ownRecord(), courseSpeed), "084/022");
  // The held GGA is committed after the RMC and would overwrite 084/022 with GGA/NUL, so it takes
  // over the RMC's values while keeping its own altitude.
  EXPECT_EQ(at(s.pending(), courseSpeed), "084/022");
  EXPECT_EQ(rtrim(at(s.pending(), altitude)), "/A=001789");
}

TEST(NmeaInput, AltitudeSentencesPatchTheRecord) {
  // 246 metres become 806 feet: 246 x 3.28 is 806.88 and the fraction is dropped. M and m count
  // alike, and f leaves the number as it is.
  for (auto [sentence, feet] : {std::pair{"$PGRMZ,246,f,3*1B", "/A=000246"}, std::pair{"$PGRMZ,246,M,3", "/A=000806"},
                                std::pair{"$PGRMZ,246,m,3", "/A=000806"}, std::pair{"$PGGLBALT,1000,M", "/A=003280"}}) {
    NavStation s;
    std::string before = s.ownRecord();
    s.own(sentence);
    EXPECT_EQ(at(s.ownRecord(), altitude), feet) << sentence;
    EXPECT_EQ(s.ownRecord().substr(0, 69), before.substr(0, 69));
    EXPECT_FALSE(s.hasPending());
  }
}

TEST(NmeaInput, GllAndLoranReceivers) {
  NavStation s;
  s.own("$GPGLL,4916.45,N,12311.12,W,225444,A");
  EXPECT_EQ(at(s.pending(), fixComment), "/Last GLL fix");
  EXPECT_EQ(at(s.pending(), reportTimeStamp), s.st.time.reportTimeStamp);  // the PC clock's
  EXPECT_EQ(at(s.pending(), position), "4916.45N/12311.12W");
  EXPECT_EQ(at(s.pending(), courseSpeed), "GLL/NUL");

  NavStation loran;
  loran.own("$LCGLL,4001.74,N,07409.43,W");
  EXPECT_EQ(at(loran.pending(), fixComment), "/Last LOR fix");
  EXPECT_EQ(loran.st.decode.lastEventTag, "LOR:");

  NavStation empty;
  empty.own("$GPGLL,,N,12311.12,W,225444,A");
  EXPECT_FALSE(empty.hasPending());
  // A sentence without latitude must leave the cycle open, so that another sentence can still give
  // the fix.
  EXPECT_FALSE(empty.st.nav.fixTaken);
  EXPECT_NE(empty.t.row(1).find(" BAD NMEA L/L: "), std::string::npos);
}

TEST(NmeaInput, GgaModeTakesEveryGgaAndNothingElse) {
  NavStation s;
  s.st.nav.ggaMode = true;
  s.own(rmc);
  s.own("$GPGLL,4916.45,N,12311.12,W,225444,A");
  EXPECT_FALSE(s.hasPending());
  EXPECT_EQ(at(s.ownRecord(), position), "3900.00N/07700.00W");
  s.own(gga);
  // In this mode a second GGA does not wait for the first to be stored: it takes the pending place
  // and the first moves to previousReport, from where the main loop commits it.
  s.own("$GPGGA,123520,4807.040,N,01131.000,E,1,08,0.9,545.4,M,46.9,M,,");
  EXPECT_EQ(at(s.pending(), position), "4807.04N/01131.00E");
  EXPECT_EQ(s.st.loop.previousStation, 0);  // the first fix was displaced
  EXPECT_EQ(at(s.st.loop.previousReport, position), "4807.03N/01131.00E");
  EXPECT_NE(s.t.row(s.st.screen.textRows - 2).find(" GGA DATA:  123520,4807.040"), std::string::npos);

  NavStation once;  // outside GGA mode the first position of a cycle stands
  once.own(gga);
  once.own("$GPGGA,123520,4807.040,N,01131.000,E,1,08,0.9,545.4,M,46.9,M,,");
  EXPECT_EQ(at(once.pending(), position), "4807.03N/01131.00E");
}

TEST(NmeaInput, RawGpsPacketsOfOtherStations) {
  NavStation s;
  s.packet("K1ABC>GPSLK:" + gga);
  int k = s.stationOf("K1ABC");
  ASSERT_GT(k, 0);
  EXPECT_EQ(s.st.loop.pendingStation, k);
  EXPECT_EQ(at(s.pending(), sourceTag), "/raw*");
  EXPECT_EQ(at(s.pending(), lookupKey), "K1ABC     ");
  // The course arrives in a packet of its own; packet() sees courseAdded and stores the completed
  // fix at once.
  s.packet("K1ABC>GPSLK:" + vtg);
  EXPECT_EQ(at(s.st.lists.positionList[k], position), "4807.03N/01131.00E");
  EXPECT_EQ(at(s.st.lists.positionList[k], courseSpeed), "309/000");
  EXPECT_EQ(at(s.ownRecord(), position), "3900.00N/07700.00W");

  // A sentence that gives no position leaves no station at 0000.00N behind.
  int count = s.st.lists.positionCount;
  s.packet("K2XYZ>GPSLK:$GPGSV,3,1,12,2,15,123,,5,45,347,45,6,58,198,,7,45,212,*77");
  EXPECT_EQ(s.st.lists.positionCount, count);
}

// A GPS sharing the TNC's line: sentences arrive as monitor lines.
TEST(NmeaInput, SharedPortSentencesSetTheOwnPosition) {
  NavStation s;
  s.st.ports.singlePortGps = true;
  s.packet(gga);
  EXPECT_EQ(s.st.loop.pendingStation, 0);
  s.packet(vtg);
  EXPECT_EQ(s.st.decode.lastEventTag, "LN2:");
  EXPECT_EQ(at(s.ownRecord(), position), "4807.03N/01131.00E");
  EXPECT_EQ(at(s.ownRecord(), courseSpeed), "309/000");
  EXPECT_FALSE(s.hasPending());
}

TEST(NmeaInput, UtcDayAcrossLocalMidnight) {
  struct Case {
    const char* clock;
    float zone;
    const char* gpsTime;
    const char* field;
  };
  // For 21:30 on the 20th at zone -5, UTC is 26:30, which is 02:30 on the 21st. At +10, 06:00 on
  // the 1st of December is 20:00 on the 30th of November. Hours and minutes come from the
  // sentence, the day from this reckoning.
  for (Case c : {Case{"2026-12-20T21:30:00", -5, "023000", "@210230z"},  // UTC is already tomorrow
                 Case{"2026-12-31T21:30:00", -5, "023000", "@010230z"},  // and next month
                 Case{"2026-11-30T21:30:00", -5, "023000", "@010230z"},  // a 30-day month
                 Case{"2026-12-21T06:00:00", 10, "200000", "@202000z"},  // UTC is still yesterday
                 Case{"2026-12-01T06:00:00", 10, "200000", "@302000z"},  // the end of November
                 Case{"2026-12-20T14:32:00", -5, "193200", "@201932z"}}) {
    NavStation s(c.clock);
    s.st.identity.timeZone = c.zone;
    // Counts from 1, so 7 is the comma after $GPGGA and 8 the first digit of the time; the call
    // steps over the comma and no further.
    int cursor = 7;
    std::string timeField;
    makeGpsTimeStamp(s.st, std::string("$GPGGA,") + c.gpsTime + ",4807.038,N", cursor, timeField);
    EXPECT_EQ(timeField, c.field) << c.clock;
    EXPECT_EQ(cursor, 8);
  }
  NavStation s;
  for (const char* noTime : {"$GPGGA", "$GPGGA,,4807.038,N"}) {
    int cursor = 7;
    std::string timeField;
    makeGpsTimeStamp(s.st, noTime, cursor, timeField);
    // With no time to read, the field still has its eight characters, filled with stars and ending
    // in a slash.
    EXPECT_EQ(timeField, "*******/") << noTime;
  }
}

TEST(NmeaInput, TimeSyncLocksTheProgramClockToGpsMinutes) {
  NavStation s;
  s.st.nav.timeSyncPending = true;
  s.packet("K1ABC>GPSLK:" + gga);  // another station's time does not count
  EXPECT_TRUE(s.st.nav.timeSyncPending);
  s.st.nav.fixTaken = false;  // a new cycle of the own receiver
  s.own(gga);
  EXPECT_FALSE(s.st.nav.timeSyncPending);
  // The clock goes from 14:32 to 14:35: the minutes are taken from 123519, its hour 12 is not.
  EXPECT_EQ(s.st.platform.timeText().substr(0, 5), "14:35");  // the hour stays the PC's
  EXPECT_NE(s.t.row(1).find("PC now locked to GPS mins"), std::string::npos);
}

TEST(NmeaInput, SurveyedPositionMeasuresAndCorrects) {
  NavStation s;
  s.st.nav.positionCheckOn = true;
  s.st.nav.surveyedLatitude = 39.0f;
  s.st.nav.surveyedLongitude = 77.0f;
  s.own("$GPGGA,123519,3900.030,N,07700.000,W,1,08,0.9,100,M,,,,");  // 0.0005 degrees north
  // The error is surveyed minus measured: 0.030 minutes north is 0.0005 degrees, hence the minus
  // sign. That is about 61 yards, below the 100 yard warning.
  EXPECT_NEAR(s.st.nav.gpsErrorLat, -0.0005, 1e-5);
  EXPECT_NEAR(s.st.nav.gpsErrorLon, 0, 1e-5);
  EXPECT_EQ(s.t.row(1).find("WARNING"), std::string::npos);
  s.st.nav.fixTaken = false;
  s.packet("K1ABC>GPSLK:$GPGGA,123519,3830.160,N,07630.000,W,1,08,0.9,100,M,,,,");
  // The tolerance allows for the record's steps of 0.01 minute, about 0.00017 degrees, yet is
  // smaller than the correction, so an uncorrected fix would fail.
  EXPECT_NEAR(positionToDegrees(s.pending()).latitude, 38.502667 - 0.0005, 2e-4);  // moved by the error

  NavStation far;
  far.st.nav.positionCheckOn = true;
  far.st.nav.surveyedLatitude = 39.0f;
  far.st.nav.surveyedLongitude = 77.0f;
  far.own("$GPGGA,123519,3900.600,N,07700.000,W,1,08,0.9,100,M,,,,");  // 0.01 degrees off
  EXPECT_NE(far.t.row(1).find(" WARNING!  GPS err > 100 YDS"), std::string::npos);
  EXPECT_NEAR(far.st.nav.gpsErrorLat, -0.01, 1e-4);
  far.st.nav.fixTaken = false;
  far.own("$GPGGA,123521,3906.000,N,07700.000,W,1,08,0.9,100,M,,,,");  // 0.1 degrees: no drift
  // An error this large is not kept as a correction, and the -0.01 from the fix before is set to 0
  // as well.
  EXPECT_EQ(far.st.nav.gpsErrorLat, 0);
}

TEST(NmeaInput, LogHoldsUsableGgaAndEveryRmc) {
  NavStation s;
  toggleNmeaLog(s.st);
  ASSERT_TRUE(s.st.nav.nmeaLogOn);
  EXPECT_EQ(s.st.nav.nmeaLogName, "logs\\NMEA1432.20");
  EXPECT_NE(s.t.row(1).find("OPENING NMEA FILE: logs\\NMEA1432.20"), std::string::npos);
  s.own(gga);
  s.own(vtg);
  s.own("$GPGGA,123519,,N,01131.000,E,1,08,0.9,545.4,M,46.9,M,,");
  s.own("$GPRMC,123519,V,4807.038,N,01131.000,E,022.4,084.4,230394,003.1,W*6A");
  std::string name = s.st.nav.nmeaLogName;
  toggleNmeaLog(s.st);
  EXPECT_FALSE(s.st.nav.nmeaLogOn);
  EXPECT_NE(s.t.row(1).find(" CLOSING FILE logs\\NMEA1432.20"), std::string::npos);
  std::ifstream in(s.st.platform.hostPath(name), std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  // The VTG and the GGA without latitude are absent, while the RMC is logged in spite of its
  // status V. Each line begins with the station padded to ten characters.
  EXPECT_EQ(text.str(), "W1OWN     " + gga +
                            "\r\nW1OWN     $GPRMC,123519,V,4807.038,N,01131.000,E,022.4,084.4,230394,003.1,W*6A\r\n");
}

// Sentences cut after every character, overlong fields and junk: the parser never reads outside
// the line, and a report it hands over is always a whole record.
TEST(NmeaInput, DamagedSentences) {
  std::vector<std::string> lines;
  for (const std::string& whole :
       {gga, rmc, vtg, std::string("$PGRMZ,246,f,3*1B"), std::string("$LCGLL,4001.74,N,07409.43,W")}) {
    // Starts at length 0 and includes the full length, so the empty line and the intact sentence
    // are tried too.
    for (size_t n = 0; n <= whole.size(); ++n) lines.push_back(whole.substr(0, n));
  }
  lines.push_back("$GPGGA,123519," + std::string(200, '9') + ",N,01131.000,E,1,08,0.9,545.4,M");
  lines.push_back("$GPGGA,123519,4807.038,N,01131.000,E,1,08,0.9," + std::string(200, '9') + ",M");
  lines.push_back("$PGRMZ," + std::string(200, '9') + ",f");
  lines.push_back("$GPGGA123519 4807.038 N 01131.000 E 1 08 0.9 545.4 M");
  lines.push_back("$GPRMC,ab:cd,A,48x7.0z8,N,0113!.000,E,--,??,230394");
  lines.push_back(std::string(2048, 'G'));
  for (const std::string& line : lines) {
    NavStation s;
    s.own(line);
    s.own(vtg);
    std::string report;
    parseNmeaSentence(s.st, line, 12, "K1ABC     ", report);
    EXPECT_TRUE(report.empty() || report.size() == 80u) << line;
    // Fields are addressed by column, so a record of another length would shift or cut them; the
    // check includes the own record at 0.
    for (int i = 0; i <= s.st.lists.positionCount; ++i) ASSERT_EQ(s.st.lists.positionList[i].size(), 80u) << line;
    if (s.hasPending()) {
      EXPECT_EQ(s.pending().size(), 80u);
    }
  }
}

}  // namespace
