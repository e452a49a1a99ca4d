// The station's own transmissions: what each sender hands the TNC and when, on the virtual clock,
// with the simulator behind the "sim" port (its framesSent() are the frames it put on the air).

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "core/main_loop.h"
#include "core/startup.h"
#include "core/station_state.h"
#include "core/text.h"
#include "map/projection.h"
#include "platform/serial_ports.h"
#include "support/fake_serial.h"
#include "support/sent_frames.h"
#include "support/test_station.h"
#include "tnc/ports.h"
#include "tnc/transmit.h"
#include "tncsim/sim_port.h"
#include "ui/dispatch.h"

namespace {

// The time stamp says 14:30 while the clock starts at 14:32, so a refreshed stamp can be told from
// the stored one.
const std::string kOwnPosition = padTo("W1OWN     201430 @201430/3900.00N/07700.00W-home station", 80);
const std::string kOwnBeacon = padTo("W1OWN     201430 @201430/Testing the beacon", 120);

// A station on the virtual clock with the simulator on COM1, opened the way start-up opens it.
struct TxStation {
  // platform is built from dir and st from platform, so these three must stay in this order.
  std::filesystem::path dir = TestStation::makeStationDir();
  Platform platform;
  Station st;
  std::vector<Sent> sent;
  // Index of the first simulator frame that collect() has not copied yet.
  size_t seen = 0;

  // The own records are filled in before openPorts, because opening the port runs the TNC set-up,
  // which works on the own position record. The time of opening is taken last, as the reference
  // for the first transmissions.
  explicit TxStation(const std::string& clock = "2026-12-20T14:32:00", const std::string& keys = "")
      : platform(options(dir, clock, keys)), st(platform) {
    probeDisplay(st);
    setMapGeometry(st);
    initDefaults(st, "");
    st.lists.positionList[0] = kOwnPosition;
    st.lists.latestList[0] = kOwnBeacon;
    st.settings.quietMode = true;
    updateTimeStamps(st);
    openPorts(st);
    opened = now();
  }
  ~TxStation() {
    std::error_code ignored;
    std::filesystem::remove_all(dir, ignored);
  }

  double opened = 0;
  // Seconds since midnight: the value falls back to 0 at midnight, so times from either side of it
  // cannot be subtracted directly.
  double now() { return st.platform.timer(); }
  TncSimulator& sim() { return *simulatorOf(st.ports.tnc.get()); }

  // The frames the simulator transmitted since the last look, stamped with the clock.
  void collect() {
    // The simulator's list keeps growing, so `seen` prevents double counting. A frame gets the
    // time of the collection, not of its transmission, which makes the times as coarse as the
    // 5-second passes of run().
    const auto& frames = sim().framesSent();
    for (; seen < frames.size(); ++seen) sent.push_back({now(), frames[seen]});
  }
  // `passes` housekeeping passes 5 s apart: the transmit check, then what the TNC printed is decoded.
  void run(int passes) {
    for (int i = 0; i < passes; ++i) {
      st.platform.sleep(5);
      updateTimeStamps(st);
      transmitCheck(st);
      collect();
      // Decoding can itself cause transmissions, such as an acknowledgement, hence the second
      // collect() at the end of the pass.
      receiveTncLines(st);
      st.loop.rxLine.clear();  // as the main loop does before it reads the keyboard
      collect();
    }
  }
  // The leading :: picks the free helper; without it the name would find this member function.
  std::vector<Sent> framesWith(const std::string& part) const { return ::framesWith(sent, part); }
  std::vector<Sent> framesStarting(const std::string& head) const { return ::framesStarting(sent, head); }

