// The recovery table: what the operator sees at row 1, column 52, what becomes of the step, and the
// beeps; the bound on retries; the fatal dump.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "core/recovery.h"
#include "core/text.h"
#include "tnc/port_station.h"

namespace {

// Feeds numbered run-time errors to a test station and reads back the answer, the error record,
// the screen, the tones and the event log. For one error recover answers Retry or Skip, or throws
// EndProgram when the error is fatal; runTrapped runs a step and repeats it while the answer is
// Retry. Its result is true once the step gets through and false when it is skipped or given up.
// errorCount adds up over the errors of one station, so tests that expect exact values build a new
// station or sum what went before.
TEST(Recovery, Table) {
  struct Case {
    int code;
    bool gpsOnAux;
    std::string trace;
    // Leading blanks count here, since only the right end is trimmed before the comparison.
    std::string shown;  // at row 1 from column 52
    Recovery answer;
    bool beeps;
  };
  // Code 69 shows how the conditions combine: gpsOnAux only silences the text, while the trace
  // "TNCcomms" turns Retry into Skip.
  const Case cases[] = {
      {57, false, "", "  I/O-glitch-", Recovery::Retry, false},
      {69, false, "In DoRcvPkt", " Comm-buffer-overflow", Recovery::Retry, false},
      {69, true, "In NMEA", "", Recovery::Retry, false},  // a GPS overruns all the time: silent
      {69, false, "TNCcomms", " Comm-buffer-overflow", Recovery::Skip, false},
      {69, true, "TNCcomms", "", Recovery::Skip, false},
      {53, false, "", "SYSTEM\\initAEA.tnc-NotFound", Recovery::Skip, true},
      {52, false, "", "SYSTEM\\initAEA.tnc-Bad#", Recovery::Skip, true},
      {64, false, "", "SYSTEM\\initAEA.tnc-BadName", Recovery::Skip, true},
      {62, false, "", "", Recovery::Skip, true},
      {76, false, "", "ERROR! Check your TARN SUBDIRECTORIES", Recovery::Skip, true},
  };
  for (const Case& c : cases) {
    // Quiet mode may take away the beeps only; answer, counters and text must be the same in both
    // passes.
    for (bool quiet : {false, true}) {
      PortStation t;
      t.st.ports.gpsOnAux = c.gpsOnAux;
      t.st.errors.traceText = c.trace;
      t.st.errors.currentFileName = "SYSTEM\\initAEA.tnc";
      t.st.settings.quietMode = quiet;
      EXPECT_EQ(recover(t.st, TrappedError{c.code}), c.answer) << c.code;
      EXPECT_EQ(t.st.errors.errorCode, c.code);
      EXPECT_EQ(t.st.errors.errorCount, 1);
      // Row 1 holds 29 characters from column 52; a longer text goes on at the start of row 2.
      std::string shown = mid(t.row(1), 52, 29) + left(t.row(2), std::max(0, int(c.shown.size()) - 29));
      // The longest text, "ERROR! Check your TARN SUBDIRECTORIES", has 37 characters: 29 are read
      // from row 1 and 8 from row 2. An empty expectation demands that all 29 columns are blank.
      EXPECT_EQ(rtrim(shown), c.shown) << c.code;
      if (c.trace == "TNCcomms") {
        EXPECT_EQ(t.st.errors.traceText, "") << "the trace is cleared";
      }
      const auto& tones = t.platform.tonesPlayed();
      if (c.beeps && !quiet) {
        // This has to be an ASSERT: the next lines index both tones and would read past the end of
        // a shorter list.
        ASSERT_EQ(tones.size(), 2u) << c.code;
        EXPECT_EQ(tones[0].frequency, 800);
        EXPECT_EQ(tones[1].frequency, 400);
        EXPECT_EQ(tones[0].ticks, 3);
        EXPECT_EQ(tones[1].ticks, 3);
      } else {
        EXPECT_TRUE(tones.empty()) << c.code << (quiet ? " quiet" : "");
      }
    }
  }
}

TEST(Recovery, RetriesAreBoundedAndASkippedStepIsReported) {
  PortStation t;
  int calls = 0;
  EXPECT_FALSE(runTrapped(t.st, [&] {
    ++calls;
    throw TrappedError{57};
  }));
  // The limit counts repeats, not calls: one first call plus kMaxRetries further ones.
  EXPECT_EQ(calls, kMaxRetries + 1);
  EXPECT_EQ(rtrim(mid(t.row(1), 52, 80)), " Gave up after 50 tries");

  calls = 0;
  EXPECT_TRUE(runTrapped(t.st, [&] {
    // Fails on calls 1 and 2 and gets through on call 3, well inside the limit, so the step counts
    // as done.
    if (++calls < 3) throw TrappedError{69};
  }));
  EXPECT_EQ(calls, 3);

  calls = 0;
  t.st.errors.currentFileName = "SYSTEM\\RESTORE.TNC";
  EXPECT_FALSE(runTrapped(t.st, [&] {
    ++calls;
    throw TrappedError{53};
  }));
  EXPECT_EQ(calls, 1);
  EXPECT_EQ(t.st.errors.errorCode, 53);
  // All three steps ran on one station: kMaxRetries + 1 failures of the first, 2 of the second, 1
  // of the third. The call that succeeded adds nothing and resets nothing.
  EXPECT_EQ(t.st.errors.errorCount, kMaxRetries + 1 + 2 + 1);
}

TEST(Recovery, FatalErrorsDumpAndEndTheProgramAfterEnter) {
  struct Case {
    int code;
    std::vector<std::string> said;
  };
  const Case cases[] = {
      {11,
       {"***", "LM,PM: 3  7", "A$ K3ABC>TARN:junk", "c$ RELAY,WIDE", "ES$ In DoRcvPkt", "OOOPS! ERR number 11",
        "  Hit ENTER to return to DOS"}},
      {2, {"SYNTAX-error", "ES$ In DoRcvPkt", "OOOPS! ERR number 2"}},
      {7, {"OUT OF MEMORY!  TRY ELIMINATING SOME TSR's...", "OOOPS! ERR number 7"}},
  };
  for (const Case& c : cases) {
    // The scripted Enter is needed for the first case's "Hit ENTER" line: a headless run with no
    // keys left ends without putting that prompt.
    PortStation t({"none", "none", "none", "none"}, "", "{Enter}");
    t.st.lists.currentLatest = 3;
    t.st.lists.currentStation = 7;
    t.st.loop.rxLine = "K3ABC>TARN:junk";
    t.st.transmit.lastPathAnswer = "RELAY,WIDE";
    t.st.errors.traceText = "In DoRcvPkt";
    try {
      recover(t.st, TrappedError{c.code});
      ADD_FAILURE() << "error " << c.code << " did not end the program";
    } catch (const EndProgram& end) {
      EXPECT_NE(end.status, 0);
    }
    std::string screen = t.screen();
    for (const std::string& text : c.said) EXPECT_NE(screen.find(text), std::string::npos) << text << "\n" << screen;
    // Running out of memory prints its advice in place of the dump of variables.
    if (c.code == 7) {
      EXPECT_EQ(screen.find("LM,PM:"), std::string::npos);
    }
  }
}

// Without a window and with no keys left to come, nobody can press Enter: the report goes to
// standard error, the tables into BACKUP.BK, and the program ends at once with a failing status.
TEST(Recovery, HeadlessFatalErrorKeepsTheTablesAndEndsWithoutWaiting) {
  for (bool started : {true, false}) {
    PortStation t({"none", "none", "none", "none"}, "", "", 600);
    t.st.loop.started = started;
    t.st.lists.positionCount = 1;
    t.st.lists.positionList[1] = padTo("K3ABC     201432 @201432/3859.12N/07701.23W-", 80);
    // Stays -1 if the program does not end, so the check for status 1 also catches a plain return.
    int status = -1;
    try {
      // The step throws the standard exception, not a TrappedError; runTrapped has to turn it into
      // error 7 itself.
      runTrapped(t.st, [] { throw std::bad_alloc(); });
    } catch (const EndProgram& end) {
      status = end.status;
    }
    EXPECT_EQ(status, 1);
    EXPECT_LT(t.platform.elapsed(), 60) << "it waited";
    EXPECT_EQ(t.screen().find("Hit ENTER"), std::string::npos);
    const auto& events = t.platform.recentEvents();
    auto said = [&](const std::string& text) {
      return std::any_of(events.begin(), events.end(), [&](const std::string& e) { return e.find(text) != e.npos; });
    };
    EXPECT_TRUE(said("fatal run-time error 7"));
    EXPECT_TRUE(said("fatal: OUT OF MEMORY!"));
    std::filesystem::path backup = t.dir / "BAKS" / "BACKUP.BK";
    // Before the station has started its tables are not its own yet: the old backup is kept.
    EXPECT_EQ(std::filesystem::exists(backup), started);
    EXPECT_EQ(said("backup written to BAKS\\BACKUP.BK"), started);
  }
}

TEST(Recovery, OutOfMemoryInAStepIsFatal) {
  PortStation t({"none", "none", "none", "none"}, "", "{Enter}");
  EXPECT_THROW(runTrapped(t.st, [] { throw std::bad_alloc(); }), EndProgram);
  // The code must already be recorded when EndProgram leaves runTrapped.
  EXPECT_EQ(t.st.errors.errorCode, 7);
}

}  // namespace
