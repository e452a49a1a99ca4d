// The configuration file: saved and loaded back to the same settings, damaged files, the extension
// question and the first-time questions answered from a key script.

#include <gtest/gtest.h>

#include <cerrno>
#include <fstream>
#include <sstream>

#include "config/config_file.h"
#include "core/text.h"
#include "ui/keyed_station.h"
#include "ui/menus.h"

namespace {

// Binary mode keeps the CR LF pairs as they stand, so one test can look for them and others can
// copy a saved file to a second station unchanged. A file that cannot be opened comes back as an
// empty string.
std::string readHostFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// Sets negative, fractional, text and single array-element values, so that a setting lost or
// swapped between writing and reading shows up when two stations are compared.
void setUnusualSettings(Station& st) {
  st.lists.positionList[0] = positionRecord("K3XYZ-9", "@201430/3854.12N/07702.34W>090/045Mobile");
  st.lists.latestList[0] = positionRecord("K3XYZ-9", "@201430/On the road");
  st.settings.mapListName = "MAPLIST.CHS";
  st.ports.tncPortName = "COM3:";
  st.ports.tncIsKam = true;
  st.ports.tncBaud = "4800";
  st.map.view.centreLat = 38.912345f;
  st.map.view.centreLon = 77.0123f;
  st.map.view.scale = 64;
  st.transmit.maxPositPeriod = 900;
  st.transmit.unprotoPath = "WIDE2-2";
  st.identity.hfBand = true;
  st.ports.gpsOnAux = true;
  st.ports.auxPortName = "COM2:";
  st.ports.auxBaud = "4800";
  st.ports.dfOnAux = true;
  st.df.dopplerDf = true;
  st.ports.auxPollInterval = 5;
  st.transmit.gpsPositPeriod = 180;
  st.identity.timeZone = -4.5f;
  st.settings.quietMode = true;
  st.auxiliary.cwSpeed = 22;
  st.decode.dxSpotFilter = 2;
  st.df.magneticVariation = -11;
  st.weather.alarmRange = 25.5f;
  st.settings.myAlias = "ECHO/RELAY";
  st.ports.mouseOnAux = true;
  st.nav.surveyedLatitude = 38.8977f;
  st.nav.surveyedLongitude = 77.0365f;
  st.transmit.digipeaterPaths[3] = "RELAY,WIDE";
  st.map.presetViews[5] = {39.28f, 76.61f, 16};
  st.screen.maxTextRows = 25;
  // This has to follow the assignment of the whole record above, which would wipe it out. Only the
  // received-time field changes, to the first six characters of the station's own stamp.
  setField(st.lists.positionList[0], positionField::receivedTime, left(st.time.receivedStamp, 6));
}

}  // namespace

TEST(ConfigFile, SavedFileLoadsBackToTheSameSettings) {
  // The one key answers the extension question that saveConfig asks. Enter keeps TRN, hence the
  // file name read back below.
  KeyedStation a("{Enter}");
  setUnusualSettings(a.st);
  saveConfig(a.st);
  ASSERT_TRUE(a.st.config.lastSaveOk);
  std::string text = readHostFile(a.dir / "CFIG68c.TRN");
  std::vector<std::string> lines = configLines(a.st);
  // The count is asserted because the checks below index fixed lines; a shorter list would be read
  // past its end.
  ASSERT_EQ(lines.size(), 41u);
  EXPECT_EQ(lines[7], " 900 , Maximum time period between packets");
  EXPECT_EQ(lines[13], "99,0,0");  // a Doppler DF unit
  // Two settings share this line: the alias in quotes, then the 25 text rows.
  EXPECT_EQ(lines[22], "\"ECHO/RELAY\",25");
  EXPECT_EQ(lines[23], "-1 ");
  EXPECT_NE(text.find("\r\n"), std::string::npos);

  // Loading into a second station means that values still in the first one's memory cannot make
  // the test pass.
  KeyedStation b("");
  b.writeFile("CFIG68c.TRN", text);
  ASSERT_TRUE(loadConfig(b.st));
  EXPECT_EQ(configLines(b.st), lines);
  // The checks from here on read the fields themselves: a setting left out of configLines would go
  // unnoticed in the comparison above. The call sign is held padded to nine characters.
  EXPECT_EQ(b.st.identity.ownCallsign, "K3XYZ-9  ");
  EXPECT_FLOAT_EQ(b.st.map.view.centreLat, 38.912345f);
  EXPECT_FLOAT_EQ(b.st.identity.timeZone, -4.5f);
  EXPECT_TRUE(b.st.df.dopplerDf);
  EXPECT_EQ(b.st.transmit.digipeaterPaths[3], "RELAY,WIDE");
  EXPECT_FLOAT_EQ(b.st.map.presetViews[5].lat, 39.28f);
}

