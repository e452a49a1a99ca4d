// The port bindings COM1..COM4 are bound to, through real devices, sockets and the simulator.

#include <arpa/inet.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include "platform/serial_ports.h"
#include "port_station.h"
#include "tncsim/sim_port.h"

namespace {

// Reads from a descriptor until `want` bytes came or a second passed.
std::string readFd(int fd, size_t want) {
  std::string got;
  auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(1);
  while (got.size() < want && std::chrono::steady_clock::now() < deadline) {
    pollfd p{fd, POLLIN, 0};
    // The 50 ms limit brings the loop back to its deadline check; a time-out or an interrupted
    // poll is simply tried again.
    if (poll(&p, 1, 50) <= 0) continue;
    char buffer[256];
    ssize_t n = read(fd, buffer, sizeof buffer);
    // End of file and errors add nothing, so the loop runs on to the deadline. The result can be
    // shorter than `want`, or longer, because a read takes up to 256 bytes.
    if (n > 0) got.append(buffer, static_cast<size_t>(n));
  }
  return got;
}

// Waits (on the real clock) until the port has `want` bytes waiting, then reads them.
std::string readPort(SerialPort& port, int want) {
  auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(1);
  while (port.waiting() < want && std::chrono::steady_clock::now() < deadline) usleep(10000);
  // Takes all that is waiting, which is less than `want` after a time-out and may be more
  // otherwise, so callers compare the whole text.
  return port.read(port.waiting());
}

std::string fileText(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// The zeroed address asks for port 0, so the kernel picks a free one and getsockname reads it back
// into `port`. The kernel completes connections into the backlog by itself, which lets a test open
// its port first and call accept afterwards. The caller closes the descriptor.
int listenOnLoopback(int& port, int backlog = 1) {
  int fd = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address);
  listen(fd, backlog);
  socklen_t length = sizeof address;
  getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length);
  port = ntohs(address.sin_port);
  return fd;
}

TEST(PortSpecs, BindingsFromOptionsEnvironmentAndDefaults) {
  setenv("TARN_COM2", "tcp:localhost:8001", 1);
  setenv("TARN_COM3", "sim", 1);
  // An empty option falls through to the environment and then to the default: COM2 takes
  // TARN_COM2, while COM4 ends at /dev/ttyS3, provided that TARN_COM4 is not set where the tests
  // run.
  PortStation t({"/dev/ttyUSB0", "", "none", ""});
  EXPECT_EQ(t.platform.comSpec(1), "/dev/ttyUSB0");
  EXPECT_EQ(t.platform.comSpec(2), "tcp:localhost:8001");
  EXPECT_EQ(t.platform.comSpec(3), "none");  // an option beats the environment
  EXPECT_EQ(t.platform.comSpec(4), "/dev/ttyS3");
  EXPECT_EQ(t.platform.comSpec(5), "");
  // The environment is shared by the whole process, so variables left set would reach the stations
  // of later tests.
  unsetenv("TARN_COM2");
  unsetenv("TARN_COM3");

  struct Case {
    const char* binding;
    bool good;
    PortSpec::Kind kind;
  };
  // In the refused rows the kind is only a filler and is not compared. 70000 is refused because
  // TCP ports end at 65535.
  const Case cases[] = {
      {"/dev/ttyUSB0", true, PortSpec::Device},  {"tcp:127.0.0.1:8001", true, PortSpec::Tcp},
      {"tcp:[::1]:8001", true, PortSpec::Tcp},   {"sim", true, PortSpec::Sim},
      {"sim:DEMO.CAP", true, PortSpec::Sim},     {"none", true, PortSpec::None},
      {"tcp:host", false, PortSpec::None},       {"tcp:host:port", false, PortSpec::None},
      {"tcp:host:70000", false, PortSpec::None}, {"sim:", false, PortSpec::None},
      {"ttyUSB0", false, PortSpec::None},        {"", false, PortSpec::None},
  };
  for (const Case& c : cases) {
    PortSpec parsed;
    std::string error;
    EXPECT_EQ(parsePortSpec(c.binding, parsed, error), c.good) << c.binding;
    if (c.good) {
      EXPECT_EQ(parsed.kind, c.kind) << c.binding;
    } else {
      EXPECT_FALSE(error.empty()) << c.binding;
    }
  }
  PortSpec v6;
  std::string error;
  ASSERT_TRUE(parsePortSpec("tcp:[::1]:8001", v6, error));
  // The brackets keep the address's own colons apart from the one before the port, and are not
  // part of the host.
  EXPECT_EQ(v6.host, "::1");
  EXPECT_EQ(v6.service, "8001");
}

