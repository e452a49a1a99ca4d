// Line classification and the packet header: event tags, the header list, heard counts, the
// filters and modes, the echo on the bottom row, and lines no TNC should print.
#include <gtest/gtest.h>

#include <cctype>
#include <filesystem>
#include <fstream>

#include "decode/decode_station.h"
#include "decode/receive.h"

namespace {

using namespace std::string_literals;

// One received line and the event tag it must leave, as DecodeStation::tag() returns it.
struct TagCase {
  std::string line;
  std::string tag;
};

TEST(Receive, EventTagsOfTheHeaderChecks) {
  // "NOCALL>TARN:" is 12 characters long, so 116 more make a line of exactly 128, and the extra
  // "x" of the second case makes 129.
  std::string beacon116(116, 'x');
  const TagCase cases[] = {
      {"NOCALL>TARN:" + beacon116, "New:"},          // 128 characters are decoded
      {"NOCALL>TARN:" + beacon116 + "x", "Long"},    // 129 are not
      {"AB>TARN:some beacon text", "No>:"},          // a 2-character source
      {"ABCDEFGHIJ>TARN:some beacon text", "No>:"},  // 10 characters
      {"NOCALL>TARN:ab", "Hdr?"},                    // ":" within the last 2 characters
      {"NOCALL>TARN,WIDE", "Hdr?"},                  // no ":" at all
      {"NOCALL>BLAH:a beacon to nobody", "To?"},     // destination outside the prefixes
      {"NOCALL>BEACON:a beacon to BEACON", "New:"},  //
      {"NOCALL>DRILL:a beacon to a drill", "New:"},  //
      {"*** CONNECTED to NOCALL", "Hrd:"},           // handed to the terminal, not decoded
      {"W1OWN>TARN,WIDE*:@201432/3900.00N/07700.00W-", "My:"},
  };
  // Each case starts on a fresh station because the tag depends on what was heard before: the same
  // source's ID packet is tagged "New:" the first time and "ID: " the second.
  for (const TagCase& c : cases) {
    DecodeStation s;
    s.receive(c.line);
    EXPECT_EQ(s.tag(), c.tag) << c.line;
  }
}

// "WB4XYZ-12" is nine characters, which leaves one blank in the ten-column callsign field. The
// star must be taken off before the lookup: if it stayed in the callsign, the second line would
// open another record and latestCount would be 2.
TEST(Receive, SourceOfNineCharactersAndTheStarAfterIt) {
  DecodeStation s;
  s.receive("WB4XYZ-12>TARN:first text");
  EXPECT_EQ(s.latest("WB4XYZ-12"), "WB4XYZ-12 " + s.stamp() + "first text");
  s.receive("WB4XYZ-12*>TARN:second text");
  EXPECT_EQ(s.st.lists.latestCount, 1);
  EXPECT_EQ(s.latest("WB4XYZ-12"), "WB4XYZ-12 " + s.stamp() + "second text");
}

TEST(Receive, TncPromptInFrontIsDropped) {
  // The same frame goes to two fresh stations and the results are compared with each other. The
  // lookups use the bare callsign, so a prompt left in the source would file the second frame
  // under another name.
  DecodeStation bare, prompted;
  bare.receive("NOCALL>TARN:@121530/3859.12N/07701.23W>090/045/Mobile");
  prompted.receive("cmd:NOCALL>TARN:@121530/3859.12N/07701.23W>090/045/Mobile");
  EXPECT_EQ(prompted.position("NOCALL"), bare.position("NOCALL"));
  EXPECT_EQ(prompted.latest("NOCALL"), bare.latest("NOCALL"));
  EXPECT_EQ(prompted.tag(), bare.tag());
}

TEST(Receive, OwnPacketHeardBackIsNotAnotherStation) {
  DecodeStation s;
  // This is a copy of the own record, which sits in slot 0 of the position list, so a change made
  // in place shows up in the later comparisons.
  std::string own = s.st.lists.positionList[0];
  s.receive("W1OWN>TARN,WIDE*:@201432/4100.00N/07500.00W-000/000/moved");
  EXPECT_EQ(s.st.lists.positionList[0], own);
  EXPECT_EQ(s.st.lists.latestCount, 0);
  // The packet is not stored, but hearing it repeated by a digipeater is still noted in
  // lastOwnDigipeatHeard.
  EXPECT_GT(s.st.transmit.lastOwnDigipeatHeard, 0);
  s.receive("K1ABC>TARN:W1OWN    *121530/4100.00N/07500.00W!an object named like us");
  EXPECT_EQ(s.st.lists.positionList[0], own);

  // With masterSlave at -1 the same line is decoded as a position report instead of being tagged
  // "My:", and its latitude, 4100.00N, replaces the one in slot 0.
  DecodeStation slave;
  slave.st.settings.masterSlave = -1;
  slave.receive("W1OWN>TARN,WIDE*:@201432/4100.00N/07500.00W-000/000/moved");
  EXPECT_EQ(slave.tag(), "Pos:");
  EXPECT_EQ(field(slave.st.lists.positionList[0], positionField::latitude), "4100.00N");
}

TEST(Receive, DirectMarkerOfTheHeaderList) {
  DecodeStation s;
  s.receive("NOCALL>TARN,RELAY*,WIDE:heard through a digipeater");
  std::string header = s.header("NOCALL");
  // The length must be checked fatally first, because substr(1) on an empty string throws.
  ASSERT_EQ(header.size(), 80u);
  // Column 1 of a header record is the marker: blank while the station has been heard only through
  // a digipeater, "*" once it has been heard direct. The header itself follows from column 2, up
  // to and including its ":".
  EXPECT_EQ(header.substr(0, 1), " ");
  EXPECT_EQ(rtrim(header.substr(1)), "NOCALL>TARN,RELAY*,WIDE:");
  s.receive("NOCALL>TARN:heard direct");
  EXPECT_EQ(s.header("NOCALL"), padTo("*NOCALL>TARN:", 80));
  // The marker is kept once set: the newer path replaces the old one in the record, but its
  // "RELAY*" does not clear the "*" in column 1.
  s.receive("NOCALL>TARN,RELAY*:through a digipeater again");
  EXPECT_EQ(s.header("NOCALL").substr(0, 19), "*NOCALL>TARN,RELAY*");
  // A "*" in the information field (an object, a text) is no digipeater's mark.
  s.receive("N0XYZ>TARN,WIDE:ACCIDENT *121530/3859.12N/07701.23W!accident");
  EXPECT_EQ(s.header("N0XYZ").substr(0, 17), "*N0XYZ>TARN,WIDE:");
}

TEST(Receive, HeardCountStopsAt99) {
  DecodeStation s;
  // 120 lines take the count well past its ceiling, so a counter that wrapped or ran on would not
  // end at 99.
  for (int i = 0; i < 120; ++i) s.receive("NOCALL>TARN:same beacon");
  // findLatest is called for its side effect: it leaves the station's index in currentLatest,
  // which the next line uses. The callsign is padded to the ten columns it fills in the records.
  findLatest(s.st, padTo("NOCALL", 10));
  EXPECT_EQ(s.st.lists.heardCount[s.st.lists.heardSlot][s.st.lists.currentLatest], 99);
}

TEST(Receive, FiltersAndModes) {
  {
    DecodeStation s;
    // With the gate filter on, a line that came through "GATE*" gets its own tag and leaves no
    // latest record.
    s.st.settings.gateFilter = true;
    s.receive("NOCALL>TARN,GATE*:came through a gate");
    EXPECT_EQ(s.tag(), "GFL*");
    EXPECT_EQ(s.latest("NOCALL"), "");
  }
  {
    DecodeStation s;
    // With logBeacons off the destination check is relaxed: "BLAH", which otherwise gives "To?",
    // is now stored like any other beacon.
    s.st.settings.logBeacons = false;
    s.receive("NOCALL>BLAH:other packets too");
    EXPECT_EQ(s.latest("NOCALL"), "NOCALL    " + s.stamp() + "other packets too");
  }
  {
    DecodeStation s;
    // Ignore mode refuses beacons even to the normal destination, yet lets through those to
    // SPCLEV, and messages between stations are still decoded although they are addressed to TARN.
    s.st.settings.ignoreMode = true;
    s.receive("NOCALL>TARN:ignored");
    EXPECT_EQ(s.tag(), "To?");
    s.receive("NOCALL>SPCLEV:special event");
    EXPECT_EQ(s.tag(), "New:");
    s.receive("K1ABC>TARN:W1XYZ    :ack3");
    EXPECT_EQ(s.tag(), "Msg:");
  }
  {
    // An AEA TNC prints the digipeaters before the destination.
    DecodeStation s;
    // In this format the name after the last ">" is the destination, so TARN is accepted below
    // although RELAY follows the source, and a final BLAH is refused.
    s.st.ports.tncIsAea = true;
    s.receive("NOCALL>RELAY>WIDE>TARN:aea header");
    EXPECT_EQ(s.latest("NOCALL"), "NOCALL    " + s.stamp() + "aea header");
    s.receive("NOCALL>RELAY*>WIDE>BLAH:aea header to nobody");
    EXPECT_EQ(s.tag(), "To?");
  }
}

TEST(Receive, IdentificationPacketsOfKnownStations) {
  DecodeStation s;
  s.receive("NOCALL>ID:NOCALL/R RELAY/D");
  EXPECT_EQ(s.tag(), "New:");  // a new station's first packet is its beacon
  s.receive("NOCALL>ID:NOCALL/R RELAY/D again");
  EXPECT_EQ(s.tag(), "ID: ");
  // The second packet's text, ending in "again", must not replace the stored one.
  EXPECT_EQ(s.latest("NOCALL"), "NOCALL    " + s.stamp() + "NOCALL/R RELAY/D");
}

TEST(Receive, BottomRowEchoAndJunkFilter) {
  DecodeStation s;
  int bottom = s.st.screen.textRows;
  s.receive("NOCALL>TARN:a beacon text");
  // The row is a blank, the four-character tag and then the line as received.
  EXPECT_EQ(rtrim(s.t.row(bottom)), " New:NOCALL>TARN:a beacon text");
  // The filter changes only the echo: the line with the control character is still decoded and
  // tagged "New:", but a notice is printed in place of its text.
  s.st.decode.junkFilter = true;
  s.receive(std::string("NOCALL>TARN:bad\x07 text"));
  EXPECT_EQ(rtrim(s.t.row(bottom)), " New:Embedded Ctrl-Chars.  Packet not displayed");
  // Slot 0 counts as a hooked station here. The echo is then withheld, so the row must still show
  // the previous notice.
  s.st.lists.hookedStation = 0;
  s.receive("K1ABC>TARN:not shown while hooked");
  EXPECT_EQ(rtrim(s.t.row(bottom)), " New:Embedded Ctrl-Chars.  Packet not displayed");
}

TEST(Receive, ViewScreenListsLinesAboveTheBottomRow) {
  DecodeStation s;
  int rows = s.st.screen.textRows;
  s.st.screen.screenCode = ScreenCode::VIEW;
  // This marker is put on the bottom row so that anything written over it by the two lines would
  // be noticed.
  s.st.platform.printAt(rows, 1, padTo(" VIEW MODE!", 80), 15, 0);
  s.receive("NOCALL>TARN:first line");
  s.receive("K1ABC>TARN:second line");
  // The newest line is on the row just above the bottom and pushes the earlier one up by one.
  EXPECT_EQ(rtrim(s.t.row(rows - 2)), " NOCALL>TARN:first line");
  EXPECT_EQ(rtrim(s.t.row(rows - 1)), " K1ABC>TARN:second line");
  EXPECT_EQ(rtrim(s.t.row(rows)), " VIEW MODE!");  // no echo or tag on the VIEW screen
}

TEST(Receive, QueryTextsAndSymbolTable) {
  DecodeStation s;
  // The table has 17 characters, "a" to "q". The next line, one longer, must leave it as it was.
  s.receive("NOCALL>TARN:!TARN1<abcdefghijklmnopq");
  EXPECT_EQ(s.st.decode.symbolBySsid, "abcdefghijklmnopq");
  s.receive("NOCALL>TARN:!TARN1<abcdefghijklmnopqr");  // 18 characters: not a table
  EXPECT_EQ(s.st.decode.symbolBySsid, "abcdefghijklmnopq");

  // Index 43 counted from zero is column 44, the symbol of a position record.
  s.st.lists.positionList[0][43] = '_';  // the own station is a weather station
  double before = s.st.platform.timer();
  // A due time far ahead makes the two outcomes distinct: untouched it stays exactly here, while
  // an answered query pulls it to within 30 seconds of now.
  s.st.transmit.nextPositTime = before + 5000;
  s.receive("NOCALL>TARN:?wx?");
  EXPECT_EQ(s.st.transmit.nextPositTime, before + 5000);  // only upper case is a weather query
  s.receive("NOCALL>TARN:?WX?");
  EXPECT_GE(s.st.transmit.nextPositTime, before);
  EXPECT_LE(s.st.transmit.nextPositTime, before + 30);
}

TEST(Receive, PingSoundsOnceIn15Seconds) {
  DecodeStation s;
  s.receive("NOCALL>TARN:Ping! are you there");
  size_t tones = s.st.platform.tonesPlayed().size();
  EXPECT_EQ(tones, 4u);
  s.receive("NOCALL>TARN:Ping! are you there");
  EXPECT_EQ(s.st.platform.tonesPlayed().size() > tones, true);  // the beacon beep, not the tones
  EXPECT_EQ(s.latest("NOCALL"), "NOCALL    " + s.stamp() + "Ping! are you there");
}

// Table invariants after any line: counts in bounds, every stored record at its width.
void expectTablesSound(const Station& st, const std::string& line) {
  const StationTables& t = st.lists;
  // The counts are checked before the loops because a fatal check returns from this function, so a
  // count out of bounds is never used to index the lists.
  ASSERT_GE(t.positionCount, 0);
  ASSERT_LE(t.positionCount, maxStations) << line;
  ASSERT_LE(t.latestCount, maxStations) << line;
  ASSERT_LE(t.allCount, maxAllRecords) << line;
  ASSERT_LE(t.incomingCount, maxIncomingMessages) << line;
  ASSERT_LE(t.bulletinCount, maxBulletins) << line;
  // This loop begins at 0 to take in the own station's record.
  for (int i = 0; i <= t.positionCount; ++i) ASSERT_EQ(t.positionList[i].size(), 80u) << line;
  for (int i = 0; i <= t.latestCount; ++i) ASSERT_EQ(t.latestList[i].size(), 120u) << line;
  for (int i = 1; i <= t.latestCount; ++i) ASSERT_EQ(t.headerList[i].size(), 80u) << line;
  for (int i = 1; i <= t.allCount; ++i) ASSERT_EQ(t.allList[i].size(), 120u) << line;
  for (int i = 1; i <= t.bulletinCount; ++i) ASSERT_EQ(t.bulletinLines[i].size(), 80u) << line;
}

TEST(Receive, LinesNoTncShouldPrint) {
  // One station takes all the lines, so damage done by an early line can still show up after a
  // later one.
  DecodeStation s;
  // Strings with "\0" inside need the s suffix: built from a plain literal, they would end at the
  // first zero byte.
  std::vector<std::string> lines = {
      "NOCALL>TARN:\0\0\0\0@121530/3859.12N/07701.23W>"s,
      "NOC\0LL>TARN:hello"s,
      "NOCALL>TARN:\x80\x81\xff\xfe high bytes \xc3\xa9",
      std::string(10000, 'A'),
      "NOCALL>TARN:" + std::string(10000, '!'),
      std::string(200, '>'),
      std::string(200, ':'),
      ">",
      ":",
      "",
      "TARN DE ",
      "TARN DE X",
  };
  // Two sweeps of the separators: a ":" at each place in a row of ">", and a ">" at each place in
  // a frame whose header has none. At index 6, for example, the frame becomes "NOCALL>TARNX..."
  // with a valid source. The frame is 50 characters long, so the last ten rounds add it unchanged.
  std::string header(60, '>');
  std::string frame = "NOCALLXTARNXRELAYXWIDE:@121530/3859.12N/07701.23W>";
  for (size_t i = 0; i < header.size(); ++i) {
    std::string h = header;
    h[i] = ':';
    lines.push_back(h);
    std::string f = frame;
    if (i < f.size()) f[i] = '>';
    lines.push_back(f);
  }
  const std::string full[] = {
      "NOCALL>TARN:@121530/3859.12N/07701.23W>090/045/Mobile",
      "NOCALL>TARN:!3859.12N/07701.23W-Home",
      "NOCALL>TARN:ACCIDENT *121530/3859.12N/07701.23W!accident",
      "NOCALL>TARN:ACCIDENT _121530/3859.12N/07701.23W!accident",
      "NOCALL>TARN:W1OWN    :hello{3",
      "NOCALL>TARN:BLN1     :bulletin{5",
      "NOCALL>TARN:[FM18lv]grid",
      "NOCALL>TARN:?TARN? 38.5,-77.0  ,50",
      "NOCALL>TARN:#!805A800000000",
      "NOCALL>TARN:3859.12,N,07701.23,W,1,05",
      "NOCALL>STQPRS:\x1c@@@@@@*comment",
      "TARN DE NOCALL5/121530 3859.12'07701.23(>",
  };
  // Each full line is cut at every length from empty to complete, so a decoder that assumes a
  // field is present meets its absence. The 29 characters of "NOCALL>TARN:W1OWN    :hello{3" give
  // 30 lines.
  for (const std::string& f : full) {
    for (size_t n = 0; n <= f.size(); ++n) lines.push_back(f.substr(0, n));
  }
  for (const std::string& line : lines) {
    s.receive(line);
    // Checking after each line lets the failure message name the line that broke a table.
    expectTablesSound(s.st, line);
  }
}

TEST(Receive, RealTrafficDecodesSensibly) {
  std::filesystem::path path = std::filesystem::path(TARN_SHARED_DATA) / "real-traffic-2005.txt";
  if (!std::filesystem::exists(path)) GTEST_SKIP() << "no shared traffic capture";
  std::ifstream in(path, std::ios::binary);
  std::string line;
  int frames = 0;
  DecodeStation s;
  while (std::getline(in, line)) {
    // The file is read in binary, so a carriage return before the newline stays on the line and is
    // removed here.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.empty() || line[0] == '#') continue;
    s.receive(line);
    expectTablesSound(s.st, line);
    ++frames;
  }
  // This lower limit keeps the test from passing on an empty or cut-off capture.
  EXPECT_GT(frames, 900);
  const StationTables& t = s.st.lists;
  EXPECT_GT(t.positionCount, 10);
  EXPECT_GT(t.latestCount, 10);
  // Records of the kinds of position report heard, by column, as the last report left them.
  struct Heard {
    std::string call;
    std::string position;  // columns 18 on, trailing blanks removed
    std::string latest;    // the latest record from column 18 on
  };
  const Heard heard[] = {
      {"N6BOX-10", "/230218z3353.84N/11716.48Wk340/065/A=001430/Mobile, TT3", "/230138/A=000984"},
      {"KC6JTN-9", "!******/3421.94N/11651.50W>352/049/A=003995", "A=006600"},
      {"AD6NH", "@230209z3352.18N/11749.77W_240/000g000t066r000p000P000b10163h44",
       ";LA LOAD  *221011z3352.18N\\11749.77W? 97 In 10 Minutes"},
      {"LGB", "!******/3349.10N/11808.67W^  [by K6KMA]", "  [by K6KMA]"},
      {"K6EKB-5", "!******/3842.78N/12059.21W_PHG2133/A=000600/ k6ekb@arrl.net - E",
       "PHG2133/A=000600/ k6ekb@arrl.net - Ed's remote WX station"},
      {"K6GTZ", "", "=3351.95N/11807.02W-"},  // a report type that is not stored
  };
  for (const Heard& h : heard) {
    std::string p = s.position(h.call);
    std::string latest = s.latest(h.call);
    EXPECT_EQ(field(p, positionField::info), h.position) << h.call;
    EXPECT_EQ(field(latest, latestField::text), h.latest) << h.call;
  }
  // Every stored position has a latitude and longitude in their columns.
  for (int i = 1; i <= t.positionCount; ++i) {
    const std::string& r = t.positionList[i];
    // The letters are raised to upper case first, so a hemisphere sent in lower case also passes.
    char ns = static_cast<char>(std::toupper(flag(r, positionField::latitudeHemisphere)));
    char ew = static_cast<char>(std::toupper(flag(r, positionField::longitudeHemisphere)));
    EXPECT_TRUE(ns == 'N' || ns == 'S') << r;
    EXPECT_TRUE(ew == 'W' || ew == 'E') << r;
  }
}

}  // namespace
