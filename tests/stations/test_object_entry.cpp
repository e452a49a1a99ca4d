// Objects and positions entered by hand: the entry dialogue, moving a station to the cursor, and
// what goes on the air after the commit and after a kill.

#include <gtest/gtest.h>

#include <string>

#include "stations/hooked_commands.h"
#include "stations/list_maintenance.h"
#include "stations/object_entry.h"
#include "support/sim_station.h"

namespace {

namespace pf = positionField;

// A station on the map page with one heard station in record 1, the cursor at 3930.63N 07715.33W.
struct MapStation : SimStation {
  explicit MapStation(const std::string& keys) : SimStation("W1AAA", keys) {
    st.screen.screenCode = ScreenCode::MAP;
    addPosition(st, "K2BBB     ");
    st.loop.reportLine = padTo("K2BBB     201430 @201430/3910.00N/07710.00W>090/030/heard mobile", positionWidth);
    stationRefresh(st);
    st.map.view.centreLat = 39;
    st.map.view.centreLon = 77;
    st.map.view.cursorLat = 39.5105f;
    st.map.view.cursorLon = 77.2555f;
  }
  int index(const std::string& name) {
    findPosition(st, padTo(name, 10));
    return st.lists.currentStation;
  }
  std::string record(const std::string& name) {
    int i = index(name);
    return i < 0 ? "" : st.lists.positionList[i];
  }
};

const std::string kEditKeys = "{Enter}45{Enter}{Enter}{Enter}{Enter}Y";  // symbol, course 45, speed, comment, time, yes

TEST(ObjectEntry, NewObjectIsStoredAndSentLiveThenKilled) {
  MapStation s("IA{Enter}{Enter}ACCIDENT{Enter}" + kEditKeys);
  s.key();
  std::string rec = s.record("ACCIDENT");
  ASSERT_FALSE(rec.empty());
  EXPECT_EQ(flag(rec, pf::kind), kindUplink);
  EXPECT_EQ(field(rec, pf::position), "3930.63N/07715.33W");
  EXPECT_EQ(field(rec, pf::course), "045");  // the answer 45, zero-padded, and its "/"
  EXPECT_EQ(rtrim(field(rec, pf::afterSymbol)), "045/000/object");
  EXPECT_EQ(field(rec, pf::reportTimeStamp), "+" + s.st.time.reportTimeStamp.substr(1));
  EXPECT_EQ(s.st.lists.hookedStation, -1);

  s.pass();
  s.collect();
  ASSERT_EQ(s.framesStarting("ACCIDENT *").size(), 1u);
  EXPECT_EQ(s.framesStarting("ACCIDENT *")[0].frame,
            "ACCIDENT *" + s.st.time.reportTimeStamp.substr(1, 7) + "3930.63N/07715.33W/045/000/object");

  // Deleting the own uplink is refused; killing it sends it killed; then it can go.
  int i = s.index("ACCIDENT");
  EXPECT_FALSE(deletePosition(s.st, i));
  EXPECT_EQ(left(s.row(23), 29), "KILL vice DELETE your own OBJ");
  killStation(s.st, i);
  EXPECT_EQ(flag(s.record("ACCIDENT"), pf::kind), kindKilling);
  s.pass();
  s.collect();
  EXPECT_EQ(s.framesStarting("ACCIDENT _").size(), 1u);
  EXPECT_TRUE(deletePosition(s.st, i));
  EXPECT_EQ(s.index("ACCIDENT"), -1);
}

TEST(ObjectEntry, AreaObjectCarriesShapeExtentsAndColour) {
  // Objects menu, Area; a filled box in colour 12.
  MapStation s("IA{Enter}{Enter}FLOOD{Enter}OABY12{Enter}{Enter}{Enter}Y");
  s.st.map.view.cursorLat = 39.1f;  // 0.1 degree north of the centre: extent 12
  s.st.map.view.cursorLon = 77.2f;  // 0.2 degree west: extent 17
  s.key();
  std::string rec = s.record("FLOOD");
  ASSERT_FALSE(rec.empty());
  EXPECT_EQ(flag(rec, pf::symbol), 'l');
  EXPECT_EQ(rtrim(field(rec, pf::afterSymbol)), "9121217/object");
}

TEST(EditStation, CommentAndTimeAnswers) {
  const std::string heard = padTo("K2BBB     201430 @201430/3910.00N/07710.00W>090/030/heard mobile", positionWidth);
  struct Case {
    std::string keys, afterSymbol, reportTimeStamp;
  } cases[] = {
      {"{Enter}{Enter}{Enter}{Enter}S{Enter}Y", "090/030/heard mobile", "@201430/"},
      {"{Enter}{Enter}{Enter}new words{Enter}1234{Enter}Y", "090/030/new words", "@001234/"},
      {"{Enter}{Enter}{Enter}{Enter}141530z{Enter}Y", "090/030/heard mobile", "@141530z"},
      {"{Enter}{Enter}7{Enter}PHG5360/on the hill{Enter}S{Enter}Y", "PHG5360/on the hill", "@201430/"},
      {"{Enter}{Enter}{Enter}{Enter}S{Enter}XY", "090/030/heard mobile", "@201430/"},  // asked again
  };
  for (const Case& c : cases) {
    MapStation s(c.keys);
    std::string record = heard;
    s.st.platform.sleep(0.1);
    EXPECT_TRUE(editStation(s.st, record)) << c.keys;
    EXPECT_EQ(rtrim(field(record, pf::afterSymbol)), c.afterSymbol) << c.keys;
    EXPECT_EQ(field(record, pf::reportTimeStamp), c.reportTimeStamp) << c.keys;
    EXPECT_EQ(field(record, pf::receivedStamp), s.st.time.receivedStamp) << c.keys;
    EXPECT_EQ(record.size(), static_cast<size_t>(positionWidth));
  }
  MapStation now("{Enter}{Enter}{Enter}{Enter}{Enter}Y");
  std::string record = heard;
  now.st.platform.sleep(0.1);
  editStation(now.st, record);
  EXPECT_EQ(field(record, pf::reportTimeStamp), "@" + now.st.time.reportTimeStamp.substr(1));
}

// A DF object takes its bearing in the entry; the comment follows the bearing fields, and the own
// station's report schedule and weather station are left as they were.
TEST(EditStation, DirectionFinderObjectTakesItsBearing) {
  MapStation s("{Enter}{Enter}{Enter}90{Enter}5T146.52{Enter}{Enter}S{Enter}Y");
  std::string record = padTo("DFHUNT    201430 *201430/3910.00N/07710.00W\\090/030/fox hunt", positionWidth);
  s.st.ports.wxOnAux = true;
  s.st.transmit.positInterval = 600;
  s.st.platform.sleep(0.1);
  EXPECT_TRUE(editStation(s.st, record));
  EXPECT_EQ(rtrim(field(record, pf::afterSymbol)), "090/030/090/905/fox hunt");
  EXPECT_EQ(s.st.transmit.positInterval, 600);
  EXPECT_TRUE(s.st.ports.wxOnAux);
  EXPECT_EQ(s.st.df.beamHeadingTime, 0);
}

TEST(ObjectEntry, UnconfirmedEntryStoresNothing) {
  MapStation s("IA{Enter}{Enter}ACCIDENT{Enter}{Enter}{Enter}{Enter}{Enter}{Enter}N");
  int before = s.st.lists.positionCount;
  s.key();
  EXPECT_EQ(s.st.lists.positionCount, before);
  EXPECT_EQ(s.index("ACCIDENT"), -1);
}

TEST(MoveStation, HookedStationGoesToTheCursorAndBecomesAnUplink) {
  // Insert; symbol, course and speed kept, comment kept, time kept, yes.
  MapStation s("{Ins}{Enter}{Enter}{Enter}{Enter}S{Enter}Y");
  int i = s.index("K2BBB");
  s.st.lists.hookedStation = i;
  s.key();
  std::string rec = s.st.lists.positionList[i];
  EXPECT_EQ(field(rec, pf::position), "3930.63N/07715.33W");
  EXPECT_EQ(flag(rec, pf::kind), kindUplink);
  EXPECT_EQ(field(rec, pf::reportTime), "201430");
  EXPECT_EQ(rtrim(field(rec, pf::afterSymbol)), "090/030/heard mobile");
  s.pass();
  s.collect();
  EXPECT_EQ(s.framesStarting("K2BBB    *201430/3930.63N/07715.33W>090/030/heard mobile").size(), 1u);
}

TEST(MoveStation, OwnStationPlacedByHandIsReportedNow) {
  MapStation s("{Ins}{Enter}{Enter}{Enter}{Enter}{Enter}Y");
  s.st.settings.ownPositionUnset = true;
  s.st.transmit.nextPositTime = s.now() + 600;
  s.st.lists.hookedStation = 0;
  s.key();
  const std::string& own = s.st.lists.positionList[0];
  EXPECT_EQ(field(own, pf::position), "3930.63N/07715.33W");
  EXPECT_EQ(flag(own, pf::kind), '@');
  EXPECT_FALSE(s.st.settings.ownPositionUnset);
  EXPECT_EQ(s.st.transmit.positInterval, 5);
  s.pass();
  s.collect();
  EXPECT_FALSE(framesWith(s.sent, "3930.63N/07715.33W").empty());
}

}  // namespace
