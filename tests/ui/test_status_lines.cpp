// The status lines drawn from the settings: countdowns, the settings line and the controls line.

#include <gtest/gtest.h>

#include "core/status_lines.h"
#include "core/text.h"
#include "support/test_station.h"

// The functions that return text are compared as strings, and the drawing functions by reading
// screen rows back through the test station. Each test starts from a new station and changes only
// the settings it names, so the other cells show the defaults. Building the controls line can also
// change the state: without a TNC port it clears transmitEnabled.
TEST(StatusLines, CountdownCells) {
  // Fractions are dropped, so 59.9 gives 59 and 599 gives 9 whole minutes. A negative time loses
  // its sign and stays in seconds: -75 gives 75, where +75 would be past the change to minutes at
  // 60.
  struct Case {
    double seconds;
    const char* cell;
  } cases[] = {{45, "45"},  {-3, "3"},   {0, "0"},    {59.9, "59"}, {60, "1m"},
               {300, "5m"}, {599, "9m"}, {600, ">9"}, {-75, "75"}};
  for (const Case& c : cases) EXPECT_EQ(countdownCell(c.seconds), c.cell) << c.seconds;
}

TEST(StatusLines, CountdownLineShowsBeaconAndPositionOnly) {
  TestStation t;
  double now = t.st.platform.timer();
  t.st.transmit.nextBeaconTime = now + 45;
  // 300 s lies exactly on a minute boundary. If the clock moved between reading now and drawing,
  // the cell would fall to 4m.
  t.st.transmit.nextPositTime = now + 300;
  t.st.ports.tncPortEnabled = true;
  drawCountdownLine(t.st);
  EXPECT_EQ(mid(t.row(1), 60, 6), " ToGo:");
  EXPECT_EQ(mid(t.row(1), 66, 15), "B45 P5m        ");
  EXPECT_EQ(mid(t.row(1), 52, 8), "At 1432 ");
}

TEST(StatusLines, TransmitOffShowsOffAndLowerCaseXmt) {
  TestStation t;
  t.st.ports.tncPortEnabled = true;
  t.st.settings.transmitEnabled = false;
  drawCountdownLine(t.st);
  drawSettingsLine(t.st);
  EXPECT_EQ(mid(t.row(1), 60, 6), " OFF! ");
  EXPECT_EQ(left(t.row(t.st.screen.textRows - 1), 5), " xmt ");
}

TEST(StatusLines, SettingsLineCells) {
  TestStation t;
  t.st.ports.auxPollInterval = 5;
  t.st.transmit.gpsPositPeriod = 180;
  t.st.settings.myAlias = "ECHO/RELAY";
  t.st.ports.gpsOnAux = true;
  std::string line = settingsLineText(t.st);
  EXPECT_EQ(line, "| GPS | ScrnSvr | 15 |gfl| junk | 5/180|dgps|MYA ECHO/RELAY | USA | BEEPS ");
  t.st.ports.auxPollInterval = 30;
  t.st.transmit.gpsPositPeriod = 540;
  // The poll interval is not padded, so this cell grows from "| 5/180|" to "| 30/540|" and moves
  // the cells after it. The text is therefore searched for, not read at a fixed column.
  EXPECT_NE(settingsLineText(t.st).find("| 30/540|"), std::string::npos);
}

TEST(StatusLines, ControlsLineCells) {
  TestStation t;
  t.st.ports.tncPortEnabled = true;
  t.st.transmit.unprotoPath = "RELAY,WIDE";
  EXPECT_EQ(controlsLineText(t.st), " XMT | LOG | UP | DR | cw |PFL| BCNS |   VHF |FADE|VIA RELAY,WIDE              ");
  t.st.settings.dxMode = true;
  t.st.decode.dxFreqDisplay = true;
  t.st.identity.hfBand = true;
  t.st.settings.fineFilter = -1;
  t.st.ports.tncPortEnabled = false;  // no TNC: nothing can be transmitted
  EXPECT_EQ(left(controlsLineText(t.st), 40), " xmt | LOG | UP | DR |FREQ|pfl| *DX* |  ");
  // This holds only because the text was built just above, after the port was turned off.
  EXPECT_FALSE(t.st.settings.transmitEnabled);
}

TEST(StatusLines, ModeWordTakesTheLastThatApplies) {
  TestStation t;
  EXPECT_EQ(modeWord(t.st), "");
  t.st.settings.dxMode = true;
  t.st.settings.ignoreMode = true;
  EXPECT_EQ(modeWord(t.st), "IGNORE  ");
  t.st.ports.tncPortEnabled = false;
  drawCountdownLine(t.st);
  // The fixed text takes 17 columns and the padded mode word eight, which together make the 25
  // read here.
  EXPECT_EQ(mid(t.row(2), 54, 25), " Mode is set to  IGNORE  ");
}

TEST(StatusLines, ScreenSaverAfterFiveIdleMinutes) {
  TestStation t;
  t.st.screen.screenSaverEnabled = true;
  t.st.keyboard.lastKeyTime = t.st.platform.timer();
  EXPECT_FALSE(screenSaver(t.st));
  // Idle time runs from lastKeyTime, set above to the present, so this is one second past the 300
  // s limit.
  t.st.platform.sleep(301);
  EXPECT_TRUE(screenSaver(t.st));
  EXPECT_EQ(rtrim(t.row(1)), "ScrnSaved...");
}
