// KISS framing and AX.25 frames: what a KISS TNC or software modem hands the station.

#include <gtest/gtest.h>

#include "platform/ax25.h"
#include "platform/kiss.h"

namespace {

// Takes ints so that values above 0x7F, such as 0xC0, can be listed without a narrowing error;
// each is cast to one char.
std::string bytes(std::initializer_list<int> values) {
  std::string out;
  for (int v : values) out += static_cast<char>(v);
  return out;
}

// The deframer is the caller's, so a partly received frame and the drop counters outlive the call.
std::vector<KissFrame> deframe(KissDeframer& d, std::string_view stream) {
  std::vector<KissFrame> frames;
  d.feed(stream, frames);
  return frames;
}

// A failed parse is reported but does not stop the test, which goes on with whatever the parser
// left in the frame.
Ax25Frame uiFrame(const std::string& line) {
  Ax25Frame f;
  EXPECT_TRUE(parseMonitorLine(line, f)) << line;
  return f;
}

TEST(KissFraming, EscapesFendAndFescInsideAFrame) {
  std::string data = bytes({'A', 0xC0, 'B', 0xDB, 'C'});
  // The type byte 0x10 holds port 1 in its high half and command 0 in its low half. Inside the
  // frame 0xC0 becomes 0xDB 0xDC and 0xDB becomes 0xDB 0xDD.
  EXPECT_EQ(kissFrame(data, 1), bytes({0xC0, 0x10, 'A', 0xDB, 0xDC, 'B', 0xDB, 0xDD, 'C', 0xC0}));
  KissDeframer d;
  auto frames = deframe(d, kissFrame(data, 1));
  ASSERT_EQ(frames.size(), 1u);
  EXPECT_EQ(frames[0].data, data);
  EXPECT_EQ(frames[0].port, 1);
  EXPECT_EQ(frames[0].command, 0);
}

TEST(KissFraming, FramesSplitAcrossReadsAndJoinedInOne) {
  std::string stream = kissFrame("first") + kissFrame(bytes({0xC0, 0xDB})) + kissFrame("third", 2);
  KissDeframer split;
  std::vector<KissFrame> frames;
  // Feeding single bytes parts each 0xDB from the byte it escapes, so the deframer must remember a
  // pending escape between calls.
  for (char c : stream) split.feed(std::string_view(&c, 1), frames);
  KissDeframer joined;
  auto together = deframe(joined, stream);
  ASSERT_EQ(frames.size(), 3u);
  ASSERT_EQ(together.size(), 3u);
  for (size_t i = 0; i < 3; ++i) EXPECT_EQ(frames[i].data, together[i].data);
  EXPECT_EQ(frames[1].data, bytes({0xC0, 0xDB}));
  EXPECT_EQ(frames[2].port, 2);
}

TEST(KissFraming, GarbageBadEscapesAndOversizedFramesAreDroppedAndCounted) {
  KissDeframer d;
  std::string stream = "noise before any frame" + kissFrame("good");
  stream += bytes({0xC0, 0x00, 'x', 0xDB, 'q', 'y', 0xC0});  // an escape of nothing known
  stream += bytes({0xC0, 0x00}) + std::string(65536, 'z') + bytes({0xC0});
  stream += kissFrame("after");
  auto frames = deframe(d, stream);
  ASSERT_EQ(frames.size(), 2u);
  EXPECT_EQ(frames[0].data, "good");
  EXPECT_EQ(frames[1].data, "after");
  EXPECT_EQ(d.strayBytes(), 22);
  EXPECT_EQ(d.badEscapes(), 1);
  EXPECT_EQ(d.oversized(), 1);
}

TEST(Ax25Frames, UiFrameBytesFollowTheAddressLayout) {
  std::string encoded = encodeAx25(uiFrame("K1ABC-7>TARN,RELAY*:hi"));
  // Destination comes before source, the reverse of the monitor line. Calls are padded to six
  // characters and shifted left one bit; SSID 7 gives 0x60 | 7 << 1 = 0x6E.
  std::string expected = bytes({'T' << 1, 'A' << 1, 'R' << 1, 'N' << 1, ' ' << 1, ' ' << 1, 0xE0,  // C bit
                                'K' << 1, '1' << 1, 'A' << 1, 'B' << 1, 'C' << 1, ' ' << 1, 0x6E,  // SSID 7
                                'R' << 1, 'E' << 1, 'L' << 1, 'A' << 1, 'Y' << 1, ' ' << 1, 0xE1,  // H bit, end
                                0x03,     0xF0,     'h',      'i'});
  EXPECT_EQ(encoded, expected);
}

TEST(Ax25Frames, EveryDigipeaterCountAndSsidRoundTrips) {
  for (size_t digis = 0; digis <= kMaxDigipeaters; ++digis) {
    for (int ssid = 0; ssid <= 15; ++ssid) {
      Ax25Frame f;
      f.source = {"W1AW", ssid};
      f.destination = {"TARN", 15 - ssid};
      // Only a leading run is marked as repeated, four of eight for example, because one star in
      // the monitor line stands for all digipeaters up to it; a gap would not survive the round
      // trip.
      for (size_t i = 0; i < digis; ++i) f.digipeaters.push_back({"DIGI" + std::to_string(i), ssid, i < digis / 2});
      f.info = "!3859.12N/07701.23W>";
      Ax25Frame back;
      std::string why;
      ASSERT_TRUE(decodeAx25(encodeAx25(f), back, why)) << why;
      std::string line = monitorLine(back);
      EXPECT_EQ(line, monitorLine(f));
      Ax25Frame reread;
      ASSERT_TRUE(parseMonitorLine(line, reread)) << line;
      EXPECT_EQ(encodeAx25(reread), encodeAx25(f)) << line;
    }
  }
  Ax25Frame f = uiFrame("W1AW-0>TARN-1,A,B*,C:x");
  EXPECT_EQ(monitorLine(f), "W1AW>TARN-1,A,B*,C:x");
  EXPECT_TRUE(f.digipeaters[0].flag);  // the star says every digipeater before it repeated too
}

TEST(Ax25Frames, RefusedFramesSayWhy) {
  // Four addresses of seven bytes make a 28-byte header: cut at 28 the frame lacks its control
  // byte, at 29 its protocol identifier.
  Ax25Frame ok = uiFrame("K1ABC>TARN,A,B:text");
  std::string good = encodeAx25(ok);
  std::string noEnd = good;
  // Byte 27 is the fourth address's SSID byte, 3 * 7 + 6, whose lowest bit ends the address list.
  noEnd[27] = static_cast<char>(noEnd[27] & ~1);  // the last digipeater loses its end bit
  std::string tenAddresses;
  // Bytes 7 to 12 are the source call; 0x60 is SSID 0 with the end bit clear, so none of the
  // eleven addresses ends the list.
  for (int i = 0; i < 11; ++i) tenAddresses += good.substr(7, 6) + bytes({0x60});
  std::string badCall = good;
  badCall[8] = static_cast<char>('a' << 1);
  struct Case {
    std::string frame;
    const char* why;
  } cases[] = {
      {noEnd, "address without end bit"},
      {tenAddresses + bytes({0x03, 0xF0}), "address without end bit"},
      {good.substr(0, 12), "address without end bit"},
      {badCall, "bad call in address"},
      {good.substr(0, 7 * 4), "no control field"},
      {good.substr(0, 7 * 4 + 1), "no protocol identifier"},
  };
  for (const Case& c : cases) {
    Ax25Frame f;
    std::string why;
    EXPECT_FALSE(decodeAx25(c.frame, f, why));
    EXPECT_EQ(why, c.why);
  }
}

TEST(Ax25Frames, MonitorLinesOfOtherFramesAndAwkwardInformation) {
  Ax25Frame f = uiFrame("K1ABC>K2DEF:");
  struct Case {
    int control;
    std::string info;
    const char* line;
  } cases[] = {
      {0x03, "one\rtwo", "K1ABC>K2DEF:one"}, {0x13, "polled", "K1ABC>K2DEF:polled"},
      {0x3F, "", "K1ABC>K2DEF <SABM>"},      {0x73, "", "K1ABC>K2DEF <UA>"},
      {0x41, "", "K1ABC>K2DEF <RR R2>"},     {0x2A, "data", "K1ABC>K2DEF <I R1 S5>:data"},
  };
  for (const Case& c : cases) {
    f.control = c.control;
    f.pid = (c.control & 1) == 0 || (c.control & ~0x10) == 3 ? 0xF0 : -1;
    f.info = c.info;
    Ax25Frame back;
    std::string why;
    ASSERT_TRUE(decodeAx25(encodeAx25(f), back, why)) << why;
    EXPECT_EQ(monitorLine(back), c.line);
    EXPECT_EQ(isUiFrame(back), (c.control & ~0x10) == 3);
  }
  // In order: no destination mark, empty destination, call over six characters, SSID above 15,
  // nine digipeaters, lower case, no colon.
  for (const char* bad : {"K1ABC:x", "K1ABC>:x", "toolong1>TARN:x", "K1ABC-16>TARN:x", "K1ABC>TARN,A,B,C,D,E,F,G,H,I:x",
                          "k1abc>TARN:x", "K1ABC>TARN"}) {
    Ax25Frame ignored;
    EXPECT_FALSE(parseMonitorLine(bad, ignored)) << bad;
  }
}

}  // namespace
