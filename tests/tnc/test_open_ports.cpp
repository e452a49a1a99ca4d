// Opening the TNC and auxiliary ports at start-up, the port primitives, and the auxiliary terminal.

#include <gtest/gtest.h>

#include "core/main_loop.h"
#include "core/text.h"
#include "platform/serial_ports.h"
#include "port_station.h"
#include "support/fake_serial.h"
#include "tnc/ports.h"
#include "tncsim/sim_port.h"

namespace {

TEST(OpenPorts, TncPortOpensItsOwnSpecAndDrivesThatRegister) {
  struct Case {
    const char* name;
    int comIndex;
    int modemControlPort;
  };
  const Case cases[] = {{"COM1:", 0, 1020}, {"COM2:", 1, 764}, {"COM3:", 2, 1004}, {"com4", 3, 748}};
  for (const Case& c : cases) {
    std::array<std::string, 4> bindings{"none", "none", "none", "none"};
    bindings[static_cast<size_t>(c.comIndex)] = "sim";
    PortStation t(bindings);
    t.st.ports.tncPortName = c.name;
    t.st.map.view.centreLat = 38.9f;
    t.st.map.view.centreLon = 77.03f;
    t.st.map.view.scale = 64;
    openPorts(t.st);
    ASSERT_TRUE(t.st.ports.tnc) << c.name << t.st.ports.tncOpenError;
    EXPECT_EQ(t.st.ports.tnc->description(), "sim") << c.name;
    EXPECT_EQ(t.st.ports.modemControlPort, c.modemControlPort);
    EXPECT_FALSE(t.st.ports.aux) << "no device on the auxiliary port";
    EXPECT_FLOAT_EQ(t.st.map.homeView.lat, 38.9f);
    EXPECT_FLOAT_EQ(t.st.map.homeView.lon, 77.03f);
    EXPECT_FLOAT_EQ(t.st.map.homeView.scale, 64);
    double now = t.platform.timer();
    EXPECT_NEAR(t.st.transmit.nextBeaconTime, now + 2, 0.01);
    EXPECT_NEAR(t.st.transmit.nextPositTime, now + 2, 0.01);
  }
}

TEST(OpenPorts, AuxiliaryPortOpensForAnyDevice) {
  for (int device = 0; device < 6; ++device) {
    PortStation t({"sim", "none", "none", "none"});
    PortState& p = t.st.ports;
    bool* flags[] = {&p.wxOnAux, &p.gpsOnAux, &p.dfOnAux, &p.aux600Baud, &p.mouseOnAux, &p.delormeOnAux};
    *flags[device] = true;
    openPorts(t.st);
    EXPECT_TRUE(p.aux) << device;
    EXPECT_EQ(p.auxBaud, device == 3 ? "600" : "4800");
  }
}

bool logged(const Platform& p, const std::string& text) {
  for (const std::string& line : p.recentEvents()) {
    if (line.find(text) != std::string::npos) return true;
  }
  return false;
}

// Row 1 from column 18, where the port trouble shows.
std::string noticeCell(const PortStation& t) { return rtrim(mid(t.row(1), 18, 63)); }

TEST(OpenPorts, AnUnopenablePortIsReportedAndTheStationRunsOn) {
  PortStation t({"/nonexistent/ttyUSB0", "/nonexistent/ttyUSB1", "none", "none"});
  t.st.ports.gpsOnAux = true;
  openPorts(t.st);
  EXPECT_FALSE(t.st.ports.tnc);
  EXPECT_FALSE(t.st.ports.aux);
  // Both go to standard error; the TNC's is the one the status line keeps.
  EXPECT_TRUE(logged(t.platform, "COM1: (/nonexistent/ttyUSB0) not opened: no such device"));
  EXPECT_TRUE(logged(t.platform, "COM2: (/nonexistent/ttyUSB1) not opened: no such device"));
  EXPECT_EQ(noticeCell(t), " COM1: not opened: no such device");
  EXPECT_NE(t.st.ports.tncOpenError.find("no such device"), std::string::npos) << t.st.ports.tncOpenError;

  // Closed ports have nothing waiting and swallow writes.
  tncSendLine(t.st, "conv");
  EXPECT_EQ(tncWaiting(t.st), 0);
  EXPECT_EQ(tncRead(t.st, 10), "");
  EXPECT_EQ(tncModemControl(t.st), 0);
  setTncModemControl(t.st, 3);
  auxWrite(t.st, "x");
  EXPECT_EQ(auxWaiting(t.st), 0);
  EXPECT_EQ(auxReadLine(t.st), "");

  PortStation bad({"none", "none", "none", "none"});
  bad.st.ports.tncPortName = "LPT1:";
  openPorts(bad.st);
  EXPECT_FALSE(bad.st.ports.tnc);
  EXPECT_NE(bad.st.ports.tncOpenError.find("not a port name"), std::string::npos);
  EXPECT_EQ(noticeCell(bad), " LPT1: not opened: not a port name (COM1: to COM4:)");
}

// The notice is part of the countdown line: redrawn by every housekeeping pass (so a map drawing
// does not wipe it for good) until the port is back or the operator pressed a key.
TEST(OpenPorts, PortTroubleStaysOnTheStatusLineUntilThePortReturnsOrAKey) {
  PortStation t({"none", "none", "none", "none"});
  auto port = std::make_unique<FakeSerial>();
  FakeSerial* tnc = port.get();
  t.st.ports.tnc = std::move(port);
  t.st.ports.tncUp = true;
  auto pass = [&] {
    t.platform.sleep(6);
    t.platform.clearScreen();  // what a full map drawing does to row 1
    housekeeping(t.st);
  };

  pass();
  EXPECT_EQ(mid(t.row(1), 60, 6), " ToGo:");
  tnc->up = false;
  pass();
  EXPECT_EQ(noticeCell(t), " COM1: lost: connection closed");
  EXPECT_TRUE(logged(t.platform, "COM1: (fake) lost: connection closed"));
  pass();
  EXPECT_EQ(noticeCell(t), " COM1: lost: connection closed") << "kept through later passes";

  tnc->up = true;
  pass();
  EXPECT_TRUE(logged(t.platform, "COM1: (fake) restored"));
  EXPECT_EQ(mid(t.row(1), 60, 6), " ToGo:");

  tnc->up = false;
  pass();
  EXPECT_EQ(noticeCell(t), " COM1: lost: connection closed");
  t.st.keyboard.lastKeyTime = t.platform.timer();  // the operator pressed a key
  pass();
  EXPECT_EQ(mid(t.row(1), 60, 6), " ToGo:");
  EXPECT_EQ(t.st.ports.portNotice, "");
}

TEST(OpenPorts, TncPrimitivesReachTheTnc) {
  PortStation t({"sim", "none", "none", "none"});
  openPorts(t.st);
  TncSimulator* tnc = simulatorOf(t.st.ports.tnc.get());
  ASSERT_NE(tnc, nullptr);
  tncRead(t.st, tncWaiting(t.st));  // the TNC's answers to the set-up at start
  tncWrite(t.st, "\x03");
  EXPECT_EQ(tncWaiting(t.st), 4);
  EXPECT_EQ(tncRead(t.st, 10), "cmd:");
  tncSendLine(t.st, "MYCALL W3DEM");
  EXPECT_EQ(tnc->mycall(), "W3DEM");
  EXPECT_EQ(tncModemControl(t.st), 3);
  setTncModemControl(t.st, 2);  // DTR low: the shared line carries the GPS
  EXPECT_EQ(tncModemControl(t.st), 2);
}

// The auxiliary port bound to a simulated GPS that is really a TNC simulator: it answers what is typed.
TEST(OpenPorts, AuxReadLineAndTerminal) {
  PortStation t({"none", "sim", "none", "none"}, "", "{Ctrl-C}UN {Enter}{wait 1}{Esc}");
  t.st.ports.gpsOnAux = true;
  openPorts(t.st);
  ASSERT_TRUE(t.st.ports.aux);
  TncSimulator* device = simulatorOf(t.st.ports.aux.get());
  ASSERT_NE(device, nullptr);
  auxTerminal(t.st);
  EXPECT_EQ(device->commandsTaken(), std::vector<std::string>{"UN"});
  EXPECT_NE(t.screen().find("Enter next TARN command..."), std::string::npos);

  auxWrite(t.st, "UN \r");
  EXPECT_EQ(auxReadLine(t.st), "UNPROTO TARN VIA RELAY");
  EXPECT_EQ(auxReadLine(t.st), "\ncmd:");  // no CR: given after the 1 s time-out, LF kept for the reader
  EXPECT_EQ(auxWaiting(t.st), 0);
}

TEST(OpenPorts, AuxTerminalNeedsADevice) {
  PortStation t;
  t.st.ports.mouseOnAux = true;
  auxTerminal(t.st);
  EXPECT_NE(t.screen().find("COMM port not activated for that device..."), std::string::npos);
}

}  // namespace