TEST(PortSpecs, PseudoTerminalRoundTripThroughItsDevicePath) {
  // The test plays the TNC on the master side while the program opens the slave by its path.
  // O_NOCTTY keeps the terminal from becoming the test's controlling terminal.
  int master = posix_openpt(O_RDWR | O_NOCTTY);
  ASSERT_GE(master, 0);
  ASSERT_EQ(grantpt(master), 0);
  // The slave cannot be opened until it is unlocked, so this comes before the station uses its
  // path.
  ASSERT_EQ(unlockpt(master), 0);
  std::string slave = ptsname(master);

  PortStation t({slave, "none", "none", "none"});
  std::string error;
  auto port = t.platform.openComPort(1, 9600, true, error);
  ASSERT_TRUE(port) << error;
  EXPECT_EQ(port->description(), slave);
  EXPECT_EQ(port->waiting(), 0);  // nothing there yet is not the end of the line
  EXPECT_TRUE(port->connected());

  // The device is ours alone while it is open: a second program (or a second port bound to it)
  // is refused instead of mixing its bytes with ours.
  std::string busy;
  PortStation other({slave, "none", "none", "none"});
  EXPECT_FALSE(other.platform.openComPort(1, 9600, true, busy));
  EXPECT_NE(busy.find("in use by another program"), std::string::npos) << busy;

  port->write("\x03MYCALL W3DEM\r");
  // 14 bytes: Ctrl-C, the 12 characters of "MYCALL W3DEM" and the CR. The M also ends the hex
  // escape; a letter from A to F there would be read as part of it.
  EXPECT_EQ(readFd(master, 14), "\x03MYCALL W3DEM\r");  // raw: no echo, no CR to LF

  std::string monitor = "K3ABC>TARN,RELAY*:!3859.12N/07701.23W-Home\r\n";
  ASSERT_EQ(write(master, monitor.data(), monitor.size()), static_cast<ssize_t>(monitor.size()));
  EXPECT_EQ(readPort(*port, static_cast<int>(monitor.size())), monitor);
  EXPECT_EQ(port->waiting(), 0);

  // A pseudo-terminal has no modem lines: driving them must not fail, and the register is kept.
  port->setModemControl(2);
  EXPECT_EQ(port->modemControl(), 2);
  port->setModemControl(3);
  EXPECT_EQ(port->modemControl(), 3);
  port.reset();
  close(master);
}

TEST(PortSpecs, TcpToALoopbackListener) {
  int tcpPort = 0;
  int listener = listenOnLoopback(tcpPort);
  std::string binding = "tcp:127.0.0.1:" + std::to_string(tcpPort);
  PortStation t({binding, "none", "none", "none"});
  std::string error;
  auto port = t.platform.openComPort(1, 1200, true, error);
  ASSERT_TRUE(port) << error;
  int peer = accept(listener, nullptr, nullptr);
  ASSERT_GE(peer, 0);
  port->write("conv\r");
  EXPECT_EQ(readFd(peer, 5), "conv\r");
  ASSERT_EQ(write(peer, "cmd:", 4), 4);
  EXPECT_EQ(readPort(*port, 4), "cmd:");
  EXPECT_EQ(port->modemControl(), 3);

  // The TNC goes away: the port reads as empty and swallows writes, it does not fail; and when the
  // TNC is back the port connects again by itself.
  close(peer);
  usleep(50000);
  EXPECT_EQ(port->waiting(), 0);
  EXPECT_FALSE(port->connected());
  EXPECT_EQ(port->trouble(), "connection closed");
  port->write("lost\r");
  pollfd back{listener, POLLIN, 0};
  // A pending connection makes the listener readable. Polling first bounds the wait to a second,
  // where accept alone would block for good if the port never came back.
  ASSERT_EQ(poll(&back, 1, 1000), 1) << "no new connection";
  peer = accept(listener, nullptr, nullptr);
  ASSERT_GE(peer, 0);
  for (int i = 0; i < 20; ++i) {  // each use of the port lets it take up the new connection
    port->waiting();
    usleep(10000);
  }
  port->write("back\r");
  // Also shows that "lost\r" was discarded and not queued: had it been kept, it would be the first
  // five bytes here.
  EXPECT_EQ(readFd(peer, 5), "back\r");
  EXPECT_TRUE(port->connected());
  close(peer);
  close(listener);
}

