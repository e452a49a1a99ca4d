// Replay: the file names, which records of each kind of file are drawn, damaged files, the speed,
// pause and stop keys, AUTOTRACK, and a day of traffic whose histories replay to its trails.

#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <sstream>

#include "decode/decoder.h"
#include "files/history_station.h"
#include "files/replay.h"
#include "files/track_history.h"

using namespace history_fixture;

namespace {

std::string fixture(const std::string& name) {
  std::ifstream in(std::string(TARN_FIXTURES) + "/replay/" + name, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// A station whose keyboard answers the replay's questions, with an empty map to draw on.
struct Replayer : HistoryStation {
  explicit Replayer(const std::string& keys) : HistoryStation(3, keys) { emptyMap(); }
  // Memory slots 1..n: the stations moving in turn.
  void fillMemory(int n) {
    for (int k = 1; k <= n; ++k) move(1 + k % 3, k);
  }
  std::string bottomRow() const { return rtrim(row(st.screen.textRows)); }
};

}  // namespace

TEST(ReplayNames, KindAndDirectoryOfTheTypedName) {
  struct Case {
    const char* answer;
    ReplayKind kind;
    const char* path;
  } cases[] = {
      {"track", ReplayKind::TrackHistory, "HSTS\\TRACK.HST"},
      {"TK201432.HST", ReplayKind::TrackHistory, "HSTS\\TK201432.HST"},
      {"freq4439.bk", ReplayKind::Backup, "BAKS\\FREQ4439.BK"},
      {"BL201432.LOG", ReplayKind::BeaconLog, "LOGS\\BL201432.LOG"},
      {"C:\\CAPT.DOS", ReplayKind::NmeaCapture, "C:\\CAPT.DOS"},
      {"trips\\capt.dos", ReplayKind::NmeaCapture, "\\TRIPS\\CAPT.DOS"},
      {"..\\BAKS\\OLD.HST", ReplayKind::TrackHistory, "..\\BAKS\\OLD.HST"},
  };
  for (const Case& c : cases) {
    ReplayFileName f = replayFileName(c.answer);
    EXPECT_EQ(f.kind, c.kind) << c.answer;
    EXPECT_EQ(f.path, c.path) << c.answer;
  }
}

TEST(Replay, EachKindOfFileDrawsItsPositionRecords) {
  struct Case {
    const char* keys;
    const char* file;     // below the station directory
    const char* fixture;  // in tests/fixtures/replay
    int records, drawn;
    const char* last;  // the bottom row after the replay
  } cases[] = {
      // Only the "p," records of a backup, without their tag; the "l" and "a" lines are not drawn.
      {"stations.bk{Enter}{Enter}", "BAKS/STATIONS.BK", "STATIONS.BK", 3, 3,
       "K003XX    201432 @201432/3813.00N/07703.00W>000/000/Mobile"},
      // A backup given a history's name is read as a history: every line, none of them drawn.
      {"old{Enter}{Enter}", "HSTS/OLD.HST", "STATIONS.BK", 10, 0, "h,TIME      , 14 , 999"},
      // A beacon log is shown line by line and never drawn.
      {"bl201432.log{Enter}{Enter}", "LOGS/BL201432.LOG", "DAMAGED.HST", 4, 0, "K003XX    2014"},
      // The GGA and RMC fixes of a raw NMEA capture are drawn; the VTG has course and speed only.
      {"capt.dos{Enter}{Enter}", "CAPT.DOS", "CAPT.DOS", 3, 2,
       "          201432                           /054/005$GPVTG,054.7,T,034.4,M,005.5"},  // cut at 79
  };
  for (const Case& c : cases) {
    Replayer r(c.keys);
    r.writeFile(c.file, fixture(c.fixture));
    ReplaySummary s = replayFile(r.st);
    EXPECT_EQ(s.records, c.records) << c.keys;
    EXPECT_EQ(s.drawn, c.drawn) << c.keys;
    EXPECT_EQ(r.bottomRow(), c.last) << c.keys;
    EXPECT_EQ(r.st.screen.screenCode, ScreenCode::MAP) << c.keys;
  }
}

TEST(Replay, RawNmeaSentencesBecomeRecords) {
  struct Case {
    const char* line;
    const char* record;  // "" when the line is replayed as it stands
  } cases[] = {
      {"$GPGGA,123519,4807.038,N,01131.000,E,1,08,0.9,545.4,M,46.9,M,,*47",
       "          201432 @201235z4807.03N/01131.00E/$GPGGA,123519,4807.038,N,01131.000,E,1,08,0.9,545.4,M,46.9,M,,*47"},
      {"$GPRMC,123520,A,4807.040,N,01131.010,E,022.4,084.4,201226,003.1,W*6A",
       "          201432 @201235z4807.04N/01131.01E/084/022$GPRMC,123520,A,4807.040,N,01131.010,E,022.4,084.4,201226,"
       "003.1,W*6A"},
      {"$GPRMC,123520,A,4807.040,N,01131.010,E,,,201226,003.1,W*6A",
       "          201432 @201235z4807.04N/01131.01E/NUL/NUL$GPRMC,123520,A,4807.040,N,01131.010,E,,,201226,003.1,W*6A"},
      {"W1GPS     $GPGGA,123519,4807.038,N,01131.000,E,1,08,0.9,545.4,M,46.9,M,,*47",  // an NMEA log line
       "W1GPS     201432 @201235z4807.03N/01131.00E/$GPGGA,123519,4807.038,N,01131.000,E,1,08,0.9,545.4,M,46.9,M,,*47"},
      {"$GPRMC,123520,V,4807.040,N,01131.010,E,022.4,084.4,201226,003.1,W*6A", ""},  // receiver warning
      {"$GPGGA,123519,,N,01131.000,E,1,08,0.9,545.4,M,46.9,M,,*47", ""},             // no latitude
      {"$GPVTG,054.7,T,034.4,M,,N,010.2,K*48", ""},                                  // no speed
      {"$GPGLL,4916.45,N,12311.12,W,225444,A*31", ""},
      {"not a sentence", ""},
  };
  Replayer r("");
  for (const Case& c : cases) {
    ReplayLine read = readReplayLine(r.st, ReplayKind::NmeaCapture, c.line);
    EXPECT_EQ(read.what, ReplayLine::Record) << c.line;
    EXPECT_EQ(read.record, *c.record ? c.record : c.line);
  }
}

TEST(Replay, DamagedHistoryReplaysWhatItCanAndSaysWhereItStopped) {
  Replayer r("damaged{Enter}{Enter}");
  r.writeFile("HSTS/DAMAGED.HST", fixture("DAMAGED.HST"));
  ReplaySummary s = replayFile(r.st);
  EXPECT_EQ(s.records, 4);  // lines 1, 3, 5 and the cut-off line 6
  EXPECT_EQ(s.drawn, 3);
  EXPECT_EQ(s.damaged, 2);
  EXPECT_EQ(s.firstDamagedLine, 2);
  EXPECT_EQ(rtrim(r.row(r.st.screen.textRows - 1)),
            "2 damaged lines skipped (first at line 2), stopped at line 6 of HSTS\\DAMAGED.HST");
}

TEST(Replay, MissingFileIsReportedAndNothingReplayed) {
  Replayer r("nope{Enter}");
  ReplaySummary s = replayFile(r.st);
  EXPECT_EQ(s.records, 0);
  EXPECT_EQ(r.st.errors.errorCode, 53);
  EXPECT_TRUE(r.onScreen("HSTS\\NOPE.HST"));
}

TEST(Replay, SpeedPauseAndStopKeys) {
  struct Case {
    const char* keys;
    int records;
    double seconds;  // clock time of the replay of 20 records (a key is read after the first pause)
  } cases[] = {
      {"{Enter}", 20, 20 * 0.4},
      {"{Enter}F", 20, 0.4 + 19 * 0.1},
      {"{Enter}S", 20, 0.4 + 19 * 1.6},
      {"{Enter}{wait 2}F", 20, 5 * 0.4 + 15 * 0.1},
      {"{Enter}Q", 2, 0.4},  // read after the first record's pause
      {"{Enter}{wait 2}q", 6, 5 * 0.4},
      {"{Enter}P{wait 3}P", 20, 20 * 0.4 + 3},
  };
  for (const Case& c : cases) {
    Replayer r(c.keys);
    r.fillMemory(20);
    double start = r.platform.elapsed();
    ReplaySummary s = replayMemory(r.st);
    double took = r.platform.elapsed() - start;
    EXPECT_EQ(s.records, c.records) << c.keys;
    EXPECT_EQ(s.stopped, c.records < 20) << c.keys;
    EXPECT_NEAR(took, c.seconds, 0.5) << c.keys;
    EXPECT_EQ(rtrim(r.row(r.st.screen.textRows - 1)), "") << c.keys;  // the command line is gone
  }
}

TEST(Replay, AutotrackFollowsEveryCallsignOfThePrefix) {
  Replayer r("K4{Enter}");
  const std::string k4a = padTo("K4AAA     201432 @201432/3500.00N/08000.00W>000/000", 80);
  const std::string w1 = padTo("W1BBB     201432 @201432/3900.00N/07500.00W>000/000", 80);
  const std::string k4b = padTo("K4CCC     201432 @201432/3530.00N/08030.00W>000/000", 80);
  StationTables& t = r.st.lists;
  t.trackCount = 3;
  t.trackHistory[1] = k4a;
  t.trackHistory[2] = w1;
  t.trackHistory[3] = k4b;
  ReplaySummary s = replayMemory(r.st);
  EXPECT_EQ(s.records, 3);
  EXPECT_EQ(s.drawn, 2);
  EXPECT_EQ(r.bottomRow(), rtrim(k4b));
  // The view went after the K4 stations, 3 degrees away from where it was.
  EXPECT_NEAR(r.st.map.view.centreLat, 35.5, 0.2);
  EXPECT_NEAR(r.st.map.view.centreLon, 80.5, 0.3);
}

namespace {

// One station's positions, in the order they were tracked, without repeats.
using Trails = std::map<std::string, std::vector<std::string>>;

void addToTrail(Trails& trails, const std::string& record) {
  std::string call = rtrim(field(record, positionField::callsign));
  std::string at(field(record, positionField::position));
  std::vector<std::string>& trail = trails[call];
  if (trail.empty() || trail.back() != at) trail.push_back(at);
}

}  // namespace

TEST(Replay, DayOfTrafficReplaysToTheSameTrails) {
  HistoryStation day(0, "", "2026-12-20T00:00:00");
  day.st.lists.heardSlot = 1;
  Trails live;
  int n = 0;
  for (int minute = 0; minute < 24 * 60; minute += 2) {
    day.platform.sleep(120);
    updateTimeStamps(day.st);
    for (int i = 1; i <= 6; ++i, ++n) {
      std::string lat = "38" + zeroPad(10 + i, 2) + "." + zeroPad(minute / 60, 2) + "N";
      std::string lon = "077" + zeroPad(minute % 60, 2) + ".00W";
      day.st.decode.commitNow = false;
      DoRcvPkt(day.st, call(i) + ">TARN,WIDE2-1:!" + lat + "/" + lon + ">Mobile");
      ASSERT_TRUE(day.st.decode.commitNow) << n;
      int before = day.st.lists.trackCount;
      day.st.loop.reportLine = day.st.decode.decodedRecord;
      stationRefresh(day.st);
      const StationTables& t = day.st.lists;
      ASSERT_NE(t.trackCount, before) << "every report is a move";
      addToTrail(live, t.trackHistory[t.trackCount]);
    }
  }
  day.st.files.forceLog = true;
  ASSERT_TRUE(writeTrackHistory(day.st));

  std::vector<std::string> files = day.platform.listFiles("HSTS\\*.HST");
  ASSERT_GT(files.size(), 10u);
  std::string keys;
  // Each replay takes 198 records at 0.4 s: the next name is typed when it is over.
  for (const std::string& f : files) keys += f + "{Enter}{Enter}{wait 90}";
  Replayer replay(keys);
  Trails replayed;
  for (const std::string& f : files) {
    std::vector<std::string> lines = day.fileLines("HSTS/" + f);
    std::ifstream in(day.dir / "HSTS" / f, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    replay.writeFile("HSTS/" + f, text.str());
    ReplaySummary s = replayFile(replay.st);
    EXPECT_EQ(s.records, static_cast<int>(lines.size())) << f;
    EXPECT_EQ(s.drawn, s.records) << f;
    EXPECT_EQ(s.damaged, 0) << f;
    for (const std::string& l : lines)
      addToTrail(replayed, readReplayLine(replay.st, ReplayKind::TrackHistory, l).record);
  }
  ASSERT_EQ(live.size(), 6u);
  EXPECT_EQ(replayed, live);
}
