// Links that drop and come back under a running station: a TCP server stopped and started again,
// a server that starts only after the station, and a pseudo-terminal closed and opened again. Each
// time the loss is on the status line within seconds, the TNC is set up again once the
// link is back, and what fell due meanwhile goes out after that. An auxiliary device that is not
// there at start is taken up when it appears.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <stdlib.h>
#include <unistd.h>

#include <filesystem>
#include <functional>

#include "core/main_loop.h"
#include "core/station_state.h"
#include "core/text.h"
#include "link_peer.h"
#include "port_station.h"
#include "tnc/ports.h"

namespace {

void ownRecords(Station& st) {
  st.lists.positionList[0] = padTo("W1OWN     201430 @201430/3900.00N/07700.00W-home station", 80);
  st.lists.latestList[0] = padTo("W1OWN     201430 @201430/Testing the beacon", 120);
  st.settings.quietMode = true;
}

// Main-loop passes a program second apart, a few real milliseconds between them (the peer is a
// real socket), until `done` or `seconds` of program time have passed. The program time taken.
double runUntil(Station& st, double seconds, const std::function<bool()>& done) {
  double start = st.platform.timer();
  while (!done() && st.platform.timer() - start < seconds) {
    usleep(20000);
    st.platform.sleep(1);
    mainLoopPass(st);
  }
  return st.platform.timer() - start;
}

bool showsOnStatusLine(const PortStation& t, const std::string& text) {
  return t.row(1).find(text) != std::string::npos;
}

// What a pseudo-terminal's master has been sent, gathered for up to `ms` real milliseconds.
std::string readMaster(int master, int ms = 300) {
  std::string got;
  char buffer[4096];
  for (;;) {
    pollfd p{master, POLLIN, 0};
    if (poll(&p, 1, ms) <= 0) return got;
    ssize_t n = read(master, buffer, sizeof buffer);
    if (n <= 0) return got;
    got.append(buffer, static_cast<size_t>(n));
  }
}

int openMaster(std::string& slave) {
  int master = posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
  grantpt(master);
  unlockpt(master);
  slave = ptsname(master);
  return master;
}

TEST(LinkDrops, ServerStoppedAndStartedAgainGetsTheTncSetUpAndWhatWaited) {
  LinkPeer peer;
  PortStation t({peer.binding("tcp"), "none", "none", "none"});
  Station& st = t.st;
  ownRecords(st);
  openPorts(st);
  ASSERT_TRUE(peer.accept());
  EXPECT_NE(peer.receive().find("MYCALL W1OWN\r"), std::string::npos);

  int port = peer.port;
  peer.stop();
  double took = runUntil(st, 20, [&] { return showsOnStatusLine(t, "COM1: lost"); });
  EXPECT_TRUE(showsOnStatusLine(t, "COM1: lost: connection closed")) << t.row(1);
  EXPECT_LE(took, 5);
  EXPECT_TRUE(tncLinkDown(st));
  st.transmit.outgoingLines.push_back("K3ABC    :ack5");  // an answer that falls due meanwhile
  runUntil(st, 10, [] { return false; });
  EXPECT_EQ(st.transmit.outgoingLines.size(), 1u);  // it waits

  ASSERT_TRUE(peer.listen(port));
  bool accepted = false;
  runUntil(st, 60, [&] { return accepted = peer.accept(); });
  ASSERT_TRUE(accepted);
  std::string sent;
  runUntil(st, 20, [&] {
    sent += peer.receive(50);
    return sent.find("ack5") != std::string::npos;
  });
  size_t setUp = sent.find("MYCALL W1OWN\r");
  ASSERT_NE(setUp, std::string::npos) << sent;
  EXPECT_GT(sent.find("K3ABC    :ack5\r"), setUp);
  EXPECT_FALSE(showsOnStatusLine(t, "COM1:")) << t.row(1);
  EXPECT_TRUE(st.transmit.outgoingLines.empty());
}

TEST(LinkDrops, ServerStartedAfterTheStationIsTakenUp) {
  int port = 0;
  {
    LinkPeer probe;  // a free port, then nobody listening on it
    port = probe.port;
  }
  PortStation t({"tcp:127.0.0.1:" + std::to_string(port), "none", "none", "none"});
  Station& st = t.st;
  ownRecords(st);
  openPorts(st);
  EXPECT_FALSE(st.ports.tnc);
  EXPECT_TRUE(showsOnStatusLine(t, "COM1: not opened")) << t.row(1);

  LinkPeer peer(port);
  ASSERT_EQ(peer.port, port);
  std::string sent;
  runUntil(st, 30, [&] {
    if (peer.client < 0) peer.accept();
    if (peer.client >= 0) sent += peer.receive(50);
    return sent.find("MYCALL W1OWN\r") != std::string::npos;
  });
  EXPECT_NE(sent.find("MYCALL W1OWN\r"), std::string::npos);
  ASSERT_TRUE(st.ports.tnc);
  EXPECT_FALSE(showsOnStatusLine(t, "COM1:")) << t.row(1);
}

TEST(LinkDrops, PseudoTerminalClosedAndOpenedAgain) {
  std::filesystem::path dir = TestStation::makeStationDir();
  std::filesystem::path device = dir / "tnc";
  std::string slave;
  int master = openMaster(slave);
  std::filesystem::create_symlink(slave, device);
  PortStation t({device.string(), "none", "none", "none"});
  Station& st = t.st;
  ownRecords(st);
  openPorts(st);
  ASSERT_TRUE(st.ports.tnc) << st.ports.tncOpenError;
  EXPECT_NE(readMaster(master).find("MYCALL W1OWN\r"), std::string::npos);

  close(master);
  runUntil(st, 20, [&] { return showsOnStatusLine(t, "COM1: lost"); });
  EXPECT_TRUE(showsOnStatusLine(t, "COM1: lost")) << t.row(1);

  master = openMaster(slave);
  std::filesystem::remove(device);
  std::filesystem::create_symlink(slave, device);
  std::string sent;
  runUntil(st, 60, [&] {
    sent += readMaster(master, 20);
    return sent.find("MYCALL W1OWN\r") != std::string::npos;
  });
  EXPECT_NE(sent.find("MYCALL W1OWN\r"), std::string::npos);
  EXPECT_FALSE(showsOnStatusLine(t, "COM1:")) << t.row(1);
  close(master);
  std::filesystem::remove_all(dir);
}

TEST(LinkDrops, AuxiliaryDeviceAbsentAtStartIsTakenUpWhenItAppears) {
  std::filesystem::path dir = TestStation::makeStationDir();
  std::filesystem::path device = dir / "gps";
  PortStation t({"none", device.string(), "none", "none"});
  Station& st = t.st;
  ownRecords(st);
  st.ports.gpsOnAux = true;
  openPorts(st);
  EXPECT_FALSE(st.ports.aux);
  EXPECT_TRUE(showsOnStatusLine(t, "COM2: not opened")) << t.row(1);

  std::string slave;
  int master = openMaster(slave);
  std::filesystem::create_symlink(slave, device);
  runUntil(st, 90, [&] { return st.ports.aux != nullptr; });
  ASSERT_TRUE(st.ports.aux);
  EXPECT_FALSE(showsOnStatusLine(t, "COM2:")) << t.row(1);
  close(master);
  std::filesystem::remove_all(dir);
}

}  // namespace
