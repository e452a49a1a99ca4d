// The dispatcher and its menus, driven by scripted keys.

#include <gtest/gtest.h>

#include "core/text.h"
#include "stations/list_screens.h"
#include "ui/list_fixture.h"
#include "ui/menus.h"

// Each test builds a station with its own key script, sets the state it depends on, and then
// either calls a menu directly or lets typeKeys run the dispatcher. The count given to typeKeys is
// of dispatcher passes, not of script entries: a menu opened by one key reads its own answers from
// the same script, so "CXCFP" takes two passes. Results are read back from the station state and
// from the text rows of the screen.
TEST(Dispatch, UpperCasesLettersAndExtendedScanCodes) {
  EXPECT_EQ(upperKey("p"), "P");
  EXPECT_EQ(upperKey(std::string("\0v", 2)), std::string("\0V", 2));  // control-PgDn arrives as 86
  EXPECT_EQ(upperKey(std::string("\0h", 2)), std::string("\0H", 2));  // Alt-F1 acts as Up
  EXPECT_EQ(upperKey(std::string("\0\x84", 2)), std::string("\0\x84", 2));
}

TEST(Dispatch, XmtWithinEightSecondsIsRefusedWithoutRestartingTheWindow) {
  // Accepted at the start; refused 3 s later; accepted 7 s after that, 9 s after the first.
  KeyedStation k("P{wait 3}P{wait 7}P");
  xmtMenu(k.st);
  double first = k.st.ui.lastXmtTime;
  EXPECT_EQ(k.st.keyboard.currentKey, "X");
  xmtMenu(k.st);
  // A refused call that restarted the window would also spoil the third attempt, which comes only
  // about 7 s after the refusal, less than the 8 s required.
  EXPECT_EQ(k.st.ui.lastXmtTime, first);
  EXPECT_NE(k.row(k.rows() - 2).find("XMT aborted.  You are transmitting too rapidly.  (Wait 8 secs)..."),
            std::string::npos);
  xmtMenu(k.st);
  EXPECT_GT(k.st.ui.lastXmtTime, first + 8);
}

TEST(Dispatch, PagingKeysPageTheListScreens) {
  KeyedStation k("L{PgDn}{PgUp}{PgDn}{PgDn}");
  // With the own record 0 there are 21 entries. Pages start at 0 and 16, so the second shows
  // records 16 to 20, and one more PgDn would start at 32, past the last record.
  fillLatest(k.st, 20);
  typeKeys(k.st, 2);
  EXPECT_EQ(k.st.ui.latestPage, 16);
  EXPECT_EQ(left(k.row(6), 4), "ST16");
  typeKeys(k.st, 1);
  EXPECT_EQ(k.st.ui.latestPage, 0);
  EXPECT_EQ(k.st.screen.screenCode, ScreenCode::LSL);
  typeKeys(k.st, 2);  // past the end: the first page again
  EXPECT_EQ(k.st.ui.latestPage, 0);
  EXPECT_EQ(left(k.row(6), 5), "W3DEM");
}

TEST(Dispatch, AKeyKeptByAnInterruptedDrawingGoesFirstAndTheNextKeyIsNotLost) {
  KeyedStation k("L");
  k.st.keyboard.pushedKey = "P";
  typeKeys(k.st, 1);
  EXPECT_EQ(k.st.screen.screenCode, ScreenCode::POSITS);
  typeKeys(k.st, 1);
  EXPECT_EQ(k.st.screen.screenCode, ScreenCode::LSL);
}

TEST(Dispatch, F7ChangesNothingOnTwentyFiveRowHardware) {
  KeyedStation k("{F7}");
  k.st.screen.maxTextRows = 25;
  typeKeys(k.st, 1);
  EXPECT_EQ(k.st.screen.textRows, 25);
  EXPECT_EQ(k.st.screen.cellHeight, 14);
}

