// A KISS TNC or software modem behind the "kiss-tcp:" binding: the station's whole dialogue with
// it, from set-up to the restore on quit, and the frames it hears, as a KISS peer sees them.

#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>

#include <chrono>

#include "core/main_loop.h"
#include "core/station_state.h"
#include "core/text.h"
#include "link_peer.h"
#include "platform/ax25.h"
#include "platform/kiss.h"
#include "platform/serial_adapted.h"
#include "port_station.h"
#include "stations/list_maintenance.h"
#include "tnc/ports.h"
#include "tnc/tnc_dialogue.h"
#include "tnc/transmit.h"

namespace {

// The monitor lines of the UI frames in a KISS byte stream, and the KISS frames that held them.
std::vector<std::string> framesIn(const std::string& stream, std::vector<KissFrame>* kiss = nullptr) {
  KissDeframer d;
  std::vector<KissFrame> frames;
  d.feed(stream, frames);
  std::vector<std::string> lines;
  for (const KissFrame& k : frames) {
    Ax25Frame f;
    std::string why;
    EXPECT_TRUE(decodeAx25(k.data, f, why)) << why;
    EXPECT_TRUE(isUiFrame(f));
    lines.push_back(monitorLine(f));
  }
  if (kiss) *kiss = frames;
  return lines;
}

std::string kissOf(const std::string& monitor) {
  Ax25Frame f;
  EXPECT_TRUE(parseMonitorLine(monitor, f)) << monitor;
  return kissFrame(encodeAx25(f));
}

// A station bound to `peer` as a KISS TNC, with its own records set.
std::unique_ptr<PortStation> kissStation(LinkPeer& peer) {
  auto t = std::make_unique<PortStation>(std::array<std::string, 4>{peer.binding("kiss-tcp"), "none", "none", "none"});
  Station& st = t->st;
  st.lists.positionList[0] = padTo("W1OWN     201430 @201430/3900.00N/07700.00W-home station", 80);
  st.lists.latestList[0] = padTo("W1OWN     201430 @201430/Testing the beacon", 120);
  st.settings.quietMode = true;
  st.transmit.unprotoPath = "RELAY,WIDE2-2";
  return t;
}

TEST(KissPort, BindingsOfAdaptedPorts) {
  struct Case {
    const char* binding;
    bool good;
    PortSpec::Kind kind;
    const char* where;  // path or host:service
    int baud;
  } cases[] = {
      {"kiss:/dev/ttyUSB0", true, PortSpec::Kiss, "/dev/ttyUSB0", 0},
      {"kiss:/dev/ttyUSB0@9600", true, PortSpec::Kiss, "/dev/ttyUSB0", 9600},
      {"kiss-tcp:localhost", true, PortSpec::KissTcp, "localhost:8001", 0},
      {"kiss-tcp:10.0.0.2:8100", true, PortSpec::KissTcp, "10.0.0.2:8100", 0},
      {"kiss-tcp:[::1]", true, PortSpec::KissTcp, "::1:8001", 0},
      {"net:feed.example:14580", true, PortSpec::Net, "feed.example:14580", 0},
      {"kiss:ttyUSB0", false, PortSpec::Kiss, "", 0},
      {"kiss:/dev/ttyUSB0@fast", false, PortSpec::Kiss, "", 0},
      {"kiss-tcp:", false, PortSpec::KissTcp, "", 0},
      {"kiss-tcp:host:0", false, PortSpec::KissTcp, "", 0},
      {"net:host", false, PortSpec::Net, "", 0},
      {"net:host:99999", false, PortSpec::Net, "", 0},
  };
  for (const Case& c : cases) {
    PortSpec parsed;
    std::string error;
    ASSERT_EQ(parsePortSpec(c.binding, parsed, error), c.good) << c.binding;
    if (!c.good) {
      EXPECT_FALSE(error.empty());
      continue;
    }
    EXPECT_EQ(parsed.kind, c.kind) << c.binding;
    std::string where = c.kind == PortSpec::Kiss ? parsed.path : parsed.host + ":" + parsed.service;
    EXPECT_EQ(where, c.where) << c.binding;
    EXPECT_EQ(parsed.baud, c.baud) << c.binding;
  }
}

TEST(KissPort, EveryLineTheStationSendsLeavesAsAUiFrameAndTheDialogueIsAnswered) {
  LinkPeer peer;
  auto t = kissStation(peer);
  Station& st = t->st;
  openPorts(st);
  ASSERT_TRUE(st.ports.tnc) << st.ports.tncOpenError;
  ASSERT_TRUE(peer.accept());
  // The set-up is answered by the adapter: nothing of it goes on the air.
  EXPECT_EQ(peer.receive(), "");

  st.keyboard.currentKey = "X";
  transmitCheck(st);  // the beacon's command dialogue, the beacon, the position report
  EXPECT_EQ(st.platform.textRow(1).find("TNC not responding"), std::string::npos);
  sendLine(st, "OBJECT1  *201430z3901.00N/07701.00W;object");
  sendLine(st, "K3ABC    :Hello there{12");
  sendLine(st, "K3ABC    :ack7");
  sendLine(st, "?TARN?");
  std::vector<KissFrame> kiss;
  std::vector<std::string> lines = framesIn(peer.receive(), &kiss);
  const std::string head = "W1OWN>TARN,RELAY,WIDE2-2:";
  std::vector<std::string> expected = {
      head + "@201430/Testing the beacon",
      head + "@201432/3900.00N/07700.00W-home station",
      head + "OBJECT1  *201430z3901.00N/07701.00W;object",
      head + "K3ABC    :Hello there{12",
      head + "K3ABC    :ack7",
      head + "?TARN?",
  };
  EXPECT_EQ(lines, expected);
  for (const KissFrame& k : kiss) EXPECT_EQ(k.port, 0);

  // The path the operator reads back and the quit's restore are answered too, and stay off the air.
  tncWrite(st, "\x03");
  tncSendLine(st, "UN ");
  st.loop.rxPartial.clear();
  std::string answer;
  for (int i = 0; i < 4 && answer.find("VIA") == std::string::npos; ++i) answer = readTncLine(st, 1);
  EXPECT_NE(answer.find("UNPROTO TARN VIA RELAY,WIDE2-2"), std::string::npos) << answer;
  tncSendLine(st, "conv");
  quitStation(st);
  EXPECT_EQ(peer.receive(), "");
}

TEST(KissPort, HeardFramesReachTheListsAndUnreadableOnesAreCounted) {
  LinkPeer peer;
  auto t = kissStation(peer);
  Station& st = t->st;
  openPorts(st);
  ASSERT_TRUE(peer.accept());
  while (tncWaiting(st) > 0) tncRead(st, tncWaiting(st));  // the answers to the set-up
  std::string stream = kissOf("K3ABC-9>TARN,N3XYZ-1*,WIDE2-1:!3859.12N/07701.23W>mobile");
  Ax25Frame connect;
  parseMonitorLine("K3ABC>W1OWN:", connect);
  connect.control = 0x3F;  // SABM: not shown while MCOM is off
  connect.pid = -1;
  stream += kissFrame(encodeAx25(connect));
  stream += "line noise" + kissFrame("\x01\x02");  // garbage, then a frame too short to be AX.25
  stream += kissFrame(std::string(65536, 'x'));
  stream += kissFrame(encodeAx25(connect).substr(0, 13) + "\x60\x03\xF0x");  // an address without end bit
  stream += kissOf("N3XYZ>TARN:>Digipeater status");
  peer.send(stream);
  std::string lines;
  for (int i = 0; i < 100 && lines.find("status") == std::string::npos; ++i) {
    st.platform.sleep(0.01);
    usleep(5000);
    while (tncWaiting(st) > 0) lines += tncRead(st, tncWaiting(st));
  }
  EXPECT_EQ(lines, "K3ABC-9>TARN,N3XYZ-1*,WIDE2-1:!3859.12N/07701.23W>mobile\r\nN3XYZ>TARN:>Digipeater status\r\n");
  SerialPort& link = *st.ports.tnc;
  EXPECT_TRUE(link.connected());
  EXPECT_EQ(link.dropped(), 3);  // the short frame, the oversized one and the one without an end bit
  EXPECT_EQ(link.lastDropped(), "KISS frame dropped: address without end bit");
  noteDroppedFrames(st);
  const auto& events = st.platform.recentEvents();
  ASSERT_FALSE(events.empty());
  EXPECT_NE(events.back().find("COM1: (" + peer.binding("kiss-tcp") +
                               ") dropped 3 unreadable: KISS frame dropped: address without end bit"),
            std::string::npos)
      << events.back();

  st.loop.rxPartial = lines;
  receiveTncLines(st);
  findPosition(st, padTo("K3ABC-9", 10));
  EXPECT_GT(st.lists.currentStation, 0);
}

extern "C" char** environ;

// tarn-tncsim --kiss running in the background; `where` is the first line it prints (the
// pseudo-terminal's path, or "listening on 127.0.0.1:PORT").
struct KissSimulatorProgram {
  pid_t pid = 0;
  int out = -1;
  std::string where;

