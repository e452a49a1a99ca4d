// The bulletin screen: grouped by sender while the groups fit, erased with Alt-E.

#include <gtest/gtest.h>

#include <string>

#include "messages/bulletin_screen.h"
#include "support/sim_station.h"

namespace {

// The rows come out by sender and then by bulletin id, not in the order heard, and the message
// number after the brace is not shown.
TEST(BulletinScreen, SendersAreGroupedAndDrawingClearsTheNotice) {
  SimStation b("W1AAA", "B");
  b.hear("N0XYZ", "BLN1     :net tonight at 8{3");
  b.hear("K2BBB", "BLN2     :swapfest sunday");
  b.hear("K2BBB", "BLN1     :repeater down");
  ASSERT_TRUE(b.st.messages.newBulletin);
  b.key();
  EXPECT_EQ(b.st.screen.screenCode, ScreenCode::BLTNS);
  EXPECT_EQ(b.row(2).substr(2, 32), " BULLETINS OF GENERAL INTEREST  ");
  EXPECT_EQ(rtrim(b.row(4)), "");
  EXPECT_EQ(rtrim(b.row(5)), "K2BBB> BLN1 :repeater down");
  EXPECT_EQ(rtrim(b.row(6)), "K2BBB> BLN2 :swapfest sunday");
  EXPECT_EQ(rtrim(b.row(7)), "");
  EXPECT_EQ(rtrim(b.row(8)), "N0XYZ> BLN1 :net tonight at 8");
  EXPECT_FALSE(b.st.messages.newBulletin);
  // One blank row goes before each group, the first included, so two senders make two.
  EXPECT_EQ(b.st.messages.bulletinGaps, 2);
}

TEST(BulletinScreen, SeparatorsAreLeftOutWhenTheyWouldNotFit) {
  // Each call of key() plays the next key: draw, draw again, erase.
  SimStation b("W1AAA", "BB{Alt-E}");
  for (const char* sender : {"K1AAA", "K2AAA", "K3AAA", "K4AAA", "K5AAA"}) {
    for (const char* id : {"1", "2", "3", "4"}) b.hear(sender, std::string("BLN") + id + "     :news " + id);
  }
  ASSERT_EQ(b.st.lists.bulletinCount, 20);
  b.key();
  EXPECT_EQ(rtrim(b.row(5)), "K1AAA> BLN1 :news 1");
  // The first drawing starts with no separators counted, so 20 lines still fit and it adds one for
  // each of the five senders.
  EXPECT_EQ(b.st.messages.bulletinGaps, 5);
  b.key();  // 20 lines and the 5 separators of the last drawing are more than fit
  EXPECT_EQ(rtrim(b.row(4)), "K1AAA> BLN1 :news 1");
  // Without separators, the second sender follows directly after the four lines of the first.
  EXPECT_EQ(rtrim(b.row(8)), "K2AAA> BLN1 :news 1");
  b.key();
  EXPECT_EQ(b.st.lists.bulletinCount, 0);
  EXPECT_EQ(rtrim(b.row(4)), "");
  EXPECT_EQ(b.st.screen.screenCode, ScreenCode::BLTNS);
}

}  // namespace
