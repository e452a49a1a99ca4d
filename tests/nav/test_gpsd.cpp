// A GPS shared by gpsd: the "gpsd" port binding, and the station reading a real gpsd fed by
// gpsfake (both from Debian's gpsd packages), restarted under it.
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>

#include "core/main_loop.h"
#include "nav/nav_station.h"
#include "platform/serial_ports.h"
#include "support/shared_data.h"

extern char** environ;

namespace {

using namespace positionField;

TEST(GpsdBinding, HostAndPort) {
  struct Case {
    const char* binding;
    const char* host;  // nullptr: refused
    const char* service;
  };
  const Case cases[] = {
      {"gpsd", "localhost", "2947"},
      {"gpsd:gps.local", "gps.local", "2947"},
      {"gpsd:127.0.0.1:3000", "127.0.0.1", "3000"},
      {"gpsd:[::1]", "::1", "2947"},
      {"gpsd:[::1]:3000", "::1", "3000"},
      {"gpsd:", nullptr, nullptr},
      {"gpsd::3000", nullptr, nullptr},
      {"gpsd:host:", nullptr, nullptr},
      {"gpsd:host:99999", nullptr, nullptr},
      {"gpsd:host:29x7", nullptr, nullptr},
      {"gpsdx", nullptr, nullptr},
  };
  for (const Case& c : cases) {
    PortSpec parsed;
    std::string error;
    bool good = parsePortSpec(c.binding, parsed, error);
    EXPECT_EQ(good, c.host != nullptr) << c.binding;
    if (!good) {
      EXPECT_FALSE(error.empty()) << c.binding;
      continue;
    }
    EXPECT_EQ(parsed.kind, PortSpec::Gpsd) << c.binding;
    EXPECT_EQ(parsed.host, c.host);
    EXPECT_EQ(parsed.service, c.service);
  }
}

bool onPath(const std::string& program) {
  for (const char* dir : {"/usr/bin", "/usr/sbin", "/usr/local/bin", "/usr/local/sbin"}) {
    if (std::filesystem::exists(std::filesystem::path(dir) / program)) return true;
  }
  return false;
}

int freeLoopbackPort() {
  int fd = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t length = sizeof a;
  bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a);
  getsockname(fd, reinterpret_cast<sockaddr*>(&a), &length);
  int port = ntohs(a.sin_port);
  close(fd);
  return port;
}

// gpsfake with its own gpsd on a loopback port, ended when it goes out of scope.
struct FakeGpsd {
  pid_t pid = -1;
  FakeGpsd(int port, const std::string& log) {
    std::string p = std::to_string(port);
    std::vector<std::string> args = {"gpsfake", "-q", "-P", p, "-c", "0.05", log};
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    if (posix_spawnp(&pid, "gpsfake", nullptr, nullptr, argv.data(), environ) != 0) pid = -1;
  }
  ~FakeGpsd() { stop(); }
  void stop() {
    if (pid <= 0) return;
    kill(pid, SIGTERM);
    waitpid(pid, nullptr, 0);
    pid = -1;
  }
};

// gpsd drops a sentence whose checksum is wrong.
std::string withChecksum(const std::string& body) {
  unsigned sum = 0;
  for (char c : body) sum ^= static_cast<unsigned char>(c);
  const char* hex = "0123456789ABCDEF";
  return "$" + body + "*" + hex[sum >> 4] + hex[sum & 15] + "\r\n";
}

bool connectWithin(int port, double seconds, std::unique_ptr<SerialPort>& out) {
  PortSpec parsed;
  std::string error;
  parsePortSpec("gpsd:127.0.0.1:" + std::to_string(port), parsed, error);
  auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
  while (std::chrono::steady_clock::now() < until) {
    out = openGpsdPort(parsed, "gpsd:127.0.0.1:" + std::to_string(port), error);
    if (out) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
  return false;
}

// Runs the main loop (the virtual clock moving 0.01 s a pass, the real one 5 ms) until `done`.
template <typename F>
bool runUntil(NavStation& s, double realSeconds, F done) {
  auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(realSeconds);
  while (std::chrono::steady_clock::now() < until) {
    mainLoopPass(s.st);
    if (done()) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  return false;
}

TEST(Gpsd, OwnPositionFromASharedReceiverAndBackAfterARestart) {
  if (!onPath("gpsd") || !onPath("gpsfake")) {
    GTEST_SKIP() << "gpsd and gpsfake are not installed (Debian packages gpsd and gpsd-clients; "
                    "scripts/install-deps installs them)";
  }
  NavStation s;
  std::filesystem::path log = sharedDataPath("nmea/haicom-305N.log");
  if (!std::filesystem::exists(log)) {
    log = s.t.dir / "receiver.log";
    std::ofstream out(log, std::ios::binary);
    for (int i = 0; i < 20; ++i) {
      std::string t = "0953" + std::to_string(10 + i) + ".000";
      out << withChecksum("GPGGA," + t + ",2712.6428,S,15303.1203,E,1,05,07.5,4.1,M,42.2,M,,")
          << withChecksum("GPRMC," + t + ",A,2712.6428,S,15303.1203,E,2.16,307.41,080407,,,A");
    }
  }
  int port = freeLoopbackPort();
  auto gpsd = std::make_unique<FakeGpsd>(port, log.string());
  ASSERT_GT(gpsd->pid, 0);
  std::unique_ptr<SerialPort> link;
  ASSERT_TRUE(connectWithin(port, 10, link)) << "gpsfake did not start a gpsd on port " << port;
  SerialPort* gps = link.get();
  s.st.ports.aux = std::move(link);
  s.st.ports.gpsOnAux = true;
  s.st.ports.auxPollInterval = 5;
  s.st.loop.lastHousekeeping = s.st.platform.timer();
  s.st.loop.lastAuxPollTime = s.st.platform.timer() - 100;
  auto ownFromReceiver = [&] { return at(s.ownRecord(), latitude) == "2712.64S"; };
  ASSERT_TRUE(runUntil(s, 20, ownFromReceiver)) << rtrim(s.ownRecord());
  // The recording wanders by a few thousandths of a minute; which of its fixes comes first depends
  // on when gpsfake starts playing, so only the digits the whole recording shares are compared.
  std::string longitudeRead(at(s.ownRecord(), longitude));
  EXPECT_TRUE(longitudeRead == "15303.12E" || longitudeRead == "15303.13E") << longitudeRead;
  EXPECT_EQ(at(s.ownRecord(), sourceTag), "/TARN");

  // gpsd goes away and comes back on the same port: the port reconnects and asks again.
  gpsd->stop();
  ASSERT_TRUE(runUntil(s, 10, [&] { return !gps->connected(); }));
  gpsd = std::make_unique<FakeGpsd>(port, log.string());
  setField(s.st.lists.positionList[0], position, "3900.00N/07700.00W");
  ASSERT_TRUE(runUntil(s, 30, ownFromReceiver)) << "no sentences after gpsd restarted";
}

}  // namespace