TEST(ConfigFile, ShortAndDamagedFilesKeepTheDefaultsForTheRest) {
  KeyedStation k("");
  std::string longLine(5000, 'A');
  // The length is given because the fourth byte is a zero, at which a plain C string would end.
  std::string binary("\x01\x02\xff\x00\x7f,\"\"\",,", 11);
  k.writeFile("CFIG68c.TRN", longLine + "\r\n" + binary + "\r\nNOTALIST\r\n\"COM2:\r\n-1\r\n" + binary + "\r\n");
  ASSERT_TRUE(loadConfig(k.st));
  // The 5000-byte line is cut to the 80 characters of a position record, and the call sign is its
  // first nine. The 11-byte line below it is filled out to 120.
  EXPECT_EQ(k.st.lists.positionList[0].size(), 80u);
  EXPECT_EQ(k.st.lists.latestList[0].size(), 120u);
  EXPECT_EQ(k.st.identity.ownCallsign, std::string(9, 'A'));
  EXPECT_EQ(k.st.settings.mapListName, "MAPLIST.USA");
  // The port name in the file has an opening quote but no closing one, and is still taken.
  EXPECT_EQ(k.st.ports.tncPortName, "COM2:");
  EXPECT_TRUE(k.st.ports.tncIsAea);
  EXPECT_TRUE(k.st.ports.tncPortEnabled);  // the binary bytes are not a number: the default stays
  EXPECT_FLOAT_EQ(k.st.map.view.scale, 256);
  EXPECT_FLOAT_EQ(k.st.transmit.gpsPositPeriod, 540);
  EXPECT_FLOAT_EQ(k.st.weather.highTempLimit, 999);
}

// A missing file is reported twice, by the false result and by the code left in errorCode.
TEST(ConfigFile, MissingFileAnswersFalse) {
  KeyedStation k("");
  EXPECT_FALSE(loadConfig(k.st));
  EXPECT_EQ(k.st.errors.errorCode, 53);
}

// Enter alone keeps TRN, a leading slash is dropped, letters become capitals, and a long answer is
// cut to three characters, so "mobile" gives MOB.
TEST(ConfigFile, ExtensionAnswers) {
  struct Case {
    const char* keys;
    const char* name;
  } cases[] = {{"{Enter}", "\\CFIG68c.TRN"}, {"/gps{Enter}", "\\CFIG68c.GPS"}, {"mobile{Enter}", "\\CFIG68c.MOB"}};
  for (const Case& c : cases) {
    KeyedStation k(c.keys);
    askConfigExtension(k.st);
    EXPECT_EQ(k.st.settings.configFileName, c.name) << c.keys;
  }
  KeyedStation k("hf{Enter}");
  saveConfig(k.st);
  // A two-letter extension is padded to three in the stored name, but the file on disk has no
  // trailing blank.
  EXPECT_EQ(k.st.settings.configFileName, "\\CFIG68c.HF ");
  EXPECT_TRUE(std::filesystem::exists(k.dir / "CFIG68c.HF"));
}

TEST(ConfigFile, UnsafeExtensionWritesNothing) {
  // The script types a\b, which is three characters and so would survive the cut to three. The
  // backslash would then split the name into a directory and a file, so the answer has to be
  // refused as a whole.
  KeyedStation k("a\\b{Enter}");
  saveConfig(k.st);
  EXPECT_FALSE(k.st.config.lastSaveOk);
  EXPECT_FALSE(std::filesystem::exists(k.dir / "CFIG68c.A"));
}

TEST(ConfigFile, SaveThatCannotBeWrittenSaysWhyAndKeepsTheOldFile) {
  struct Case {
    int error;
    const char* says;
  } cases[] = {
      {ENOSPC, "CONFIG NOT SAVED: writing \\CFIG68c.TRN failed (No space left on device)"},
      {EROFS, "CONFIG NOT SAVED: station directory cannot be written (Read-only file system)"},
  };
  for (const Case& c : cases) {
    KeyedStation k("{Enter}");
    k.writeFile("CFIG68c.TRN", "the old configuration\r\n");
    // The old file is put in place before writing is made to fail, so there is something for the
    // failed save to leave alone.
    k.platform.failFileWrites(c.error);
    saveConfig(k.st);
    EXPECT_FALSE(k.st.config.lastSaveOk);
    EXPECT_EQ(rtrim(k.row(k.rows() - 1)), c.says);
    // The notice for a bad file name, looked for in twenty columns of the top row, must stay away:
    // the name was fine and only the writing failed.
    EXPECT_EQ(mid(k.row(1), 52, 20).find("BadName"), std::string::npos) << k.row(1);
    EXPECT_EQ(readHostFile(k.dir / "CFIG68c.TRN"), "the old configuration\r\n");
  }
}