TEST(PortSpecs, UnopenablePortsAreReportedQuickly) {
  int refusedPort = 0;
  close(listenOnLoopback(refusedPort));  // a port nobody listens on: refused
  // A listener that never accepts, its queue filled: connections to it get no answer at all.
  int silentPort = 0;
  int silent = listenOnLoopback(silentPort, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = htons(static_cast<uint16_t>(silentPort));
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  std::vector<int> fillers;
  // Non-blocking sockets, so that the test does not itself hang in connect once the queue is full.
  // The results are ignored, and the sockets stay open until the cases have run so that the queue
  // stays full.
  for (int i = 0; i < 3; ++i) {
    fillers.push_back(socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK, 0));
    connect(fillers.back(), reinterpret_cast<sockaddr*>(&address), sizeof address);
  }
  usleep(50000);
  // Each COM number gets its own way to fail, in the order of the cases below.
  PortStation t({"/nonexistent/ttyUSB9", "tcp:127.0.0.1:" + std::to_string(refusedPort),
                 "tcp:127.0.0.1:" + std::to_string(silentPort), "sim:NO-SUCH.CAP"});
  struct Case {
    int com;
    const char* said;
  };
  const Case cases[] = {{1, "no such device"}, {2, "connection refused"}, {3, "no answer"}, {4, "NO-SUCH.CAP"}};
  for (const Case& c : cases) {
    std::string error;
    auto started = std::chrono::steady_clock::now();
    auto port = t.platform.openComPort(c.com, 1200, true, error);
    double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    EXPECT_FALSE(port) << c.com << " " << (port ? port->description() : "");
    EXPECT_NE(error.find("COM" + std::to_string(c.com) + ":"), std::string::npos) << error;
    EXPECT_NE(error.find(c.said), std::string::npos) << error;
    // Matters most for the silent listener, where a plain blocking connect would wait far longer
    // for the system's own time-out.
    EXPECT_LT(seconds, 3.0) << error;
  }
  for (int fd : fillers) close(fd);
  close(silent);
  std::string error;
  // /dev/null exists and can be opened, so this reaches the check on the kind of device, not the
  // one for a missing path.
  PortStation notSerial({"/dev/null", "none", "none", "none"});
  EXPECT_FALSE(notSerial.platform.openComPort(1, 1200, true, error));
  EXPECT_NE(error.find("not a serial device"), std::string::npos) << error;
}

TEST(PortSpecs, TncLogRecordsEveryByteWrittenToTheTncPort) {
  std::filesystem::path log = std::filesystem::temp_directory_path() / "tarn-tnc-log-test.log";
  // The log is appended to, so one left by an earlier run would spoil the comparison at the end.
  std::filesystem::remove(log);
  {
    PortStation t({"sim", "none", "none", "none"}, log.string());
    std::string error;
    auto tnc = t.platform.openComPort(1, 1200, true, error);
    ASSERT_TRUE(tnc) << error;
    tnc->write("\x03\x03\x03");
    tnc->write("UN TARN VIA RELAY\rconv\r");
    auto aux = t.platform.openComPort(2, 4800, false, error);  // not the TNC: not logged
    ASSERT_TRUE(aux) << error;
    aux->write("$PGRMO,,3*\r\n");
    ASSERT_NE(simulatorOf(tnc.get()), nullptr);
    // Logging does not divert the bytes: the simulator has acted on the same command.
    EXPECT_EQ(simulatorOf(tnc.get())->unproto(), "TARN VIA RELAY");
  }
  {
    PortStation t({"none", "none", "none", "none"}, log.string());  // appended, whatever the port
    std::string error;
    auto tnc = t.platform.openComPort(1, 1200, true, error);
    ASSERT_TRUE(tnc) << error;
    tnc->write("@201432/3859.12N/07701.23W>\r");
  }
  // The writes of both stations follow each other with nothing added between them, and the
  // auxiliary port's sentence is absent.
  EXPECT_EQ(fileText(log), "\x03\x03\x03UN TARN VIA RELAY\rconv\r@201432/3859.12N/07701.23W>\r");
  std::filesystem::remove(log);
}