TEST(Dispatch, ControlsTogglesShowOnTheControlsLine) {
  KeyedStation k("CXCFP");
  // Without a TNC port the controls line switches transmitting off by itself, so the port must be
  // on for the X toggle to be what clears the setting.
  k.st.ports.tncPortEnabled = true;
  typeKeys(k.st, 1);
  EXPECT_FALSE(k.st.settings.transmitEnabled);
  EXPECT_EQ(left(k.row(k.rows() - 1), 5), " xmt ");
  typeKeys(k.st, 1);  // FILTERS, PosFltr: the finer filter, and the position list shows it
  EXPECT_EQ(k.st.settings.fineFilter, -1);
  EXPECT_EQ(k.st.screen.screenCode, ScreenCode::POSITS);
  EXPECT_EQ(mid(k.row(2), 3, 49), " P-Filter=30 ft and all WX/DF data will be saved ");
}

TEST(Dispatch, FadePointBecomesAnOwnObjectAtTheCursor) {
  KeyedStation k("{F5}y{Enter}{F5}{Enter}");
  k.st.lists.positionList[0] = positionRecord("W3DEM-7", "!******/3854.00N/07700.00W-Home");
  // Both values are exact in a float: 38.5 is 38 degrees 30 minutes and 76.25 is 76 degrees 15
  // minutes, so no rounding can disturb the text compared below.
  k.st.map.view.cursorLat = 38.5f;
  k.st.map.view.cursorLon = 76.25f;
  typeKeys(k.st, 2);
  // An assertion that stops the test, because records 1 and 2 are read next.
  ASSERT_EQ(k.st.lists.positionCount, 2);
  const std::string& first = k.st.lists.positionList[1];
  EXPECT_EQ(field(first, positionField::lookupKey), "(DEM)B1   ");
  EXPECT_EQ(flag(first, positionField::kind), '+');
  EXPECT_EQ(rtrim(mid(first, positionField::latitude.column)), "3830   N/07615   WoFade point");
  EXPECT_EQ(field(k.st.lists.positionList[2], positionField::lookupKey), "(DEM)B2   ");
}

TEST(Dispatch, SetupSaveWritesTheConfiguration) {
  KeyedStation k("{Alt-S}S{Enter}");
  typeKeys(k.st, 1);
  EXPECT_TRUE(k.st.config.lastSaveOk);
  EXPECT_TRUE(std::filesystem::exists(k.dir / "CFIG68c.TRN"));
}

TEST(Dispatch, InputsMyPositionSetsTheOwnAndSurveyedPosition) {
  KeyedStation k("IM3854.12N{Enter}07702.34W{Enter}");
  k.st.lists.positionList[0] = positionRecord("W3DEM", "!******/0000.00N/00000.00W-Home");
  k.st.settings.ownPositionUnset = true;
  typeKeys(k.st, 1);
  EXPECT_EQ(field(k.st.lists.positionList[0], positionField::position), "3854.12N/07702.34W");
  // 54.12 minutes are 0.902 degrees and 2.34 minutes are 0.039 degrees.
  EXPECT_NEAR(k.st.nav.surveyedLatitude, 38.902, 1e-3);
  EXPECT_NEAR(k.st.nav.surveyedLongitude, 77.039, 1e-3);
  EXPECT_FALSE(k.st.settings.ownPositionUnset);
}

TEST(Dispatch, InputsMyPositionOffersTheCursorUntilThePositionIsKnown) {
  struct Case {
    bool unset;
    const char* expected;
  };
  for (Case c : {Case{true, "3910.50N/07640.25W"}, Case{false, "3854.00N/07700.00W"}}) {
    KeyedStation k("IM{Enter}{Enter}");
    k.st.lists.positionList[0] = positionRecord("W3DEM", "!******/3854.00N/07700.00W-Home");
    k.st.settings.ownPositionUnset = c.unset;
    // 39.1751 is 39 degrees 10.506 minutes and is expected as 10.50, so hundredths of a minute are
    // cut off, not rounded. 76.6709 gives 40.254 minutes, hence 40.25.
    k.st.map.view.cursorLat = 39.1751f;
    k.st.map.view.cursorLon = 76.6709f;
    typeKeys(k.st, 1);
    EXPECT_EQ(field(k.st.lists.positionList[0], positionField::position), c.expected) << c.unset;
  }
}