TEST(FirstTimeQuestions, PortConflictAndRefusedTimeZone) {
  // Call, TNC port 2, baud, band, KAM, clock, zone 12 (asked again, and the default kept), auxiliary
  // port 4: a conflict.
  KeyedStation k("w1abc{Enter}2{Enter}{Enter}{Enter}k{Enter}{Enter}12{Enter}{Enter}4{Enter}{Enter}");
  double start = k.st.platform.timer();
  // TNC on COM2 and auxiliary on COM4 count as a conflict, which ends the questions: no device is
  // asked for, and the one Enter left in the script serves the save further down.
  firstTimeQuestions(k.st, "7.b");
  EXPECT_EQ(k.st.identity.ownCallsign, "W1ABC    ");
  EXPECT_EQ(k.st.ports.tncPortName, "COM2:");
  EXPECT_EQ(k.st.ports.tncBaud, "9600");
  EXPECT_TRUE(k.st.ports.tncIsKam);
  EXPECT_FLOAT_EQ(k.st.identity.timeZone, -5);
  // The conflict drops the device but keeps the port name, which must also survive the save and
  // load below.
  EXPECT_EQ(k.st.ports.auxPortName, "COM4:");
  EXPECT_FALSE(k.st.ports.gpsOnAux || k.st.ports.wxOnAux || k.st.ports.dfOnAux || k.st.ports.mouseOnAux);
  EXPECT_EQ(rtrim(k.row(k.rows() - 1)), "WARNING!  COM3/4 MUST use the same interrupts as 1/2 for this to work!!!!!!");
  EXPECT_NE(k.row(k.rows() - 2).find("*** COMM PORT CONFLICT.  GPS/LORAN/WX/DF IGNORED!"), std::string::npos);
  EXPECT_EQ(k.platform.tonesPlayed().size(), 2u);
  // The warning holds the station for at least four seconds, measured on the platform's own timer.
  EXPECT_GE(k.st.platform.timer() - start, 4.0);
  EXPECT_EQ(field(k.st.lists.positionList[0], positionField::lookupKey), "W1ABC     ");
  const std::string& own = k.st.lists.positionList[0];
  EXPECT_EQ(field(own, positionField::position), "0000.00N/00000.00W");
  EXPECT_EQ(flag(own, positionField::symbol), '/');
  EXPECT_EQ(field(own, positionField::courseSpeed), "NewUser");
  EXPECT_EQ(rtrim(field(k.st.lists.latestList[0], latestField::beaconText)), "TARN 7.b on line.");
  EXPECT_EQ(k.st.transmit.queryRepeats, 2);
  EXPECT_TRUE(k.st.settings.ownPositionUnset);

  saveConfig(k.st);  // the last {Enter} keeps the extension TRN
  KeyedStation b("");
  b.writeFile("CFIG68c.TRN", readHostFile(k.dir / "CFIG68c.TRN"));
  ASSERT_TRUE(loadConfig(b.st));
  EXPECT_EQ(configLines(b.st), configLines(k.st));
  EXPECT_EQ(b.st.ports.auxPortName, "COM4:");
  EXPECT_FLOAT_EQ(b.st.identity.timeZone, -5);
}

TEST(FirstTimeQuestions, GpsStationSavesAndLoadsBack) {
  // Call, TNC 1, 1200 baud, HF, TAPR, zulu, zone -11, GPS on COM2 at 4800, periods 10 and 60, then
  // the extension question of the save.
  std::string keys = "n0gps-9{Enter}1{Enter}1200{Enter}hf{Enter}{Enter}z{Enter}-11{Enter}2{Enter}g{Enter}{Enter}";
  keys += "10{Enter}60{Enter}{Enter}";
  KeyedStation k(keys);
  firstTimeQuestions(k.st, "7.b");
  EXPECT_EQ(k.st.ports.tncBaud, "1200");
  EXPECT_TRUE(k.st.identity.hfBand);
  // The script gives no path; choosing HF is enough to set it to NONE.
  EXPECT_EQ(k.st.transmit.unprotoPath, "NONE");
  EXPECT_TRUE(k.st.identity.clockIsUtc);
  EXPECT_FLOAT_EQ(k.st.identity.timeZone, -11);
  EXPECT_TRUE(k.st.ports.gpsOnAux);
  EXPECT_EQ(k.st.ports.auxBaud, "4800");
  EXPECT_FLOAT_EQ(k.st.ports.auxPollInterval, 10);
  EXPECT_FLOAT_EQ(k.st.transmit.gpsPositPeriod, 60);
  EXPECT_FLOAT_EQ(k.st.transmit.positInterval, 30);
  // COM1 and COM2 do not conflict, so unlike the test above no warning tones sound.
  EXPECT_TRUE(k.platform.tonesPlayed().empty());
  saveConfig(k.st);
  ASSERT_TRUE(k.st.config.lastSaveOk);

  KeyedStation b("");
  b.writeFile("CFIG68c.TRN", readHostFile(k.dir / "CFIG68c.TRN"));
  ASSERT_TRUE(loadConfig(b.st));
  EXPECT_EQ(configLines(b.st), configLines(k.st));
  EXPECT_EQ(b.st.identity.ownCallsign, "N0GPS-9  ");
}

