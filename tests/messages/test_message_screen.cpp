// The message screen: a conversation between two stations on one channel, the retries of a
// message nobody answers, and the composer's and the erase and kill keys' rules.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "messages/message_screen.h"
#include "stations/list_maintenance.h"
#include "stations/station_records.h"
#include "support/sim_station.h"

namespace {

// Drives one or two simulated stations with scripted keystrokes and reads the outcome from their
// message tables, the frames they sent and their screen rows. Each key() call takes one command
// key with the answers to its prompts, pass() runs a station, and collect() returns its new
// frames; the conversation test carries those across by hand and so decides what is lost. Message
// tables count from 1, so queue() and outgoing() translate between them and plain vectors.
bool contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

TEST(Conversation, MessageRepeatsUntilAckedThenTheNextOneGoesAtOnce) {
  SimStation a("W1AAA", "SK2BBB{Enter}Hello Bob{Enter}S{Enter}Second one{Enter}");
  SimStation b("K2BBB");
  a.key();  // the first message goes out as soon as it is composed
  a.key();  // the second waits behind it
  double start = a.sent.empty() ? a.now() : a.sent.front().time;
  a.collect();
  ASSERT_EQ(a.framesStarting("K2BBB    :Hello Bob{1").size(), 1u);
  EXPECT_TRUE(a.framesStarting("K2BBB    :Second one{2").empty());

  // The channel loses A's first two copies and B's first acknowledgement.
  int acksLost = 0;
  double ackHeardAt = 0;
  for (int i = 0; i < 360; ++i) {
    a.pass();
    b.pass();
    // What one station hears may make it send at once; the channel carries that too.
    for (bool quiet = false; !quiet;) {
      // Both sides are collected before either is delivered to, so a reply provoked by a delivery
      // is picked up on the next turn.
      std::vector<Sent> fromA = a.collect(), fromB = b.collect();
      quiet = fromA.empty() && fromB.empty();
      for (const Sent& s : fromA) {
        // Messages are lost, not A's other traffic. With gaps of 14, 23 and 36.5 seconds the
        // copies leave at about 0, 14, 37 and 73.5, so the 20 second limit drops two.
        bool message = left(s.frame, 9) == "K2BBB    ";
        if (!(message && s.time < start + 20)) b.hear("W1AAA", s.frame);
      }
      for (const Sent& s : fromB) {
        // The counter goes up for acknowledgements alone, and the first is skipped before
        // ackHeardAt is set, so that time belongs to one A really received.
        if (left(s.frame, 13) == "W1AAA    :ack" && acksLost++ == 0) continue;
        if (left(s.frame, 14) == "W1AAA    :ack1") ackHeardAt = a.now();
        a.hear("K2BBB", s.frame);
      }
    }
  }
  std::vector<Sent> first = a.framesStarting("K2BBB    :Hello Bob{1");
  ASSERT_EQ(first.size(), 4u);  // two lost, one whose ack was lost, one acknowledged
  expectGaps(first, {14, 23, 36.5}, 6);
  EXPECT_EQ(left(a.st.lists.outgoingMsgs[1], 15), "K2BBB    *ACK* ");

  // The second message went out the moment the first was acknowledged, and only once.
  std::vector<Sent> second = a.framesStarting("K2BBB    :Second one{2");
  ASSERT_EQ(second.size(), 1u);
  EXPECT_NEAR(second[0].time, ackHeardAt, 1);
  EXPECT_EQ(left(a.st.lists.outgoingMsgs[2], 15), "K2BBB    *ACK* ");

  // B stored the first message once, acknowledged both copies, and shows it.
  EXPECT_EQ(b.st.lists.incomingCount, 2);
  EXPECT_EQ(b.st.lists.incomingMsgs[1], "W1AAA    :Hello Bob{1");
  EXPECT_EQ(b.st.lists.incomingMsgAttr[1], 1);
  EXPECT_EQ(b.framesStarting("W1AAA    :ack1").size(), 2u);
  EXPECT_EQ(b.st.screen.screenCode, ScreenCode::MSGS);
  std::string screen;
  for (int r = 1; r <= 25; ++r) screen += b.row(r) + "\n";
  EXPECT_TRUE(contains(screen, "Fm W1AAA    :Hello Bob   ")) << screen;
  EXPECT_TRUE(contains(screen, "Fm W1AAA    :Second one   ")) << screen;
  // Two messages fill rows 22 and 23, the older on top. The mark *ACK* and a blank overwrite the
  // six characters :Hello, which leaves the space before Bob and so two blanks.
  EXPECT_TRUE(contains(a.row(22), "To K2BBB    *ACK*  Bob")) << a.row(22);
}

TEST(Conversation, UnansweredMessageBacksOffToTheLongestPeriodAndStaysThere) {
  SimStation a("W1AAA", "SN0ONE{Enter}Anyone there?{Enter}");
  a.key();
  a.collect();
  for (int i = 0; i < 1200; ++i) {
    a.pass();
    a.collect();
  }
  std::vector<Sent> copies = a.framesStarting("N0ONE    :Anyone there?{1");
  // Each gap is one and a half times the last plus 2 seconds: 14 gives 23, 23 gives 36.5. After
  // 1033.97 the rule would give 1552.95, which the limit of 1200 replaces.
  expectGaps(copies, {14, 23, 36.5, 56.75, 87.125, 132.69, 201.03, 303.55, 457.32, 687.98, 1033.97, 1200, 1200}, 6);
  EXPECT_EQ(a.st.lists.outgoingInterval[1], 1200);
}

TEST(Conversation, ControlCharactersTypedOrReceivedNeverReachTheTnc) {
  SimStation b("K2BBB", "SW1AAA{Enter}a{Ctrl-C}b{Enter}");
  // Byte 3 is Ctrl-C, which puts a TNC into command mode. It stands where the message number
  // belongs, so an acknowledgement that copied it would carry it to the TNC.
  b.hear("W1AAA", "K2BBB    :hi there{\x03");
  b.key();
  b.collect();
  EXPECT_FALSE(b.sim().commandMode());
  ASSERT_EQ(b.framesStarting("W1AAA    :").size(), 2u);
  EXPECT_EQ(b.framesStarting("W1AAA    :")[0].frame, "W1AAA    :ack");
  // Ctrl-C is dropped from the typed text and the remaining ab is padded to six characters.
  EXPECT_EQ(b.framesStarting("W1AAA    :")[1].frame, "W1AAA    :ab    {1");
}

// Fills the table without the composer, so messageNumber does not advance. The next time lies 600
// seconds ahead, which holds back retries. An empty list just sets the count to 0; old strings
// stay in the table.
void queue(Station& st, std::vector<std::string> entries) {
  StationTables& t = st.lists;
  t.outgoingCount = static_cast<int>(entries.size());
  for (size_t i = 0; i < entries.size(); ++i) {
    t.outgoingMsgs[i + 1] = entries[i];
    t.outgoingNextTime[i + 1] = static_cast<float>(st.platform.timer() + 600);
    t.outgoingInterval[i + 1] = 600;
  }
}

std::vector<std::string> outgoing(const Station& st) {
  std::vector<std::string> out;
  for (int i = 1; i <= st.lists.outgoingCount; ++i) out.push_back(st.lists.outgoingMsgs[i]);
  return out;
}

TEST(Composer, FullQueueRefusesUnlessAFinishedEntryCanGo) {
  for (bool oneAcked : {false, true}) {
    SimStation a("W1AAA", "SN0NEW{Enter}new text{Enter}");
    std::vector<std::string> nine;
    for (int i = 1; i <= 9; ++i)
      nine.push_back("N" + std::to_string(i) + "ABC    :text " + std::to_string(i) + "{" + std::to_string(i));
    // Makes the fourth entry a finished one. It is given up for the new message: the later entries
    // move down and the new one takes place nine.
    if (oneAcked) nine[3] = "N4ABC    *ACK* 4{4";
    queue(a.st, nine);
    a.key();
    a.collect();
    if (!oneAcked) {
      EXPECT_EQ(outgoing(a.st), nine);
      EXPECT_EQ(left(a.row(24), 33), " *** Outgoing MSG buffer full!   ");
      EXPECT_TRUE(a.framesStarting("N0NEW").empty());
    } else {
      std::vector<std::string> expected = nine;
      expected.erase(expected.begin() + 3);
      expected.push_back("N0NEW    :new text{1");
      EXPECT_EQ(outgoing(a.st), expected);
      EXPECT_EQ(a.framesStarting("N0NEW    :new text{1").size(), 1u);
    }
  }
}

TEST(Composer, DefaultAddresseeAdvancesTheBulletinIdentifier) {
  struct Case {
    std::string previous, expected;
  } cases[] = {{"BLN1     :old news{1", "BLN2     :more news{2"},
               {"BLN9     :old news{1", "BLN0     :more news{2"},
               {"BLNA     :old news{1", "BLNB     :more news{2"},
               {"K2BBB    :hello{1", "K2BBB    :more news{2"}};
  for (const Case& c : cases) {
    SimStation a("W1AAA", "S{Enter}more news{Enter}");
    queue(a.st, {c.previous});
    // The next message therefore gets number 2. BLN addressees advance, with 9 followed by 0,
    // while K2BBB is offered unchanged.
    a.st.messages.messageNumber = 1;
    a.key();
    EXPECT_EQ(a.st.lists.outgoingMsgs[2], c.expected) << c.previous;
  }
  // A hooked station comes first, and the hook is let go; with nothing queued the last sender is offered.
  SimStation a("W1AAA", "S{Enter}to the hooked one{Enter}S{Enter}to the sender{Enter}");
  queue(a.st, {"BLN1     :old news{1"});
  addPosition(a.st, "N0HKD     ");
  a.st.lists.hookedStation = a.st.lists.currentStation;
  a.key();
  EXPECT_EQ(left(a.st.lists.outgoingMsgs[2], 10), "N0HKD    :");
  EXPECT_EQ(a.st.lists.hookedStation, -1);
  queue(a.st, {});
  a.st.lists.incomingCount = 1;
  a.st.lists.incomingMsgs[1] = "K7XYZ    :are you there{4";
  a.key();
  EXPECT_EQ(left(a.st.lists.outgoingMsgs[1], 10), "K7XYZ    :");
}

TEST(Composer, TextIsCutPaddedAndTheSpecialAddresseesHold) {
  std::string longText(80, 'x');
  struct Case {
    std::string keys;
    int slave;
    std::vector<std::string> queued;
  } cases[] = {
      {"SK2BBB{Enter}" + longText + "{Enter}", 0, {"K2BBB    :" + std::string(67, 'x') + "{1"}},
      {"Sk2bbb{Enter}Hi{Enter}", 0, {"K2BBB    :Hi    {1"}},
      {"SK2BBB{Enter}{Enter}", 0, {}},
      {"SK2BBB{Enter}not from a slave{Enter}", -1, {}},
      {"SBLN3{Enter}a slave's bulletin{Enter}", -1, {"BLN3     :a slave's bulletin{1"}},
      {"SLOG{Enter}met Bob on 2m{Enter}", 0, {}},
  };
  for (const Case& c : cases) {
    SimStation a("W1AAA", c.keys);
    // With -1 the station is a slave: its message to K2BBB is refused while its bulletin is
    // queued. In the other cases 80 characters are cut to 67, and the addressee is put in capitals
    // but not the text.
    a.st.settings.masterSlave = c.slave;
    a.key();
    a.collect();
    EXPECT_EQ(outgoing(a.st), c.queued) << c.keys;
    size_t messagesSent = 0;
    // An addressee fills nine columns, so a colon at index 9 marks a message. Testing the length
    // first keeps the index inside short frames.
    for (const Sent& s : a.sent) messagesSent += s.frame.size() > 10 && s.frame[9] == ':';
    EXPECT_EQ(messagesSent, c.queued.size()) << c.keys;
  }
  SimStation a("W1AAA", "SLOG{Enter}met Bob on 2m{Enter}");
  a.key();
  EXPECT_EQ(rtrim(a.st.lists.allList[a.st.lists.allCount]), ">LOG      " + a.st.time.receivedStamp + "met Bob on 2m");
}

TEST(MessageScreen, EraseTakesFinishedLinesThenMessagesThenBulletins) {
  SimStation a("W1AAA", "EEEEE");
  queue(a.st, {"K2BBB    :one{1", "BLN1     :bulletin{2", "K2BBB    *ACK* two{3", "N0XYZ    :three{4"});
  a.key();  // away from the message screen the key does nothing
  EXPECT_EQ(a.st.lists.outgoingCount, 4);
  showMessages(a.st);
  EXPECT_TRUE(contains(a.row(20), "To K2BBB    :one   ")) << a.row(20);
  // The finished line goes first although it stands third, then the oldest message. The bulletin
  // outlasts N0XYZ, which was queued after it.
  std::vector<std::vector<std::string>> after = {
      {"K2BBB    :one{1", "BLN1     :bulletin{2", "N0XYZ    :three{4"},
      {"BLN1     :bulletin{2", "N0XYZ    :three{4"},
      {"BLN1     :bulletin{2"},
      {},
  };
  for (const auto& expected : after) {
    a.key();
    EXPECT_EQ(outgoing(a.st), expected);
  }
  a.key();  // nothing left: nothing happens
  EXPECT_EQ(a.st.lists.outgoingCount, 0);
}

TEST(MessageScreen, KillRemovesTheOldestReceivedMessage) {
  SimStation a("W1AAA", "KK");
  StationTables& t = a.st.lists;
  t.incomingCount = 2;
  t.incomingMsgs[1] = "K2BBB    :first{1";
  t.incomingMsgs[2] = "N0XYZ    :second{5";
  t.incomingMsgAttr[2] = 3;
  showMessages(a.st);
  EXPECT_EQ(a.row(23), padTo("Fm N0XYZ    :second", 80));
  a.key();
  EXPECT_EQ(t.incomingCount, 1);
  EXPECT_EQ(t.incomingMsgs[1], "N0XYZ    :second{5");
  EXPECT_EQ(t.incomingMsgAttr[1], 3);
  // The list is aligned to row 23: one message needs just that row, and row 22, where the first
  // stood, must be cleared.
  EXPECT_EQ(a.row(22), std::string(80, ' '));
  a.key();
  EXPECT_EQ(t.incomingCount, 0);
}

}  // namespace
