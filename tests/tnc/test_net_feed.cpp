// A network feed of monitor lines behind the "net:" binding: the login line, the lines it serves
// reaching the station as a TNC's would, and sending only when the operator allowed it.

#include <gtest/gtest.h>

#include "core/main_loop.h"
#include "core/station_state.h"
#include "core/text.h"
#include "link_peer.h"
#include "port_station.h"
#include "stations/list_maintenance.h"
#include "tnc/ports.h"
#include "tnc/transmit.h"

namespace {

void writeFeedSettings(const PortStation& t, const std::string& text) {
  std::ofstream(t.dir / "SYSTEM" / "NETFEED.CFG", std::ios::binary) << text;
}

// Polls up to 200 times, 5 ms apart, so it gives up after about a second. It then returns what it
// has, so a missing marker shows as a failed comparison and not as a hang. Text that arrives
// behind `until` in the same drain is returned too.
std::string readAll(Station& st, const std::string& until) {
  std::string got;
  for (int i = 0; i < 200 && got.find(until) == std::string::npos; ++i) {
    usleep(5000);
    while (tncWaiting(st) > 0) got += tncRead(st, tncWaiting(st));
  }
  return got;
}

TEST(NetFeed, LogsInServesLinesAndStaysReceiveOnly) {
  LinkPeer server;
  PortStation t({server.binding("net"), "none", "none", "none"});
  writeFeedSettings(t, "# the feed's own login\r\nlogin user W1OWN pass 12345 filter r/39/-77/50\r\n");
  Station& st = t.st;
  st.lists.positionList[0] = padTo("W1OWN     201430 @201430/3900.00N/07700.00W-home station", 80);
  st.settings.quietMode = true;
  openPorts(st);
  ASSERT_TRUE(st.ports.tnc) << st.ports.tncOpenError;
  ASSERT_TRUE(server.accept());
  // The count is not needed; the call gives the port a use after the accept, before the login line
  // is checked.
  tncWaiting(st);
  EXPECT_EQ(server.receive(), "user W1OWN pass 12345 filter r/39/-77/50\r\n");

  // The middle line is 1,048,576 characters against a limit of 1024. The line after it must still
  // arrive whole, and the bare LF endings sent here are expected back as CR LF.
  server.send("# server banner\nK3ABC>TARN,WIDE2-1,qAR,N3XYZ:!3859.12N/07701.23W>mobile\r\n" +
              std::string(1 << 20, 'x') + "\nN3XYZ>TARN:>after the flood\n");
  std::string lines = readAll(st, "flood");
  // Splits off whatever was read ahead of the banner. If the banner never came, `answers` takes
  // everything and the comparison below fails on an empty rest.
  std::string answers = lines.substr(0, lines.find("# server"));
  EXPECT_EQ(
      lines.substr(answers.size()),
      "# server banner\r\nK3ABC>TARN,WIDE2-1,qAR,N3XYZ:!3859.12N/07701.23W>mobile\r\nN3XYZ>TARN:>after the flood\r\n");
  SerialPort& link = *st.ports.tnc;
  EXPECT_EQ(link.dropped(), 1);
  EXPECT_EQ(link.lastDropped(), "line longer than 1024 characters dropped");

  // readAll has already taken these bytes from the port, so they are put back by hand for
  // receiveTncLines to work on.
  st.loop.rxPartial = lines.substr(answers.size());
  receiveTncLines(st);
  findPosition(st, padTo("K3ABC", 10));
  EXPECT_GT(st.lists.currentStation, 0);

  sendLine(st, "!3900.00N/07700.00W-home station");
  EXPECT_EQ(server.receive(), "");  // nothing goes out unless sending was enabled
  // Still the one flood line: the line held back from sending does not count as dropped.
  EXPECT_EQ(st.ports.tnc->dropped(), 1);
}

TEST(NetFeed, SendsTheStationsLinesWhenEnabled) {
  LinkPeer server;
  PortStation t({server.binding("net"), "none", "none", "none"});
  writeFeedSettings(t, "login user W1OWN\nsend on\n");
  Station& st = t.st;
  st.lists.positionList[0] = padTo("W1OWN     201430 @201430/3900.00N/07700.00W-home station", 80);
  st.settings.quietMode = true;
  openPorts(st);  // the set-up sets MYCALL and the path on the feed's face
  ASSERT_TRUE(server.accept());
  sendLine(st, "!3900.00N/07700.00W-home station");
  EXPECT_EQ(server.receive(), "user W1OWN\r\nW1OWN>TARN,RELAY:!3900.00N/07700.00W-home station\r\n");
}

}  // namespace