  explicit KissSimulatorProgram(bool tcp) {
    int pipeFds[2];
    if (pipe(pipeFds) != 0) return;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, pipeFds[1], 1);
    posix_spawn_file_actions_addclose(&actions, pipeFds[0]);
    std::string binary = TARN_TNCSIM_BINARY;
    std::vector<std::string> args = {binary, "--kiss", "--mycall", "W3DEM"};
    if (tcp) args.insert(args.end(), {"--tcp", "0"});
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    posix_spawn(&pid, binary.c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    close(pipeFds[1]);
    out = pipeFds[0];
    char c = 0;
    pollfd p{out, POLLIN, 0};
    while (poll(&p, 1, 2000) > 0 && ::read(out, &c, 1) == 1 && c != '\n') where += c;
  }
  ~KissSimulatorProgram() {
    if (pid > 0) kill(pid, SIGTERM);
    int status = 0;
    if (pid > 0) waitpid(pid, &status, 0);
    if (out >= 0) close(out);
  }
};

TEST(KissPort, TheSimulatorProgramSpeaksKissOnAPseudoTerminalAndOnTcp) {
  for (bool tcp : {false, true}) {
    SCOPED_TRACE(tcp ? "tcp" : "pseudo-terminal");
    KissSimulatorProgram sim(tcp);
    std::string binding =
        tcp ? "kiss-tcp:127.0.0.1:" + sim.where.substr(sim.where.rfind(':') + 1) : "kiss:" + sim.where;
    ASSERT_FALSE(sim.where.empty());
    PortStation t({binding, "none", "none", "none"});
    Station& st = t.st;
    st.lists.positionList[0] = padTo("W1OWN-7   201430 @201430/3900.00N/07700.00W-home station", 80);
    openPorts(st);
    ASSERT_TRUE(st.ports.tnc) << st.ports.tncOpenError;
    tncRead(st, tncWaiting(st));
    sendLine(st, "!3900.00N/07700.00W-heard back through the digipeater");
    std::string heard;
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (heard.find("\r\n") == std::string::npos && std::chrono::steady_clock::now() < deadline) {
      usleep(20000);
      heard += tncRead(st, tncWaiting(st));
    }
    EXPECT_EQ(heard, "W1OWN-7>TARN,RELAY*:!3900.00N/07700.00W-heard back through the digipeater\r\n");
  }
}

}  // namespace