// An answer that makes no sense is asked again with a hint under the question, never turned into
// some other value: "abc" as a time zone would otherwise be 0 and shift every UTC time stamp.
TEST(FirstTimeQuestions, SenselessAnswersAreAskedAgain) {
  const std::string portHint = "Type 1, 2, 3 or 4 for COM1: to COM4:, or N for none.";
  struct Case {
    std::string keys;  // after the call sign; {hint} marks where the screen is read
    std::string hint;
    std::string settings;  // TNC port, TNC baud, time zone, auxiliary poll interval
  } cases[] = {
      {"7{Enter}{hint}2{Enter}", portHint, "COM2: 9600 -5 30"},
      {"2{Enter}fast{Enter}{hint}4800{Enter}", "Type a speed such as 1200, 4800 or 9600 (300 to 115200).",
       "COM2: 4800 -5 30"},
      {"2{Enter}{Enter}{Enter}{Enter}{Enter}abc{Enter}-12{Enter}{hint}5.5{Enter}",
       "Type the hours from UTC, more than -12 and less than 12: -5 for EST, 1 for CET.", "COM2: 9600 5.5 30"},
      {"2{Enter}{Enter}{Enter}{Enter}{Enter}{Enter}com1{Enter}{hint}1{Enter}g{Enter}{Enter}soon{Enter}10{Enter}",
       portHint, "COM2: 9600 -5 10"},
  };
  // In the third case "abc" and then -12 are both refused, since -12 itself lies outside the
  // limits. The screen is read after the second refusal, and 5.5 is then taken.
  for (const Case& c : cases) {
    std::filesystem::path screen = TestStation::makeStationDir() / "hint.txt";
    std::string keys = c.keys;
    // The path is known only at run time, hence the placeholder. Each case must contain it: if
    // find came back empty-handed, replace would throw.
    keys.replace(keys.find("{hint}"), 6, "{text " + screen.string() + "}");
    // Every question the case does not answer takes its offered answer.
    KeyedStation k("w1abc{Enter}" + keys + "{Enter}{Enter}{Enter}{Enter}{Enter}{Enter}");
    firstTimeQuestions(k.st, "7.b");
    std::istringstream rows(readHostFile(screen));
    std::string row;
    // The loop ends with the last row but one in row, which is where the hint stands.
    for (int r = 1; r <= k.rows() - 1; ++r) std::getline(rows, row);
    EXPECT_EQ(rtrim(row), c.hint) << c.keys;
    std::ostringstream settings;
    // Stream output drops trailing zeros, so the zones print as -5 and 5.5, as the cases spell
    // them.
    settings << k.st.ports.tncPortName << " " << k.st.ports.tncBaud << " " << k.st.identity.timeZone << " "
             << k.st.ports.auxPollInterval;
    EXPECT_EQ(settings.str(), c.settings) << c.keys;
    EXPECT_EQ(rtrim(k.row(k.rows() - 1)), "") << "the hint is cleared once an answer is taken: " << c.keys;
    // The directory was made for the screen file alone, so it is removed whole.
    std::filesystem::remove_all(screen.parent_path());
  }
}

// SETUP Other Zone asks the same question: letters are asked again, not taken as zone 0.
TEST(FirstTimeQuestions, SetupZoneIsAskedTheSameWay) {
  KeyedStation k("OZabc{Enter}3{Enter}");
  // The starting zone differs from both 0 and 3, so neither letters taken as zero nor an ignored
  // answer could pass.
  k.st.identity.timeZone = -5;
  setupMenu(k.st);
  EXPECT_FLOAT_EQ(k.st.identity.timeZone, 3);
}

// Two letters are too short for a call sign and give NOCALL. Answering "none" for the TNC switches
// off transmitting along with the port.
TEST(FirstTimeQuestions, ShortCallAndNoTnc) {
  KeyedStation k("ab{Enter}none{Enter}{Enter}{Enter}{Enter}");
  firstTimeQuestions(k.st, "7.b");
  EXPECT_EQ(k.st.identity.ownCallsign, "NOCALL   ");
  EXPECT_FALSE(k.st.ports.tncPortEnabled);
  EXPECT_EQ(k.st.ports.tncPortName, "NONE");
  EXPECT_FALSE(k.st.settings.transmitEnabled);
  EXPECT_EQ(k.st.ports.auxPortName, "NONE");
}
