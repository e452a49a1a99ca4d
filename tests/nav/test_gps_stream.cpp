// The own GPS through the main loop on the virtual clock: a recorded receiver on the auxiliary
// port, and a receiver sharing the TNC's line.
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <memory>
#include <set>

#include "core/main_loop.h"
#include "nav/nav_station.h"
#include "nav/paced_serial.h"
#include "support/fake_serial.h"
#include "support/shared_data.h"

namespace {

using namespace positionField;

// "2712.6404,S,15303.1201,E" as a record writes it: "2712.64S/15303.12E".
std::string recordPosition(const std::string& sentence, int latField) {
  std::vector<std::string> fields;
  size_t from = 0;
  for (;;) {
    size_t comma = sentence.find(',', from);
    fields.push_back(sentence.substr(from, comma - from));
    if (comma == std::string::npos) break;
    from = comma + 1;
  }
  if (fields.size() < static_cast<size_t>(latField + 4)) return "";
  return fields[latField].substr(0, 7) + fields[latField + 1] + "/" + fields[latField + 2].substr(0, 8) +
         fields[latField + 3];
}

TEST(GpsStream, RecordedReceiverOnTheAuxiliaryPort) {
  std::filesystem::path log = sharedDataPath("nmea/haicom-305N.log");
  if (!std::filesystem::exists(log)) GTEST_SKIP() << "no recorded GPS stream at " << log;
  NavStation s;
  std::vector<PacedSerial::Line> lines = PacedSerial::fromLog(log.string());
  ASSERT_GT(lines.size(), 200u);
  std::set<std::string> positionsSent;
  for (const auto& l : lines) {
    std::string type = l.text.substr(3, 3);
    if (type == "GGA" || type == "RMC") positionsSent.insert(recordPosition(l.text, type == "GGA" ? 2 : 3));
  }
  auto port = std::make_unique<PacedSerial>(s.st.platform, lines);
  PacedSerial* gps = port.get();
  s.st.ports.aux = std::move(port);
  s.st.ports.gpsOnAux = true;
  s.st.ports.auxPollInterval = 5;
  s.st.loop.lastHousekeeping = s.st.loop.lastAuxPollTime = s.st.platform.timer();

  struct Commit {
    double at;
    std::string record;
  };
  std::vector<Commit> commits;
  std::vector<double> pendingWaits;
  // Past the end of the stream by the time the last fix read takes to be committed.
  double end = lines.back().second + 4;
  while (gps->now() < end) {
    std::string before = s.ownRecord();
    double pendingSince = s.st.loop.pendingTime;
    mainLoopPass(s.st);
    double now = s.st.platform.timer();
    if (pendingSince != 0 && s.st.loop.pendingTime == 0) pendingWaits.push_back(now - pendingSince);
    if (s.ownRecord() != before) commits.push_back({now, s.ownRecord()});
  }

  // A read every 5 s gives the RMC at once and the GGA 2.3 s after it was read.
  double seconds = lines.back().second;
  EXPECT_GE(commits.size(), static_cast<size_t>(seconds / 5));
  ASSERT_FALSE(pendingWaits.empty());
  for (double wait : pendingWaits) {
    EXPECT_GT(wait, 2.3);
    EXPECT_LT(wait, 2.35);
  }
  bool moving = false;
  bool rmcSeen = false;
  int withAltitude = 0;
  for (const Commit& c : commits) {
    SCOPED_TRACE(rtrim(c.record));
    EXPECT_EQ(c.record.size(), 80u);
    EXPECT_EQ(positionsSent.count(at(c.record, position)), 1u);  // every position is one the receiver sent
    EXPECT_EQ(at(c.record, sourceTag), "/TARN");
    if (at(c.record, fixComment) == "/good RMC Fix") rmcSeen = true;
    // Once the receiver gives RMC fixes, the GGA of each read keeps the RMC's course and speed.
    if (rmcSeen) {
      EXPECT_NE(at(c.record, courseSpeed), "GGA/NUL");
    }
    if (at(c.record, speed) != "000" && at(c.record, speed) != "NUL") moving = true;
    if (at(c.record, altitude).substr(0, 3) == "/A=") ++withAltitude;
  }
  EXPECT_TRUE(rmcSeen);
  EXPECT_TRUE(moving);  // the receiver walks 5 m west and 10 m south: it reports a speed
  EXPECT_EQ(withAltitude, static_cast<int>(pendingWaits.size()));  // each GGA brings its altitude
}

// DTR low gives the shared line to the GPS; its sentences come in with the TNC's lines, and once
// course and speed are in the line goes back to the TNC, whatever the GPS sent after them dropped.
TEST(GpsStream, ReceiverSharingTheTncLine) {
  NavStation s;
  auto port = std::make_unique<FakeSerial>();
  FakeSerial* line = port.get();
  s.st.ports.tnc = std::move(port);
  s.st.ports.hspMode = true;
  s.st.ports.singlePortGps = true;
  s.st.loop.lastHousekeeping = s.st.platform.timer();
  s.st.loop.lastAuxPollTime = s.st.platform.timer() - 40;
  mainLoopPass(s.st);
  EXPECT_EQ(line->control & 1, 0);  // toggled to the GPS
  line->feed("$GPGGA,123519,4807.038,N,01131.000,E,1,08,0.9,545.4,M,46.9,M,,*47\r\n");
  line->feed("$GPVTG,309.62,T,,M,0.13,N,0.2,K,A*23\r\n");
  mainLoopPass(s.st);
  EXPECT_EQ(at(s.ownRecord(), position), "4807.03N/01131.00E");
  EXPECT_EQ(at(s.ownRecord(), courseSpeed), "309/000");
  EXPECT_EQ(line->control, 3);  // back to the TNC
  EXPECT_NE(s.t.row(1).find(" Got complete VTG fi"), std::string::npos);
  EXPECT_NEAR(s.st.loop.lastAuxPollTime, s.st.platform.timer(), 0.5);
}

}  // namespace
