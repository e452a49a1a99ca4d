// No frame heard is lost to a command dialogue with the TNC: the lines that arrive while the
// station sets the TNC up at start, holds a beacon's command exchange or hands the TNC to the
// operator are kept and reach the lists once the dialogue is over.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "core/main_loop.h"
#include "core/startup.h"
#include "core/station_state.h"
#include "core/text.h"
#include "port_station.h"
#include "stations/list_maintenance.h"
#include "tnc/heard_lines.h"
#include "tnc/ports.h"
#include "tnc/tnc_dialogue.h"
#include "tnc/transmit.h"

namespace fs = std::filesystem;

namespace {

constexpr int kStations = 12;

std::string call(int i) { return "K" + std::to_string(i) + "HRD"; }

// A capture of kStations position reports, one after another from the moment the port opens.
std::string writeCapture(const fs::path& dir) {
  fs::path path = dir / "heard.cap";
  std::ofstream out(path, std::ios::binary);
  for (int i = 0; i < kStations; ++i) {
    out << call(i) << ">TARN,RELAY*:!3859." << 10 + i << "N/07701.23W>station " << i << "\n";
  }
  return path.string();
}

std::vector<std::string> missing(Station& st) {
  std::vector<std::string> out;
  for (int i = 0; i < kStations; ++i) {
    findPosition(st, padTo(call(i), 10));
    if (st.lists.currentStation <= 0) out.push_back(call(i));
  }
  return out;
}

void runLoop(Station& st, int passes) {
  for (int i = 0; i < passes; ++i) {
    st.platform.sleep(0.5);
    mainLoopPass(st);
  }
}

TEST(HeardLines, MonitorLinesAndConnectNoticesAreToldFromAnswers) {
  struct Case {
    const char* line;
    bool heard;
  } cases[] = {
      {"K3ABC>TARN,RELAY*:!3859.12N/07701.23W>", true},
      {"cmd:K3ABC-9>TARN:>status", true},
      {"pms:cmd:N0CALL>TARN:hi", true},
      {"*** CONNECTED to K3ABC", true},
      {"cmd:", false},
      {"MYCALL was NOCALL", false},
      {"UNPROTO TARN VIA RELAY", false},
      {"?EH", false},
      {"a>b no colon", false},
      {"TOOLONGCALL1>TARN:x", false},
      {">TARN:x", false},
  };
  for (const Case& c : cases) EXPECT_EQ(isHeardLine(c.line), c.heard) << c.line;
}

TEST(HeardLines, ACaptureWhoseFirstLinesArriveDuringStartUpAllReachTheLists) {
  fs::path dir = TestStation::makeStationDir();
  fs::copy(fs::path(TARN_SOURCE_DIR) / "data" / "station", dir,
           fs::copy_options::recursive | fs::copy_options::overwrite_existing);
  writeCapture(dir);
  PortStation t({"sim:heard.cap", "none", "none", "none"});  // found in the station directory
  fs::copy(dir, t.dir, fs::copy_options::recursive | fs::copy_options::overwrite_existing);
  fs::remove_all(dir);
  // A configured station, so that it starts without the first-time questions, with its TNC port on.
  std::ifstream in(fs::path(TARN_FIXTURES) / "config" / "N0TEST.TRN", std::ios::binary);
  std::string config((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  size_t port = config.find("0,\"9600\",0");
  ASSERT_NE(port, std::string::npos);
  config.replace(port, 1, "-1");
  std::ofstream(t.dir / "CFIG68c.TRN", std::ios::binary) << config;
  Station& st = t.st;
  startStation(st, "");
  ASSERT_TRUE(st.ports.tnc);
  EXPECT_FALSE(st.loop.heldLines.empty());  // the set-up took long enough to hear some
  runLoop(st, 20);
  EXPECT_EQ(missing(st), std::vector<std::string>{});
}

TEST(HeardLines, LinesHeardDuringTheBeaconExchangeAndTheTerminalAreKept) {
  for (bool terminal : {false, true}) {
    SCOPED_TRACE(terminal ? "terminal" : "beacon");
    fs::path dir = TestStation::makeStationDir();
    std::string capture = writeCapture(dir);
    PortStation t({"sim:" + capture, "none", "none", "none"}, "", terminal ? "{wait 5}{Esc}" : "");
    Station& st = t.st;
    st.lists.positionList[0] = padTo("W1OWN     201430 @201430/3900.00N/07700.00W-home station", 80);
    st.lists.latestList[0] = padTo("W1OWN     201430 @201430/Testing the beacon", 120);
    st.settings.quietMode = true;
    openPorts(st);
    // What came during the set-up is read away here, so that only the dialogue below can keep lines.
    std::string dropped = tncRead(st, tncWaiting(st));
    st.loop.rxPartial.clear();
    if (terminal) {
      tncTerminal(st, "T", "Entering CMD: mode...");
    } else {
      st.keyboard.currentKey = "X";
      sendBeacon(st);
      sendBeacon(st);  // two exchanges: some eight seconds of the TNC's answers
    }
    EXPECT_FALSE(st.loop.heldLines.empty());
    runLoop(st, 40);
    std::vector<std::string> expected;
    for (int i = 0; i < kStations; ++i) {
      if (dropped.find(call(i) + ">") != std::string::npos) expected.push_back(call(i));
    }
    EXPECT_EQ(missing(st), expected);
    EXPECT_LT(expected.size(), static_cast<size_t>(kStations) / 2);
    fs::remove_all(dir);
  }
}

}  // namespace