TEST(PortSpecs, SimulatorReplaysACaptureOnTheProgramClock) {
  PortStation t({"sim:CAPTURES/TEST.CAP", "none", "none", "none"});
  std::filesystem::create_directories(t.dir / "CAPTURES");
  // Written after the station is built, because the relative path in the binding is looked up
  // under the station's directory. The file has to exist only when the port is opened.
  std::ofstream(t.dir / "CAPTURES/TEST.CAP") << "#wait 5\nK3ABC>TARN:>Hello\n";
  std::string error;
  EXPECT_TRUE(checkPortSpec("sim:CAPTURES/TEST.CAP", t.dir.string(), error)) << error;
  EXPECT_FALSE(checkPortSpec("sim:CAPTURES/NONE.CAP", t.dir.string(), error));
  auto port = t.platform.openComPort(1, 1200, true, error);
  ASSERT_TRUE(port) << error;
  EXPECT_EQ(port->description(), "sim:CAPTURES/TEST.CAP");
  t.platform.sleep(4.9);
  EXPECT_EQ(port->waiting(), 0);
  // The line is due after its 5 s wait plus its air time: 17 characters and CR LF make 19, about
  // 0.13 s at 1200 baud. So nothing is there at 4.9 s and all of it is at 5.2 s.
  t.platform.sleep(0.3);
  EXPECT_EQ(port->read(100), "K3ABC>TARN:>Hello\r\n");
}

TEST(PortSpecs, TncsimProgramOnAPseudoTerminal) {
  int out[2];
  ASSERT_EQ(pipe(out), 0);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  // The child's standard output becomes the pipe, on which it prints the path of its
  // pseudo-terminal.
  posix_spawn_file_actions_adddup2(&actions, out[1], 1);
  posix_spawn_file_actions_addclose(&actions, out[0]);
  std::string binary = TARN_TNCSIM_BINARY;
  char* argv[] = {binary.data(), const_cast<char*>("--mycall"), const_cast<char*>("W3DEM"), nullptr};
  pid_t pid = 0;
  ASSERT_EQ(posix_spawn(&pid, binary.c_str(), &actions, nullptr, argv, environ), 0);
  posix_spawn_file_actions_destroy(&actions);
  // Leaves the child as the only holder of the write end, so the pipe ends when the child does.
  close(out[1]);
  std::string path;
  while (path.find('\n') == std::string::npos) {
    std::string more = readFd(out[0], 1);
    // readFd returns nothing after a second of silence, so a program that prints no path fails the
    // check below and does not hang the test.
    if (more.empty()) break;
    path += more;
  }
  path.erase(path.find_last_not_of("\r\n") + 1);
  ASSERT_EQ(path.rfind("/dev/", 0), 0u) << path;

  {
    PortStation t({path, "none", "none", "none"});
    std::string error;
    auto port = t.platform.openComPort(1, 9600, true, error);
    ASSERT_TRUE(port) << error;
    port->write("\x03");
    EXPECT_EQ(readPort(*port, 4), "cmd:");
    port->write("conv\rHello\r");
    // This simulator runs on the real clock and repeats a frame about 2 s after it was sent, so
    // the usual one second would be too short.
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(4);
    std::string heard;
    while (heard.find("\r\n") == std::string::npos && std::chrono::steady_clock::now() < deadline) {
      usleep(20000);
      heard += port->read(port->waiting());
    }
    // Only the digipeated copy is expected: "conv" prints no answer and the typed text is not
    // echoed.
    EXPECT_EQ(heard, "W3DEM>TARN,RELAY*:Hello\r\n");
  }
  kill(pid, SIGTERM);
  int status = 0;
  waitpid(pid, &status, 0);
  // The program must catch SIGTERM and exit with 0; death by the signal itself would make
  // WIFEXITED false. The waitpid above also reaps the child.
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  close(out[0]);
}

}  // namespace
