// The screen helpers, read back through the text shadow and the pixels, and the program's waits.
#include <gtest/gtest.h>

#include <memory>

#include "core/screen.h"
#include "support/fake_serial.h"
#include "support/test_station.h"

// Calls the screen helpers and the waits on a test station and checks the rows, pixels and clock
// they leave behind. Questions take their keys from the script given as the last constructor
// argument, and several calls in one test use up the same script in turn. An empty answer can mean
// Enter, Esc or a time-out, so the clock is compared before and after where the difference
// matters.
TEST(ScreenHelpers, StatusFieldIsTwentyCharactersBoxed) {
  TestStation t;
  showStatusField(t.st, " * Initializing TNC *", 11);
  // The text has 21 characters, so the closing star is lost. The slice runs from column 60 to 80,
  // one column more than the field, and that last column stays blank.
  EXPECT_EQ(t.row(1).substr(59, 21), " * Initializing TNC  ");  // cut to 20
  showStatusField(t.st, "short", 11);
  EXPECT_EQ(t.row(1).substr(59, 21), "short                ");
  EXPECT_EQ(t.platform.point(404, 0), 11);
  EXPECT_EQ(t.platform.point(639, 14), 11);
  EXPECT_EQ(t.platform.point(403, 0), 0);
}

TEST(ScreenHelpers, AlertAndPromptRows) {
  TestStation t;
  showAlertLine(t.st, std::string(90, 'x'), 12);
  EXPECT_EQ(t.row(24), std::string(80, 'x'));
  showAlertLine(t.st, " gone", 12);
  EXPECT_EQ(t.row(24), " gone" + std::string(75, ' '));
  EXPECT_EQ(t.platform.point(0, 23 * 14), 12);
  EXPECT_EQ(t.platform.point(0, 24 * 14 - 1), 12);  // second-to-last row: one pixel higher

  t.platform.printAt(23, 1, std::string(80, 'y'), 15);
  clearPromptLine(t.st);
  // Only 79 columns are cleared; the y left in column 80 proves it.
  EXPECT_EQ(t.row(23), std::string(79, ' ') + "y");
  EXPECT_EQ(t.platform.cursorRow(), 23);
  EXPECT_EQ(t.platform.cursorCol(), 2);
  EXPECT_EQ(t.platform.point(0, 22 * 14), 14);
}

TEST(ScreenHelpers, BottomLineQuestion) {
  TestStation t("2026-12-20T14:32:00", "", "VGA", "q{Enter}");
  EXPECT_EQ(askOnBottomLine(t.st, "Quit"), "Q");
  EXPECT_EQ(t.st.keyboard.currentKey, "Q");
  EXPECT_EQ(t.row(25), std::string(80, ' '));
  // The script's Enter gives this empty answer; after it no keys are left, so the next question
  // can only time out.
  EXPECT_EQ(askOnBottomLine(t.st, "Quit"), "");
  double before = t.platform.elapsed();
  EXPECT_EQ(askOnBottomLine(t.st, "Quit"), "");  // nothing typed: the time-out
  EXPECT_NEAR(t.platform.elapsed() - before, 20, 0.1);
}

TEST(ScreenHelpers, MouseClickAnswersTheBottomLineQuestion) {
  TestStation t;
  auto port = std::make_unique<FakeSerial>();
  // Fed before the move below, because port is null afterwards.
  port->feed(std::string("\xe0\x80\x80", 3));  // the left button: Enter
  t.st.ports.aux = std::move(port);
  t.st.ports.mouseOnAux = true;
  double before = t.platform.elapsed();
  EXPECT_EQ(askOnBottomLine(t.st, "Quit"), "");
  // The time-out would also return an empty text, but only after 20 seconds; the short time shows
  // that the click answered.
  EXPECT_LT(t.platform.elapsed() - before, 1);
}

TEST(ScreenHelpers, QuestionTextWhileItWaits) {
  TestStation t("2026-12-20T14:32:00", "", "VGA", "{shot q.png}{text q.txt}n");
  // The script's shot and text commands run while the question stands, and the n after them ends
  // it.
  askOnBottomLine(t.st, "Send it");
  std::ifstream shown(std::filesystem::current_path() / "q.txt");
  std::string text((std::istreambuf_iterator<char>(shown)), std::istreambuf_iterator<char>());
  EXPECT_NE(text.find(" Send it ? _"), std::string::npos);
  std::filesystem::remove("q.txt");
  std::filesystem::remove("q.png");
}

TEST(ScreenHelpers, LineInputEdits) {
  TestStation t("2026-12-20T14:32:00", "", "VGA", "abc{BS}d{Enter}xyz{Esc}");
  clearPromptLine(t.st);
  EXPECT_EQ(lineInput(t.st, "Call: "), "abd");
  EXPECT_EQ(t.row(23).substr(1, 10), "Call: abd ");
  clearPromptLine(t.st);
  EXPECT_EQ(lineInput(t.st, "Call: "), "");
}

TEST(Waits, BaudFactorScalesShortWaitsOnly) {
  struct Case {
    const char* baud;
    double asked;
    double waited;
  };
  // Against 9600 baud a short wait is multiplied by 2, 4 and 8 at 4800, 2400 and 1200. The factor
  // stops at 8: 300 baud waits 0.4 s too, not 32 times 0.05. The 0.5 s wait is left as asked.
  const Case cases[] = {{"9600", 0.05, 0.05}, {"4800", 0.05, 0.1}, {"2400", 0.05, 0.2},
                        {"1200", 0.05, 0.4},  {"300", 0.05, 0.4},  {"1200", 0.5, 0.5}};
  for (const Case& c : cases) {
    TestStation t;
    t.st.ports.tncBaud = c.baud;
    double before = t.platform.elapsed();
    waitSeconds(t.st, c.asked);
    EXPECT_NEAR(t.platform.elapsed() - before, c.waited, 0.011) << c.baud << " " << c.asked;
  }
  TestStation t;
  double before = t.platform.elapsed();
  waitPlain(t.st, 0.05);
  EXPECT_NEAR(t.platform.elapsed() - before, 0.05, 0.011);
}

TEST(Waits, GoOnAcrossMidnight) {
  // The wait begins at second 86399 of the day, so the day timer starts again from 0 during it. A
  // wait for the timer to reach 86402 would never end.
  TestStation t("2026-12-20T23:59:59");
  double before = t.platform.elapsed();
  waitPlain(t.st, 3);
  EXPECT_GE(t.platform.elapsed() - before, 3);
  EXPECT_LT(t.platform.timer(), 10);
}
