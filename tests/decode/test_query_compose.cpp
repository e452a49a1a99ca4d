// The operator's query: the text built from the answer, sent twice 5 seconds apart, and read
// back by a station that hears it.

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

#include "decode/queries.h"
#include "support/sim_station.h"

namespace {

TEST(ComposeQuery, RadiusOrCallsignMakesTheQueryText) {
  struct Case {
    bool hf;
    float lat, lon;
    std::string answer, text;
  } cases[] = {
      {false, 39.51f, 77.25f, "", "?TARN? 39.51,-77.25 , 64"},
      {true, 39.51f, 77.25f, "", "?TARN? 39.51,-77.25 , 4096"},
      {false, 39.51f, 77.25f, "25", "?TARN? 39.51,-77.25 , 25"},
      {false, 39.51f, 77.25f, "100", "?TARN? 39.51,-77.25 , 100"},
      {false, -33.86f, -151.2f, "5", "?TARN?-33.86, 151.2 , 5"},
      {false, 39.5f, 77, "", "?TARN? 39.5 ,-77    , 64"},  // short numbers keep the fields in place
      {false, 39.51f, 77.25f, "k2bbb", "K2BBB    :?TARN?"},
  };
  for (const Case& c : cases) {
    SimStation a("W1AAA", c.answer + "{Enter}");
    a.st.identity.hfBand = c.hf;
    a.st.map.view.cursorLat = c.lat;
    a.st.map.view.cursorLon = c.lon;
    a.st.platform.sleep(0.1);
    composeQuery(a.st);
    EXPECT_EQ(a.st.decode.queryText, c.text) << c.answer;
    EXPECT_EQ(a.st.transmit.queryRepeats, 2);
  }
}

TEST(ComposeQuery, SentTwiceFiveSecondsApartAndAnsweredByAStationInTheArea) {
  std::string log = (std::filesystem::temp_directory_path() / "tarn-query-test.log").string();
  std::filesystem::remove(log);
  SimStation a("W1AAA", "OQ{Enter}", log);
  SimStation b("K2BBB");
  a.st.map.view.cursorLat = 39.5f;
  a.st.map.view.cursorLon = 77;
  a.key();
  int answered = 0;
  for (int i = 0; i < 3; ++i) {
    a.pass();
    b.pass();
    for (const Sent& s : a.collect()) {
      b.st.transmit.nextPositTime = b.now() + 3000;
      b.hear("W1AAA", s.frame);
      // B at 39N 77W lies inside 64 miles of the query's centre: its report is brought forward.
      if (left(s.frame, 6) == "?TARN?") answered += b.st.transmit.nextPositTime < b.now() + 65;
    }
  }
  std::vector<Sent> queries = a.framesStarting("?TARN?");
  ASSERT_EQ(queries.size(), 2u);
  EXPECT_NEAR(queries[1].time - queries[0].time, 5, 0.5);
  EXPECT_EQ(answered, 2);

  std::ifstream in(log, std::ios::binary);
  std::stringstream bytes;
  bytes << in.rdbuf();
  std::string sent = bytes.str();
  std::string line = "?TARN? 39.5 ,-77    , 64\r";
  size_t first = sent.find(line);
  ASSERT_NE(first, std::string::npos);
  EXPECT_NE(sent.find(line, first + 1), std::string::npos);
  std::filesystem::remove(log);
}

}  // namespace
