// The check of what the station tables promise, and its run at the end of each commit.

#include <gtest/gtest.h>

#include <functional>

#include "decode/messages.h"
#include "station_fixture.h"
#include "stations/table_invariants.h"
#include "support/test_station.h"

using namespace records_fixture;

namespace {

// Each case starts from a fresh station, so a breakage can't carry over into the next case or hide
// behind an earlier one.
TEST(TableInvariants, EachBrokenPromiseIsNamed) {
  struct Case {
    const char* broken;
    std::function<void(Station&)> breakIt;
  };
  // Limits are overstepped by the smallest amount: trackCount equal to trackRows is already too
  // many, as is a rawLineIndex equal to rawLineSlots.
  const Case cases[] = {
      {"positionCount", [](Station& st) { st.lists.positionCount = maxStations + 1; }},
      {"allCount", [](Station& st) { st.lists.allCount = -1; }},
      {"trackCount", [](Station& st) { st.lists.trackCount = trackRows; }},
      {"outgoingCount", [](Station& st) { st.lists.outgoingCount = maxOutgoingMessages + 1; }},
      {"positionList record 2", [](Station& st) { st.lists.positionList[2].pop_back(); }},
      {"headerList record 1", [](Station& st) { st.lists.headerList[1] += ' '; }},
      {"special station index", [](Station& st) { st.lists.hookedStation = st.lists.positionCount + 1; }},
      {"rawLineIndex", [](Station& st) { st.loop.rawLineIndex = rawLineSlots; }},
      {"queued TNC lines", [](Station& st) { st.transmit.outgoingLines.resize(maxQueuedTncLines + 1); }},
  };
  for (const Case& c : cases) {
    TestStation t;
    // Three positions and a latest record put position record 2 and header record 1 within their
    // counts; rows past a count are not checked.
    fillPositions(t.st, 3);
    addLatest(t.st, "W1AW");
    // An empty answer means all promises hold, so whatever is reported below comes from breakIt
    // alone.
    ASSERT_EQ(brokenTableInvariant(t.st), "") << c.broken;
    c.breakIt(t.st);
    EXPECT_NE(brokenTableInvariant(t.st).find(c.broken), std::string::npos)
        << c.broken << ": " << brokenTableInvariant(t.st);
  }
}

TEST(TableInvariants, RecordsBeyondTheCountAreNotHeldToTheirWidth) {
  TestStation t;
  fillPositions(t.st, 2);
  // Row 3 lies just past the count of 2, so its nine characters go unreported.
  t.st.lists.positionList[3] = "left over";
  EXPECT_EQ(brokenTableInvariant(t.st), "");
}

#ifndef NDEBUG
TEST(TableInvariantsDeathTest, ACommitThatBreaksThemStopsACheckedBuild) {
  TestStation t;
  fillPositions(t.st, 2);
  auto commitBroken = [&] {
    TableCommit outer(t.st);
    {
      // The inner commit ends while record 1 is five characters wide, which must not stop the
      // process.
      TableCommit inner(t.st);
      t.st.lists.positionList[1] = "short";
    }
    t.st.lists.positionList[1] = positionRecord("K001XX");  // mended before the outer commit ends
  };
  commitBroken();  // only the outermost commit's end is checked
  // The statement runs in a child process, which dies as the commit's scope closes.
  EXPECT_DEATH(
      {
        TableCommit commit(t.st);
        t.st.lists.positionList[2] = "short";
      },
      "positionList record 2");
}
#endif

}  // namespace