  // This is static because it runs in the initialiser list, before platform and st exist.
  static PlatformOptions options(const std::filesystem::path& dir, const std::string& clock, const std::string& keys) {
    PlatformOptions o;
    o.stationDir = dir.string();
    o.headless = true;
    o.clockStart = clock;
    o.comSpecs = {"sim", "none", "none", "none"};
    o.keys = keys;
    o.openSimPort = openSimulatorPort;
    return o;
  }
};

TEST(Transmit, BeaconAndPositionStartTwoSecondsAfterThePortsOpenAndDecay) {
  TxStation t;
  // 1400 passes of 5 seconds are 7000 seconds, long enough for both intervals to reach their upper
  // limits.
  t.run(1400);  // nearly two hours
  std::vector<Sent> posits = t.framesWith("3900.00N");
  std::vector<Sent> beacons = t.framesWith("Testing the beacon");
  ASSERT_FALSE(posits.empty());
  ASSERT_FALSE(beacons.empty());
  EXPECT_LE(posits[0].time - t.opened, 10);
  EXPECT_LE(beacons[0].time - t.opened, 10);
  EXPECT_EQ(beacons[0].frame, "@201430/Testing the beacon");
  // Each position gap is twice the last plus 2 seconds, so 8 gives 18 and 18 gives 38; after 638
  // the result would be 1278 and is held at 1200. Beacons follow the same rule from 242, and 1950
  // would give 3902, which is held at 2400.
  expectGaps(posits, {8, 18, 38, 78, 158, 318, 638, 1200, 1200});
  expectGaps(beacons, {242, 486, 974, 1950});
  EXPECT_EQ(t.st.transmit.positInterval, 1200);
  EXPECT_EQ(t.st.transmit.beaconInterval, 2400);
  // The report goes out with its time stamp refreshed; the first one also becomes the TNC's own
  // beacon text at the next beacon dialogue.
  EXPECT_EQ(left(posits[0].frame, 8), "@201432/");
  EXPECT_EQ(mid(posits[0].frame, 9), "3900.00N/07700.00W-home station");
  const auto& commands = t.sim().commandsTaken();
  bool beaconTextSet = false;
  // The beacon text is the report with its leading "@" replaced by "/": "@201432/3900.00N..." is
  // set as "BT /201432/3900.00N...".
  for (const std::string& c : commands) beaconTextSet = beaconTextSet || c == "BT /" + mid(posits[0].frame, 2);
  EXPECT_TRUE(beaconTextSet);
}

TEST(Transmit, BeaconDialogueSetsTheCallAndReturnsToConverseMode) {
  TxStation t;
  t.run(1);
  EXPECT_FALSE(t.sim().commandMode());
  const auto& commands = t.sim().commandsTaken();
  ASSERT_GE(commands.size(), 3u);
  // The last three commands are compared, as the set-up has already sent others. They contain no
  // BT: the report's text is still waiting in pendingTncCommand for the next dialogue.
  std::vector<std::string> tail(commands.end() - 3, commands.end());
  EXPECT_EQ(tail, (std::vector<std::string>{"MYCALL W1OWN", "D", "conv"}));
  EXPECT_EQ(t.st.transmit.pendingTncCommand,
            "BT /" + mid(t.st.time.reportTimeStamp, 2) + "3900.00N/07700.00W-home station");
}

TEST(Transmit, ChangedReportRestartsTheFastRate) {
  struct Case {
    const char* name;
    bool gpsOnAux;
    float expected;
  };
  // A changed report goes back to 8 seconds when it was placed by hand, but to 540 when a GPS
  // feeds it, where changes are to be expected.
  for (const Case& c : {Case{"hand-placed", false, 8}, Case{"GPS fed", true, 540}}) {
    SCOPED_TRACE(c.name);
    TxStation t;
    t.run(60);
    // The interval must have grown well past 8 first, or a restart could not be told from the
    // normal decay.
    ASSERT_GT(t.st.transmit.positInterval, 70);
    t.st.ports.gpsOnAux = c.gpsOnAux;
    overwriteField(t.st.lists.positionList[0], positionField::afterSeparator, "moved to the hill");
    size_t before = t.framesWith("3900.00N").size();
    t.run(60);
    std::vector<Sent> posits = t.framesWith("3900.00N");
    ASSERT_GT(posits.size(), before);
    EXPECT_NE(posits[before].frame.find("moved to the hill"), std::string::npos);
    // With 300 seconds in the second run, the hand-placed case has ample time for three reports, 8
    // and 18 seconds apart. The GPS interval of 540 is longer than the run, so the interval itself
    // is checked.
    if (!c.gpsOnAux) {
      // after the restart the decay begins again from 8 s
      ASSERT_GE(posits.size(), before + 3);
      expectGaps({posits[before], posits[before + 1], posits[before + 2]}, {8, 18});
    } else {
      EXPECT_EQ(t.st.transmit.positInterval, c.expected);
    }
  }
}

TEST(Transmit, UnknownOwnPositionIsNotSentButItsScheduleAdvances) {
  TxStation t;
  // A latitude of 0000.00N counts as unknown. The longitude is left alone, so a report that went
  // out by mistake would still be found by it.
  setField(t.st.lists.positionList[0], positionField::latitude, "0000.00N");
  t.run(10);
  EXPECT_TRUE(t.framesWith("/07700.00W").empty());
  // The schedule has to move on even though nothing is sent; otherwise the report would stay due
  // at each check.
  EXPECT_GT(t.st.transmit.nextPositTime, t.now());
}

TEST(Transmit, ObjectsGoOutOnTheirScheduleAndKilledOnesAsKilled) {
  struct Case {
    const char* name;
    bool uplinks;
    // These are used as none or some: the checks compare them with 0, and the number of frames is
    // not tested.
    size_t live, killed;
  };
  for (const Case& c : {Case{"uplinks on", true, 1, 1}, Case{"uplinks off", false, 0, 0}}) {
    SCOPED_TRACE(c.name);
    TxStation t;
    StationTables& s = t.st.lists;
    // The flag before the "@" decides: "+" is sent as a live object with "*", "_" is sent as
    // killed, and a record already marked "*" belongs to another station and is not sent.
    s.positionList[1] = padTo("ACCIDENT  201430 +@201430/3901.00N/07701.00W/object", 80);
    s.positionList[2] = padTo("OLDOBJ    201430 _@201430/3902.00N/07702.00W/gone", 80);
    s.positionList[3] = padTo("HEARDOBJ  201430 *@201430/3903.00N/07703.00W/theirs", 80);
    s.positionCount = 3;
    for (int i = 1; i <= 3; ++i) {
      s.objectInterval[i] = 5;
      s.objectNextTime[i] = static_cast<float>(t.now());
    }
    t.st.settings.uplinksEnabled = c.uplinks;
    t.run(120);
    std::vector<Sent> live = t.framesStarting("ACCIDENT *");
    std::vector<Sent> killed = t.framesStarting("OLDOBJ   _");
    EXPECT_TRUE(t.framesStarting("HEARDOBJ").empty());
    EXPECT_EQ(live.empty(), c.live == 0);
    EXPECT_EQ(killed.empty(), c.killed == 0);
    EXPECT_EQ(t.st.transmit.objectsPending, c.uplinks);
    // With uplinks off both lists are empty, so indexing them below would be invalid.
    if (!c.uplinks) continue;
    EXPECT_EQ(live[0].frame, "ACCIDENT *@201430/3901.00N/07701.00W/object");
    EXPECT_EQ(killed[0].frame, "OLDOBJ   _@201430/3902.00N/07702.00W/gone");
    // Each gap is 1.5 times the last plus 2: the initial 5 gives 9.5, then 16.25, 26.375 and
    // 41.5625.
    expectGaps(live, {9.5, 16.25, 26.375, 41.5625});
    EXPECT_GT(t.st.transmit.nextObjectDue, t.now());
  }
}

TEST(Transmit, MessageIsRetriedUntilItsAckAndThenTheNextOneToTheStationGoes) {
  TxStation t;
  t.sim().setAutoAck(false);
  StationTables& s = t.st.lists;
  // The numbers after "{" identify the messages for their acknowledgements. Both go to the same
  // station, so the second has to wait for the first.
  s.outgoingMsgs[1] = "K3ABC    :First{1";
  s.outgoingMsgs[2] = "K3ABC    :Second{2";
  s.outgoingCount = 2;
  for (int i = 1; i <= 2; ++i) {
    s.outgoingInterval[i] = 8;
    s.outgoingNextTime[i] = static_cast<float>(t.now());
  }
  t.run(40);
  std::vector<Sent> first = t.framesStarting("K3ABC    :First");
  EXPECT_TRUE(t.framesStarting("K3ABC    :Second").empty());  // only the oldest to one station
  // Messages grow by the same rule as objects, from 8: 8 x 1.5 + 2 = 14, then 23, 36.5 and 56.75.
  // Together that is about 130 of the 200 seconds run.
  expectGaps(first, {14, 23, 36.5, 56.75});
  EXPECT_TRUE(t.st.transmit.messagesPending);

  // The addressee answers from now on: each message stops once acknowledged, and the next follows.
  t.sim().setAutoAck(true);
  t.run(200);
  EXPECT_EQ(left(s.outgoingMsgs[1], 15), "K3ABC    *ACK* ");
  EXPECT_EQ(left(s.outgoingMsgs[2], 15), "K3ABC    *ACK* ");
  // The counts are taken once both messages are acknowledged; another 1500 seconds must not add a
  // frame to either.
  size_t firstCount = t.framesStarting("K3ABC    :First").size();
  size_t secondCount = t.framesStarting("K3ABC    :Second").size();
  EXPECT_GE(secondCount, 1u);
  t.run(300);
  EXPECT_EQ(t.framesStarting("K3ABC    :First").size(), firstCount);
  EXPECT_EQ(t.framesStarting("K3ABC    :Second").size(), secondCount);
  EXPECT_FALSE(t.st.transmit.messagesPending);
}

// A port that fails on its second write: with an error, or by losing the link after the first.
class FailingPort : public FakeSerial {
 public:
  bool throws = true;
  int writes = 0;
  void write(std::string_view bytes) override {
    // The count covers attempts, so the failure happens once. When throwing, `up` stays true and
    // the third write works; when the link is lost, bytes are dropped until the test sets `up`
    // again.
    if (++writes == 2 && up) {
      if (throws) throw TrappedError{57};
      up = false;
    }
    if (up) FakeSerial::write(bytes);
  }
};

TEST(Transmit, QueuedLinesCutOffPartWayAreSentLaterInOrder) {
  for (bool throws : {true, false}) {
    SCOPED_TRACE(throws ? "port error" : "link lost");
    TestStation t;
    Station& st = t.st;
    auto owned = std::make_unique<FailingPort>();
    // The reference is taken before the move and stays valid as long as st.ports.tnc owns the
    // port.
    FailingPort& port = *owned;
    port.throws = throws;
    st.ports.tnc = std::move(owned);
    st.ports.tncPortEnabled = true;
    st.transmit.outgoingLines = {"K1ABC    :ack1", "K2ABC    :ack2", "K3ABC    :rej3"};

    try {
      // Each line must leave the queue as soon as it is written, and not before. Clearing the
      // queue at the end would send ack1 twice after the failure; removing a line first would lose
      // ack2.
      sendQueuedLines(st);
    } catch (const TrappedError&) {
    }
    EXPECT_EQ(port.written, "K1ABC    :ack1\r");
    EXPECT_EQ(st.transmit.outgoingLines, (std::vector<std::string>{"K2ABC    :ack2", "K3ABC    :rej3"}));

    port.up = true;
    sendQueuedLines(st);
    EXPECT_EQ(port.written, "K1ABC    :ack1\rK2ABC    :ack2\rK3ABC    :rej3\r");
    EXPECT_TRUE(st.transmit.outgoingLines.empty());
  }
}

TEST(Transmit, AckOfAReceivedMessageIsSentOnce) {
  TxStation t;
  // The simulated packet is addressed to this station and carries message number 3, so the answer
  // expected is ack3 to its sender.
  t.sim().setCapture({{CaptureStep::Wait, "", 3}, {CaptureStep::Line, "K1ABC>TARN,RELAY*:W1OWN    :Hello{3", 0}});
  t.run(20);
  EXPECT_EQ(t.framesStarting("K1ABC    :ack3").size(), 1u);
  EXPECT_TRUE(t.st.transmit.outgoingLines.empty());
}

TEST(Transmit, BothKamPortsCarryEachLineAndTheBandPortIsChosenAgain) {
  for (bool hf : {false, true}) {
    SCOPED_TRACE(hf ? "HF" : "VHF");
    TxStation t;
    t.st.identity.hfBand = hf;
    t.st.transmit.kamBothPorts = true;
    // The port of the band is selected first, as the set-up would do: ~a for HF and |a for VHF.
    tncWrite(t.st, hf ? "~a" : "|a");
    sendLine(t.st, "K3ABC    :Hi{4");
    t.collect();
    ASSERT_EQ(t.sent.size(), 2u);
    EXPECT_EQ(t.sent[1].frame, t.sent[0].frame);
    EXPECT_EQ(t.sim().hfPort(), hf);
    const auto& commands = t.sim().commandsTaken();
    ASSERT_GE(commands.size(), 2u);
    // The second-last command selects the other port, which leaves the last one to switch back to
    // the port of the band.
    EXPECT_EQ(commands[commands.size() - 2], hf ? "|a" : "~a");
  }
}

TEST(Transmit, BulletinsAreSentOnlyWhenAskedForThemAndFiledHere) {
  TxStation t;
  StationTables& s = t.st.lists;
  s.outgoingMsgs[1] = "BLN1     :Net tonight at 8";
  s.outgoingMsgs[2] = "K3ABC    :Hi{4";
  s.outgoingCount = 2;
  // The key "X" marks the sending as asked for by the operator, so it does not wait for a
  // schedule.
  t.st.keyboard.currentKey = "X";
  // "U" sends the bulletin alone and files a copy here; "M" below sends the ordinary message and
  // leaves the bulletin out.
  sendMessages(t.st, "U");
  t.collect();
  ASSERT_EQ(t.sent.size(), 1u);
  EXPECT_EQ(t.sent[0].frame, "BLN1     :Net tonight at 8");
  EXPECT_EQ(s.bulletinCount, 1);
  EXPECT_EQ(rtrim(field(s.bulletinLines[1], bulletinField::text)), ":Net tonight at 8");
  sendMessages(t.st, "M");
  t.collect();
  ASSERT_EQ(t.sent.size(), 2u);
  EXPECT_EQ(t.sent[1].frame, "K3ABC    :Hi{4");
  EXPECT_EQ(s.bulletinCount, 1);  // filed again unchanged: a duplicate
}

TEST(Transmit, ForcedSendingLeavesTheSchedules) {
  TxStation t;
  t.run(30);
  TransmitState& x = t.st.transmit;
  float beacon = x.beaconInterval, posit = x.positInterval;
  double nextBeacon = x.nextBeaconTime;
  size_t before = t.sim().framesSent().size();
  t.st.keyboard.currentKey = "X";
  sendBeacon(t.st);
  sendPosition(t.st);
  EXPECT_EQ(t.sim().framesSent().size(), before + 2);
  EXPECT_EQ(x.beaconInterval, beacon);
  // A forced beacon changes neither its interval nor its next time. A forced position keeps its
  // interval but counts the next report from now.
  EXPECT_EQ(x.nextBeaconTime, nextBeacon);
  EXPECT_EQ(x.positInterval, posit);
  EXPECT_NEAR(x.nextPositTime, t.now() + posit, 0.01);
}

TEST(Transmit, XmtKeySendsAtOnceAndRefusesARepeatWithinEightSeconds) {
  // X with P asks for the position, and X with B for the beacon about three seconds later, inside
  // the eight-second limit.
  TxStation t("2026-12-20T14:32:00", "XP{wait 3}XB");
  t.run(30);  // the first reports are out, the next position is more than a minute away
  size_t before = t.sim().framesSent().size();
  t.st.platform.sleep(0.06);
  dispatchKey(t.st);
  EXPECT_EQ(t.sim().framesSent().size(), before + 1);
  EXPECT_NE(t.sim().framesSent().back().find("3900.00N"), std::string::npos);
  t.st.platform.sleep(3);
  t.st.loop.rxLine.clear();  // as the main loop does before it reads the keyboard
  double lastXmt = t.st.ui.lastXmtTime;
  dispatchKey(t.st);
  // The refused request must not renew the time stamp, or repeated attempts would keep extending
  // the wait.
  EXPECT_EQ(t.st.ui.lastXmtTime, lastXmt);
  EXPECT_EQ(t.sim().framesSent().size(), before + 1);
  EXPECT_NE(t.platform.textRow(t.st.screen.textRows - 2).find("XMT aborted."), std::string::npos);
}

TEST(Transmit, NothingGoesOutWithTransmitOff) {
  TxStation t;
  t.st.settings.transmitEnabled = false;
  t.st.lists.outgoingMsgs[1] = "K3ABC    :Hi{4";
  t.st.lists.outgoingCount = 1;
  // 500 seconds would normally bring several positions, beacons and message attempts, so an empty
  // list covers all of these senders.
  t.run(100);
  EXPECT_TRUE(t.sim().framesSent().empty());
}

TEST(Transmit, SchedulesRestartFromMidnight) {
  TxStation t("2026-12-20T23:50:00");
  // 1500 seconds from 23:50 end near 00:15. A next time kept from before midnight, say 86340 +
  // 1200 = 87540, could not be reached by a clock that restarts at 86400.
  t.run(300);  // past midnight
  TransmitState& x = t.st.transmit;
  ASSERT_LT(t.now(), 3600);
  // every schedule counts from midnight with its period: nothing is left waiting for tomorrow
  EXPECT_LT(x.nextPositTime, t.now() + x.positInterval + 1);
  EXPECT_LT(x.nextBeaconTime, t.now() + x.beaconInterval + 1);
  std::vector<Sent> posits = t.framesWith("3900.00N");
  bool afterMidnight = false;
  // The run starts at 85800 seconds, so a frame time below 3600 can only come from after midnight.
  for (const Sent& s : posits) afterMidnight = afterMidnight || s.time < 3600;
  EXPECT_TRUE(afterMidnight);
}

TEST(Transmit, QueryGoesOutTwiceAndMissingDigipeatIsReported) {
  TxStation t;
  t.st.transmit.queryRepeats = 2;
  // Two repeats are asked for, so the third call must send nothing.
  sendPendingQuery(t.st);
  sendPendingQuery(t.st);
  sendPendingQuery(t.st);
  t.collect();
  EXPECT_EQ(t.framesStarting("?TARN?").size(), 2u);

  // Through a path that names no digipeater the own packet never comes back.
  t.st.transmit.unprotoPath = "NONE";
  t.st.platform.sleep(13);
  checkMissingDigipeat(t.st);
  EXPECT_NE(t.platform.textRow(t.st.screen.textRows).find("TARN did not see a DIGIpeat"), std::string::npos);
  // Despite its name this holds a time in the future: the warning is held back for the next 900
  // seconds.
  double quietUntil = t.st.transmit.lastSendAnnounce;
  EXPECT_NEAR(quietUntil, t.now() + 900, 0.01);
}

TEST(Transmit, NewBeaconTextGoesOutAtTheNextCheck) {
  struct Case {
    const char* name;
    std::string header;  // columns 18-25 of the own latest record before the entry
    bool headerKept;
  };
  // A header that is a time stamp is replaced by the current one, while one that the operator put
  // there, ending in "]", is kept. The stored 14:30 differs from the clock, so the two outcomes
  // can be told apart.
  for (const Case& c : {Case{"time stamp", "@201430/", false}, Case{"operator header", "@FM18lv]", true}}) {
    SCOPED_TRACE(c.name);
    TxStation t("2026-12-20T14:32:00", "On the air from the hill{Enter}");
    t.run(2);
    setField(t.st.lists.latestList[0], latestField::reportTimeStamp, c.header);
    enterBeaconText(t.st);
    const std::string& own = t.st.lists.latestList[0];
    EXPECT_EQ(rtrim(field(own, latestField::beaconText)), "On the air from the hill");
    EXPECT_EQ(field(own, latestField::reportTimeStamp) == c.header, c.headerKept);
    EXPECT_EQ(field(own, latestField::reportTimeStamp) == t.st.time.reportTimeStamp, !c.headerKept);
    // New text puts the interval back to 8 and makes the beacon due, so a single pass is enough to
    // send it.
    EXPECT_EQ(t.st.transmit.beaconInterval, 8);
    EXPECT_NE(t.platform.textRow(t.st.screen.textRows - 1).find("On the air from the hill"), std::string::npos);
    t.run(1);
    EXPECT_EQ(t.framesWith("On the air from the hill").size(), 1u);
  }
}

TEST(Transmit, GridSquareHeaderReplacesThePositionInTheReport) {
  TxStation t;
  t.st.transmit.gridSquareMode = true;
  setGridSquareHeader(t.st);
  // This is a reference into the tables, so the later checks see what the second
  // setGridSquareHeader call changes.
  const std::string& own = t.st.lists.positionList[0];
  EXPECT_EQ(flag(own, positionField::kind), '@');
  EXPECT_EQ(flag(own, positionField::timeZoneMark), ']');
  EXPECT_EQ(field(t.st.lists.latestList[0], latestField::reportTimeStamp), field(own, positionField::reportTimeStamp));
  t.st.keyboard.currentKey = "X";
  sendPosition(t.st);
  t.collect();
  ASSERT_EQ(t.sent.size(), 1u);
  // In grid square mode the report is the eight-character header followed by the beacon text;
  // latitude, longitude and the position comment are left out.
  EXPECT_EQ(t.sent[0].frame, std::string(field(own, positionField::reportTimeStamp)) + "Testing the beacon");

  // Turning the mode off must put the current time stamp back in both records, or the grid header
  // would stay in later reports and beacons.
  t.st.transmit.gridSquareMode = false;
  setGridSquareHeader(t.st);
  EXPECT_EQ(field(own, positionField::reportTimeStamp), t.st.time.reportTimeStamp);
  EXPECT_EQ(field(t.st.lists.latestList[0], latestField::reportTimeStamp), t.st.time.reportTimeStamp);
}

}  // namespace
