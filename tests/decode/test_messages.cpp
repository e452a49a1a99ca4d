// Messages on the air: acknowledgements and their text, duplicates, the full incoming table,
// acknowledgements of our own messages, bulletins and the mail ring.
#include <gtest/gtest.h>

#include "decode/decode_station.h"

namespace {

// Sends message frames to a test station and checks both what it files and what it answers.
// Messages to W1OWN go to the incoming table and are answered through `outgoingLines`, bulletins
// go to a sorted table, and mail between other stations goes to `messageLines`. The tables are
// filled from row 1, while `outgoingLines` counts from 0. `lastQueued` gives "" when nothing is
// queued, since `back()` must not be called on an empty container.
std::string lastQueued(const Station& st) {
  return st.transmit.outgoingLines.empty() ? "" : st.transmit.outgoingLines.back();
}

TEST(Messages, MessageIsStoredOnceAndAcknowledgedEveryTime) {
  DecodeStation s;
  s.receive("K1ABC>TARN,RELAY*:W1OWN    :Hello there{3");
  EXPECT_EQ(s.tag(), "Msg:");
  EXPECT_EQ(lastQueued(s.st), "K1ABC    :ack3");
  EXPECT_EQ(s.st.lists.incomingCount, 1);
  EXPECT_EQ(s.st.lists.incomingMsgs[1], "K1ABC    :Hello there{3");
  EXPECT_EQ(rtrim(s.st.lists.allList[s.st.lists.allCount]), "K1ABC     Hello there");

  s.receive("K1ABC>TARN,RELAY*:W1OWN    :Hello there{3");
  // A repeat is acknowledged again, since the sender may have missed the first answer, but it is
  // not stored again.
  EXPECT_EQ(s.st.transmit.outgoingLines.size(), 2u);
  EXPECT_EQ(lastQueued(s.st), "K1ABC    :ack3");
  EXPECT_EQ(s.st.lists.incomingCount, 1);
  EXPECT_EQ(s.tag(), "DUPE[1] K1ABC>TARN,RELAY*:W1OWN    :Hello there{3");

  // After the fourth copy the operator is told the acknowledgements may not get through.
  for (int i = 0; i < 3; ++i) s.receive("K1ABC>TARN,RELAY*:W1OWN    :Hello there{3");
  // The number counts repeats, not copies: one from above and three from the loop.
  EXPECT_EQ(left(s.tag(), 8), "DUPE[4] ");
  EXPECT_NE(s.t.row(s.st.screen.textRows - 1).find(" Your ACKS to K1ABC may not be routed correctly."),
            std::string::npos);

  s.receive("K1ABC>TARN:W1OWN    :No number here");
  // Without a "{" number in the message there is nothing to echo, so the answer is a bare "ack".
  EXPECT_EQ(lastQueued(s.st), "K1ABC    :ack");
}

TEST(Messages, SlaveStationDoesNotAnswer) {
  DecodeStation s;
  s.st.settings.masterSlave = -1;
  s.receive("K1ABC>TARN:W1OWN    :Hello there{3");
  EXPECT_EQ(s.st.lists.incomingCount, 1);
  EXPECT_TRUE(s.st.transmit.outgoingLines.empty());
}

TEST(Messages, ThirteenthMessageIsRejectedWithTenQueued) {
  DecodeStation s;
  StationTables& t = s.st.lists;
  t.outgoingCount = 10;
  for (int i = 1; i <= 10; ++i) t.outgoingMsgs[i] = "K9OUT    :queued " + std::to_string(i) + "{1";
  // All thirteen carry the number 7, but their texts differ, so none is taken for a duplicate.
  for (int i = 1; i <= 13; ++i) s.receive("K1ABC>TARN:W1OWN    :message number " + std::to_string(i) + "{7");
  EXPECT_EQ(t.incomingCount, 12);
  EXPECT_EQ(lastQueued(s.st), "K1ABC    :rej7");
  // Index 11 is the twelfth answer, the last one accepted; the thirteenth is the "rej7" checked
  // above.
  EXPECT_EQ(s.st.transmit.outgoingLines[11], "K1ABC    :ack7");
}

TEST(Messages, AcknowledgementMarksOurMessage) {
  DecodeStation s;
  StationTables& t = s.st.lists;
  t.outgoingCount = 3;
  t.outgoingMsgs[1] = "K1ABC    :first{4";
  t.outgoingMsgs[2] = "K2XYZ    :other{5";
  t.outgoingMsgs[3] = "K1ABC    :second{6";
  t.outgoingNextTime[3] = 80000;
  double now = s.st.platform.timer();
  s.receive("K1ABC>TARN:W1OWN    :ack4");  // lower case is an acknowledgement too
  EXPECT_EQ(t.outgoingMsgs[1], "K1ABC    *ACK* {4");
  EXPECT_EQ(t.outgoingMsgs[2], "K2XYZ    :other{5");
  // The acknowledgement shows that K1ABC can hear us, so the other message waiting for it becomes
  // due at once and its interval is set to 8.
  EXPECT_NEAR(t.outgoingNextTime[3], now - 1, 0.01);
  EXPECT_EQ(t.outgoingInterval[3], 8);
  EXPECT_TRUE(s.st.transmit.outgoingLines.empty());  // acknowledgements are not answered

  s.receive("K1ABC>TARN:W1OWN    :ACK4");  // already acknowledged: nothing else changes
  EXPECT_EQ(t.outgoingMsgs[3], "K1ABC    :second{6");
}

TEST(Messages, BulletinsReplacedByKeyAndKeptInOrder) {
  DecodeStation s;
  StationTables& t = s.st.lists;
  s.receive("K1ABC>TARN:BLN1     :first text{1");
  s.receive("K1ABC>TARN:BLN1     :newer text");
  // Sender and bulletin name together form the key, so the second BLN1 from K1ABC replaces the
  // first, although its text differs and it has no number.
  ASSERT_EQ(t.bulletinCount, 1);
  EXPECT_EQ(rtrim(t.bulletinLines[1]), "K1ABC> BLN1 :newer text");
  EXPECT_TRUE(s.st.messages.newBulletin);

  s.receive("W2DEF>TARN:BLN2     :two");
  s.receive("A1AAA>TARN:BLN3     :three");
  s.receive("KB1ABCD>TARN:BLN4     :long call");
  ASSERT_EQ(t.bulletinCount, 4);
  EXPECT_EQ(rtrim(t.bulletinLines[1]), "A1AAA> BLN3 :three");
  EXPECT_EQ(rtrim(t.bulletinLines[2]), "K1ABC> BLN1 :newer text");
  // The colon stays in column 13: a seven-character call with its ">" takes the column that is
  // otherwise blank, and the name moves up against the colon.
  EXPECT_EQ(rtrim(t.bulletinLines[3]), "KB1ABCD>BLN4:long call");
  EXPECT_EQ(rtrim(t.bulletinLines[4]), "W2DEF> BLN2 :two");

  // Cleared by hand so that the next line can show that an identical bulletin does not raise it
  // again.
  s.st.messages.newBulletin = false;
  s.receive("W2DEF>TARN:BLN2     :two");
  EXPECT_FALSE(s.st.messages.newBulletin);
  EXPECT_EQ(t.bulletinCount, 4);
  EXPECT_TRUE(s.st.transmit.outgoingLines.empty());
}

TEST(Messages, FullBulletinTableKeepsItsOrder) {
  DecodeStation s;
  StationTables& t = s.st.lists;
  // The loop runs from B to X, 23 senders, which fills the table exactly.
  for (char c = 'B'; c < 'B' + 23; ++c) s.receive(std::string("K1") + c + "AA>TARN:BLN1     :text");
  ASSERT_EQ(t.bulletinCount, 23);
  s.receive("K1ZZZ>TARN:BLN1     :sorts after all of them");
  EXPECT_EQ(t.bulletinCount, 23);
  EXPECT_EQ(left(t.bulletinLines[23], 6), "K1XAA>");
  s.receive("K1AAA>TARN:BLN1     :sorts first");
  EXPECT_EQ(left(t.bulletinLines[1], 6), "K1AAA>");
  // K1AAA goes in at the top and moves the rest down a row, so K1XAA drops off the end and K1WAA
  // becomes the last.
  EXPECT_EQ(left(t.bulletinLines[23], 6), "K1WAA>");
  for (int i = 1; i < 23; ++i) EXPECT_LT(t.bulletinLines[i], t.bulletinLines[i + 1]);
}

TEST(Messages, MailBetweenOthersStoredOnce) {
  DecodeStation s;
  StationTables& t = s.st.lists;
  s.receive("K1ABC>TARN:W2DEF    :see you at 8{2");
  s.receive("K1ABC>TARN,RELAY*:W2DEF    :see you at 8{2");
  // The copies differ in their path, which plays no part in the comparison. `mailNext` is the row
  // last written, so it stays at 1.
  EXPECT_EQ(t.mailNext, 1);
  EXPECT_EQ(rtrim(t.messageLines[1]), "K1ABC>W2DEF:see you at 8{2");
  s.receive("W2DEF>TARN:K1ABC    :ack2");
  EXPECT_EQ(t.mailNext, 1);
  s.receive("KB1ABCD>TARN:W2DEF    :long sender");
  // The sender and its ">" take eight columns and cover the first two letters of W2DEF, so the
  // colon stays in column 12 as in the first row.
  EXPECT_EQ(rtrim(t.messageLines[2]), "KB1ABCD>DEF:long sender");
  EXPECT_TRUE(s.st.transmit.outgoingLines.empty());
  EXPECT_EQ(t.incomingCount, 0);
}

}  // namespace
