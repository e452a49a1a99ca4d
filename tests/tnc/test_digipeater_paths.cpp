// The digipeater path dialogues, against the simulated TNC.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "support/sim_station.h"
#include "tnc/digipeater_paths.h"

namespace {

// Looks for an exact match, case included, anywhere in the simulator's record of commands, so a
// command from the port set-up counts as well.
bool took(SimStation& s, const std::string& command) {
  const auto& c = s.sim().commandsTaken();
  return std::find(c.begin(), c.end(), command) != c.end();
}

TEST(DigipeaterPaths, NewPathIsSentAndReadBackNoneGoesWithoutVia) {
  struct Case {
    std::string answer, tncPath, path, command;
    bool ignoreMode = false;
  } cases[] = {
      {"WIDE2-2", "TARN VIA WIDE2-2", "WIDE2-2", "UNPROTO TARN VIA WIDE2-2"},
      {"relay,wide", "TARN VIA RELAY,WIDE", "RELAY,WIDE", "UNPROTO TARN VIA relay,wide"},
      {"none", "TARN", "NONE", "UNPROTO TARN"},
      {"", "TARN VIA RELAY", "RELAY", ""},
      {"WIDE2-2", "SPCL VIA WIDE2-2", "WIDE2-2", "UNPROTO SPCL VIA WIDE2-2", true},  // special events keep theirs
  };
  // Each case gets a fresh station, so neither the path nor the command record carries over from
  // the one before.
  for (const Case& c : cases) {
    SimStation s("W1AAA", "OU" + c.answer + "{Enter}");
    if (c.ignoreMode) {
      s.st.settings.ignoreMode = true;
      // Gives the simulator a destination the station was never told, then returns it to converse
      // mode. SPCL in the expected command can therefore only have come from the TNC.
      s.sim().write("\x03UNPROTO SPCL VIA RELAY\rconv\r");
    }
    s.key();
    EXPECT_EQ(s.sim().unproto(), c.tncPath) << c.answer;
    EXPECT_EQ(s.st.transmit.unprotoPath, c.path) << c.answer;
    // The command is recorded as typed (relay,wide), while the TNC's path and the station's are in
    // capitals. The empty answer has no command to find, and RELAY stays.
    EXPECT_EQ(took(s, c.command), !c.command.empty()) << c.answer;
    EXPECT_FALSE(s.sim().commandMode()) << c.answer;
  }
}

TEST(DigipeaterPaths, NamedPathsAreSavedReplacedDeletedAndChosen) {
  // Each call of key() below uses up one line of this script, so the two must stay in step.
  SimStation s("W1AAA",
               "ODS{Enter}AB,RELAY,WIDE{Enter}"
               "ODS{Enter}cd,wide2-2{Enter}"
               "ODS{Enter}AB,GATE{Enter}"
               "ODS{Enter}X{Enter}"
               "ODCD{Enter}"
               "ODXY{Enter}"
               "ODD{Enter}EF{Enter}");
  // New names fill the list from row 12 downwards, and "*" marks a free row.
  auto& rows = s.st.transmit.digipeaterPaths;
  s.key();
  EXPECT_EQ(rows[12], "AB,RELAY,WIDE");
  EXPECT_EQ(s.st.screen.screenCode, ScreenCode::DIGipath);
  EXPECT_EQ(rtrim(s.row(15)), "AB,RELAY,WIDE");
  s.key();
  EXPECT_EQ(rows[11], "CD,WIDE2-2");
  s.key();  // the same name replaces its row
  EXPECT_EQ(rows[12], "AB,GATE");
  EXPECT_EQ(rows[10], "*");
  s.key();  // too short to be a path
  EXPECT_EQ(rows[10], "*");

  // Marks where the record stands, so that the comparison below covers this choice alone.
  size_t before = s.sim().commandsTaken().size();
  s.key();
  EXPECT_EQ(s.st.transmit.unprotoPath, "WIDE2-2");
  EXPECT_EQ(s.sim().unproto(), "TARN VIA WIDE2-2");
  EXPECT_FALSE(s.sim().commandMode());
  const auto& commands = s.sim().commandsTaken();
  EXPECT_EQ(std::vector<std::string>(commands.begin() + static_cast<long>(before), commands.end()),
            (std::vector<std::string>{"UNPROTO TARN VIA WIDE2-2", "conv"}));  // not read back

  s.key();
  EXPECT_EQ(rtrim(s.row(23)), " NO Digipath saved under that name.  Use OPS-DIGI-S to save a Digipath.");
  EXPECT_EQ(s.st.transmit.unprotoPath, "WIDE2-2");

  // Set directly, because saving a name twice would replace its row; deleting must clear both.
  rows[3] = "EF,RELAY";
  rows[7] = "EF,WIDE";
  s.key();
  EXPECT_EQ(rows[3], "*");
  EXPECT_EQ(rows[7], "*");
}

TEST(DigipeaterPaths, FullListTakesANewNameInItsLastRow) {
  SimStation s("W1AAA", "ODS{Enter}ZZ,RELAY{Enter}");
  auto& rows = s.st.transmit.digipeaterPaths;
  // Row 1 becomes BA, row 11 LA and row 12 MA, so no row is free and no name is ZZ.
  for (int i = 1; i <= 12; ++i) rows[i] = std::string(1, static_cast<char>('A' + i)) + "A,RELAY";
  s.key();
  EXPECT_EQ(rows[12], "ZZ,RELAY");
  // LA still in row 11 shows that MA was overwritten and nothing moved up.
  EXPECT_EQ(rows[11], "LA,RELAY");
}

}  // namespace
