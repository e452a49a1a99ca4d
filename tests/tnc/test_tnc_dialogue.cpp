// The TNC dialogue: setting the TNC up, the terminal that hands it to the operator, and the quit's
// restore. What the TNC receives is read from the TNC log (every byte written to the port) and
// from the simulator behind the "sim" port.

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "core/text.h"
#include "decode/decoder.h"
#include "platform/serial_ports.h"
#include "port_station.h"
#include "tnc/ports.h"
#include "tnc/tnc_dialogue.h"
#include "tncsim/sim_port.h"

namespace {

// Columns count from 1: the time stamp fills 18 to 25, the position 26 to 43, the symbol is column
// 44, and "WIDE/000wide" starts at column 45, the part initTnc may replace with dots.
const std::string kOwnRecord = padTo("W1OWN     201430 @201430/3900.00N/07700.00W#WIDE/000wide home", 80);

// A station with the simulator on COM1 (opened, not yet initialised) and the TNC log kept.
struct DialogueStation {
  // The order of these members matters: logDir must exist before logFile and before t, whose
  // constructor takes the log's path, and st is a reference into t.
  std::filesystem::path logDir = TestStation::makeStationDir();
  std::filesystem::path logFile = logDir / "tnc.log";
  PortStation t;
  Station& st = t.st;

  explicit DialogueStation(const std::string& keys = "")
      : t({"sim", "none", "none", "none"}, (logDir / "tnc.log").string(), keys) {
    st.lists.positionList[0] = kOwnRecord;
    std::string error;
    // Opening the port directly, not through openPorts, keeps the TNC set-up from running, so the
    // log is still empty when a test calls the function it checks.
    st.ports.tnc = t.platform.openComPort(1, 1200, true, error);
  }
  ~DialogueStation() {
    // The error_code overload reports a failed removal through its argument, so no filesystem
    // error is thrown out of the destructor.
    std::error_code ignored;
    std::filesystem::remove_all(logDir, ignored);
  }

  // Everything written to the TNC so far.
  std::string sent() const {
    // Binary mode keeps control-C and the bare carriage returns as they were written. The file is
    // read afresh on each call, so a test can look at any stage.
    std::ifstream in(logFile, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
  }
  TncSimulator& sim() { return *simulatorOf(st.ports.tnc.get()); }
  std::string screen() const { return t.screen(); }
  int rows() const { return st.screen.textRows; }
};

// The lines end in CR LF here but are expected at the TNC with CR alone, and the asterisk line is
// dropped: this file becomes "ECHO OFF\rMON ON\r".
const std::string kInitTapr = "* a comment the TNC must never see\r\nECHO OFF\r\nMON ON\r\n";
const std::string kInitAea = "* AEA set-up\r\nMONITOR 4\r\n";

TEST(InitTnc, SendsTheSetUpForEachKindOfTncAndBand) {
  struct Case {
    const char* name;
    bool aea, kam, hf, ignore;
    std::string alias;
    std::string expected;  // after the three control-C
    std::string aliasAfter;
    bool onHfPort;
  };
  const std::string tapr = "ECHO OFF\rMON ON\r";
  const std::string aea = "MONITOR 4\r";
  // The HF cases add MAX, AX25 and TXD. An AEA also gets HBAUD and VHF, a KAM its port switch, |a
  // or ~a. On HF the alias RELAY turns into ECHO/RELAY on the KAM and ECHO on the AEA, while
  // ECHO/WIDE is kept. Only the KAM's ~a moves the simulator to its HF port.
  const Case cases[] = {
      {"TAPR VHF", false, false, false, false, "RELAY", tapr + "UN TARN VIA RELAY\rMYCALL W1OWN\rMYA RELAY\rconv\r",
       "RELAY", false},
      {"AEA VHF", true, false, false, false, "WIDE",
       aea + "UN TARN VIA RELAY\rMYCALL W1OWN\rHBAUD 1200\rVHF on\rMYA WIDE\rconv\r", "WIDE", false},
      {"KAM VHF", false, true, false, false, "RELAY", tapr + "UN TARN VIA RELAY\rMYCALL W1OWN\r|a\rMYA RELAY\rconv\r",
       "RELAY", false},
      {"KAM HF", false, true, true, false, "RELAY",
       tapr + "UN TARN VIA RELAY\rMYCALL W1OWN\r~a\rMAX 1\rAX25 off\rTXD 50\rMYA ECHO/RELAY\rconv\r", "ECHO/RELAY",
       true},
      {"AEA HF", true, false, true, false, "RELAY",
       aea + "UN TARN VIA RELAY\rMYCALL W1OWN\rHBAUD 300\rVHF off\rMAX 1\rAX25 off\rTXD 50\rMYA ECHO\rconv\r", "ECHO",
       false},
      {"TAPR HF keeps ECHO/WIDE", false, false, true, false, "ECHO/WIDE",
       tapr + "UN TARN VIA RELAY\rMYCALL W1OWN\rMAX 1\rAX25 off\rTXD 50\rMYA ECHO/WIDE\rconv\r", "ECHO/WIDE", false},
      {"ignore mode", false, false, false, true, "RELAY", tapr + "UN SPCL VIA RELAY\rMYCALL W1OWN\rMYA RELAY\rconv\r",
       "RELAY", false},
  };
  for (const Case& c : cases) {
    // Each case needs a fresh station, because the log accumulates and initTnc may rewrite the
    // alias.
    DialogueStation d;
    // The temporary stream is destroyed at the end of the statement, so the file is flushed and
    // closed before initTnc reads it.
    std::ofstream(d.t.dir / "SYSTEM" / "initTAPR.tnc", std::ios::binary) << kInitTapr;
    std::ofstream(d.t.dir / "SYSTEM" / "initAEA.tnc", std::ios::binary) << kInitAea;
    d.st.ports.tncIsAea = c.aea;
    d.st.ports.tncIsKam = c.kam;
    d.st.identity.hfBand = c.hf;
    d.st.settings.ignoreMode = c.ignore;
    d.st.settings.myAlias = c.alias;
    initTnc(d.st);
    EXPECT_EQ(d.sent(), "\x03\x03\x03" + c.expected) << c.name;
    EXPECT_EQ(d.st.settings.myAlias, c.aliasAfter) << c.name;
    // The log proves what was written; these checks on the simulator prove that the commands were
    // also understood and that the closing conv took it out of command mode.
    EXPECT_EQ(d.sim().mycall(), "W1OWN") << c.name;
    EXPECT_EQ(d.sim().unproto(), c.ignore ? "SPCL VIA RELAY" : "TARN VIA RELAY") << c.name;
    EXPECT_EQ(d.sim().setting("MYALIAS"), c.aliasAfter) << c.name;
    EXPECT_FALSE(d.sim().commandMode()) << c.name;
    EXPECT_EQ(d.sim().hfPort(), c.onHfPort) << c.name;
    EXPECT_EQ(mid(d.t.row(1), 60, 20), std::string(20, ' ')) << c.name << ": the set-up notice is cleared";
  }
}

// With the alias RELAY the letters of "WIDE/000wide" become dots while "/000" stays; with the
// alias WIDE the record is unchanged. Columns 1 to 44 must survive either way.
TEST(InitTnc, OwnRecordStopsClaimingWideUnlessThisStationIsWide) {
  struct Case {
    std::string alias;
    std::string columns45to56;
  };
  const Case cases[] = {{"RELAY", "..../000.... "}, {"WIDE", "WIDE/000wide "}};
  for (const Case& c : cases) {
    DialogueStation d;
    d.st.settings.myAlias = c.alias;
    initTnc(d.st);
    // Thirteen characters are compared: the twelve that may change and the blank after them, which
    // shows that the replacement stops in time.
    EXPECT_EQ(mid(d.st.lists.positionList[0], 45, 13), c.columns45to56) << c.alias;
    EXPECT_EQ(left(d.st.lists.positionList[0], 44), left(kOwnRecord, 44)) << c.alias;
  }
}

// The fixture writes no init file, so the set-up must carry on with the commands it builds itself
// and still end in converse mode.
TEST(InitTnc, MissingInitFileIsReportedAndTheRestIsStillSent) {
  DialogueStation d;
  initTnc(d.st);
  EXPECT_EQ(d.sent(), "\x03\x03\x03UN TARN VIA RELAY\rMYCALL W1OWN\rMYA RELAY\rconv\r");
  EXPECT_EQ(mid(d.t.row(1), 52, 28), "SYSTEM\\initTAPR.tnc-NotFound");
  EXPECT_EQ(d.st.errors.errorCode, 53);
  // This must be an ASSERT, since the next line indexes the list of tones.
  ASSERT_GE(d.t.platform.tonesPlayed().size(), 2u);
  EXPECT_EQ(d.t.platform.tonesPlayed()[0].frequency, 800);
  EXPECT_EQ(d.sim().mycall(), "W1OWN");
}

TEST(InitTnc, OpenPortsSetsTheTncUpWhenItsPortOpens) {
  // A plain PortStation is used because DialogueStation has already opened its port; here
  // openPorts has to do the opening and then run the set-up.
  PortStation opened({"sim", "none", "none", "none"});
  opened.st.lists.positionList[0] = kOwnRecord;
  openPorts(opened.st);
  ASSERT_TRUE(opened.st.ports.tnc);
  EXPECT_EQ(simulatorOf(opened.st.ports.tnc.get())->mycall(), "W1OWN");

  // A device that cannot be opened leaves its report in row 1, the row where initTnc puts its own
  // notice, so an intact report shows that the set-up did not write over it.
  PortStation unopened({"/nonexistent/ttyUSB0", "none", "none", "none"});
  openPorts(unopened.st);
  EXPECT_EQ(rtrim(mid(unopened.row(1), 18, 63)), " COM1: not opened: no such device")
      << "the report is not overwritten";
}

// The control-C stands in a literal of its own because a hex escape takes in every hex digit that
// follows: "\x03E" would be the single character 0x3E. The same split is needed before the F of
// FLOW and the B of "B E" below.
const std::string kCleanUp =
    "\x03"
    "Echo OFF\rFLOW off\rMCON off\rD\rCONV\r";
const std::string kTerminalMode =
    "\x03"
    "FLOW on\rBK off\rEcho ON\r";

// The text shadow written by a {text FILE} step, as rows.
std::vector<std::string> shotRows(const std::filesystem::path& file) {
  // Row n of the screen ends up at index n - 1, and trailing blanks are cut, so an empty row
  // compares equal to "".
  std::ifstream in(file);
  std::vector<std::string> rows;
  for (std::string row; std::getline(in, row);) rows.push_back(rtrim(row));
  return rows;
}

TEST(TncTerminal, KeysReachTheTncAndItsAnswersAreShown) {
  // A second station is needed because the key script must name the shadow file before d, and so
  // d's own directory, exists.
  DialogueStation shots;  // only its directory, for the text shadow
  std::filesystem::path during = shots.logDir / "during.txt";
  DialogueStation d("MYCALL{Enter}{wait 1}{text " + during.string() + "}{Esc}");
  tncTerminal(d.st, "T", "Entering CMD: mode...");
  // The log shows the whole course: terminal mode on entry, the typed line with its carriage
  // return, and the clean-up that Esc sets off.
  EXPECT_EQ(d.sent(), kTerminalMode + "MYCALL\r" + kCleanUp);
  std::vector<std::string> rows = shotRows(during);
  ASSERT_GE(rows.size(), 5u);
  EXPECT_EQ(rows[2], "MYCALL") << "the TNC's echo of what was typed";
  EXPECT_EQ(rows[3], "MYCALL NOCALL") << "and its answer";
  EXPECT_FALSE(d.sim().commandMode()) << "left in converse mode";
  EXPECT_EQ(d.sim().setting("ECHO"), "OFF");
  EXPECT_EQ(mid(d.t.row(d.rows() - 2), 2, 57), "TARN HAS RESUMED PROCESSING... Enter next TARN command...");
  // The bottom row, which holds the "monitoring is disabled" notice during the terminal, must be
  // blank again afterwards.
  EXPECT_EQ(d.t.row(d.rows()), std::string(80, ' '));
}

TEST(TncTerminal, BannerStaysAndATypedBackspaceErasesOnTheScreen) {
  DialogueStation shots;  // only its directory, for the two text shadows
  std::filesystem::path before = shots.logDir / "before.txt", after = shots.logDir / "after.txt";
  // The first shadow is taken before a key is typed, the second after a wait that gives the TNC's
  // echo time to arrive.
  DialogueStation k("{text " + before.string() + "}AB{BS}{wait 1}{text " + after.string() + "}{Esc}");
  tncTerminal(k.st, "T", "Entering CMD: mode...");
  std::vector<std::string> first = shotRows(before), last = shotRows(after);
  ASSERT_EQ(first.size(), 25u);
  ASSERT_EQ(last.size(), 25u);
  EXPECT_EQ(first[0], "Entering CMD: mode...");
  EXPECT_EQ(first[24], "****** TARN monitoring is disabled.      To return to TARN, hit ESCAPE  ******");
  EXPECT_EQ(last[0], "Entering CMD: mode...");
  EXPECT_EQ(last[2], "A") << "the TNC echoed A and B, the backspace erased B";
  // The backspace also goes to the TNC as a byte, so its input line is corrected along with the
  // screen.
  EXPECT_NE(k.sent().find("AB\b"), std::string::npos);
}

// With no keys scripted, the terminal must end by itself: after more than 240 but less than 242
// seconds on VHF, and 360 to 362 on HF. It then sends the same clean-up as Esc.
TEST(TncTerminal, EndsWithoutAKeyAfterTheInactivityLimit) {
  struct Case {
    bool hf;
    double limit;
  };
  for (const Case& c : {Case{false, 240}, Case{true, 360}}) {
    DialogueStation d;
    d.st.identity.hfBand = c.hf;
    double start = d.t.platform.elapsed();
    tncTerminal(d.st, "T", "Entering CMD: mode...");
    double took = d.t.platform.elapsed() - start;
    EXPECT_GT(took, c.limit) << c.hf;
    EXPECT_LT(took, c.limit + 2) << c.hf;
    EXPECT_EQ(d.sent(), kTerminalMode + kCleanUp) << c.hf;
  }
}

// Unlike Esc, Alt-X sends no clean-up, so the simulator is still in command mode on return.
TEST(TncTerminal, AltXLeavesTheTncAsTheOperatorSetIt) {
  DialogueStation d("{Alt-X}");
  tncTerminal(d.st, "T", "Entering CMD: mode...");
  EXPECT_EQ(d.sent(), kTerminalMode);
  EXPECT_TRUE(d.sim().commandMode());
}

TEST(TncTerminal, SharedPortGpsLineIsGivenBackToTheTnc) {
  DialogueStation d("{Esc}");
  // The value is set before the terminal starts, so finding 3 again afterwards shows that it was
  // kept or put back.
  d.st.ports.tnc->setModemControl(3);
  tncTerminal(d.st, "G", "Entering HSP: mode...");
  EXPECT_EQ(d.st.ports.tnc->modemControl(), 3);
  EXPECT_EQ(d.sent(), kTerminalMode + kCleanUp);
}

TEST(TncTerminal, AConnectHeardByTheDecoderHandsTheTncToTheOperator) {
  DialogueStation d("{Esc}");
  // The decoder opens the terminal itself within this call, so the scripted Esc is what lets
  // DoRcvPkt return. On this path a "K" is sent after the terminal-mode commands.
  DoRcvPkt(d.st, "*** CONNECTED to K1ABC");
  EXPECT_EQ(d.sent(), kTerminalMode + "K\r" + kCleanUp);
  const auto& tones = d.t.platform.tonesPlayed();
  ASSERT_EQ(tones.size(), 9u);
  const double pattern[] = {200, 700, 1500};
  // Nine tones are the three-tone pattern played three times; for example tone 4 is checked
  // against pattern[1], 700.
  for (size_t i = 0; i < tones.size(); ++i) EXPECT_EQ(tones[i].frequency, pattern[i % 3]) << i;
}

TEST(TncTerminal, NothingHappensWhenTheTncPortIsDisabled) {
  DialogueStation d("{Esc}");
  d.st.ports.tncPortEnabled = false;
  tncTerminal(d.st, "T", "Entering CMD: mode...");
  EXPECT_EQ(d.sent(), "");
  // The trace text is set although nothing is sent, so the function was entered and left because
  // of the disabled port.
  EXPECT_EQ(d.st.errors.traceText, "TNCcomms");
}

TEST(RestoreTncAndQuit, AnyKeyButQGoesBackToTheStation) {
  // A bare Enter counts as a refusal too. Nothing may be written to the TNC before the operator
  // has confirmed with Q.
  for (const char* keys : {"{Enter}", "x"}) {
    DialogueStation d(keys);
    restoreTncAndQuit(d.st);
    EXPECT_EQ(d.sent(), "") << keys;
    EXPECT_EQ(mid(d.t.row(d.rows() - 2), 2, 57), "TARN HAS RESUMED PROCESSING... Enter next TARN command...");
  }
}

TEST(RestoreTncAndQuit, QRestoresTheTncAndEndsTheProgram) {
  struct Case {
    const char* name;
    std::string keys;
    bool kam, aea;
    std::string path;
    bool restoreFile;
    std::string expected;
  };
  const std::string lines = "ECHO ON\rFLOW ON\r";
  // Digits after the Q become the beacon interval; without them a KAM gets 20 and a TAPR 120. The
  // lower-case q works too. An AEA ends with ALFD instead of AUTOLF, and the path through GATE
  // adds an UN command. A missing restore file drops just its own lines.
  const Case cases[] = {
      {"TAPR default", "Q{Enter}", false, false, "RELAY", true,
       "\x03"
       "B E 120\r" +
           lines + "AUTOLF ON\r\n"},
      {"KAM default", "Q{Enter}", true, false, "RELAY", true,
       "\x03"
       "B E 20\r" +
           lines + "AUTOLF ON\r\n"},
      {"silenced", "q0{Enter}", false, false, "RELAY", true,
       "\x03"
       "B E 0\r" +
           lines + "AUTOLF ON\r\n"},
      {"AEA typed", "Q30{Enter}", false, true, "RELAY", true,
       "\x03"
       "B E 30\r" +
           lines + "ALFD ON\r\n"},
      {"via a gateway", "Q{Enter}", false, false, "WIDE,GATE", true,
       "\x03"
       "B E 120\rUN TARN VIA RELAY\r" +
           lines + "AUTOLF ON\r\n"},
      {"no answer for 20 s", "Q", false, false, "RELAY", true,
       "\x03"
       "B E 120\r" +
           lines + "AUTOLF ON\r\n"},
      {"no restore file", "Q{Enter}", false, false, "RELAY", false,
       "\x03"
       "B E 120\rAUTOLF ON\r\n"},
  };
  for (const Case& c : cases) {
    DialogueStation d(c.keys);
    if (c.restoreFile) d.t.platform.writeLines("SYSTEM\\RESTORE.TNC", {"ECHO ON", "FLOW ON"});
    d.st.ports.tncIsKam = c.kam;
    d.st.ports.tncIsAea = c.aea;
    d.st.transmit.unprotoPath = c.path;
    bool ended = false;
    // The program's end arrives as an exception, so the test can go on to check the log and the
    // screen. The flag catches a plain return, which would skip the checks in the handler.
    try {
      restoreTncAndQuit(d.st);
    } catch (const EndProgram& end) {
      ended = true;
      EXPECT_EQ(end.status, 0) << c.name;
      EXPECT_TRUE(end.tncRestored) << c.name;
    }
    EXPECT_TRUE(ended) << c.name;
    EXPECT_EQ(d.sent(), c.expected) << c.name;
    int rows = d.rows();
    EXPECT_EQ(rtrim(d.t.row(12)), "  TARN has enabled your TNC BEACON (with your position) every 20 mins (B E 120)")
        << c.name;
    EXPECT_EQ(left(d.t.row(rows - 8), 41), " TARN  has modified these TNC parameters:") << c.name;
    // The message must appear exactly when the restore file is absent, so both directions are
    // compared.
    bool reported = rtrim(d.t.row(rows - 4)) == " File SYSTEM\\RESTORE.TNC not found!...";
    EXPECT_EQ(reported, !c.restoreFile) << c.name << "\n" << d.screen();
  }
}

// No keys are scripted, so the default interval of 120 is used, and quitStation must return
// normally: an exception leaving it would fail the test.
TEST(QuitStation, RestoresTheTncWithoutWaitingOnAnEndingProgram) {
  DialogueStation d;
  d.t.platform.writeLines("SYSTEM\\RESTORE.TNC", {"ECHO ON", "FLOW ON"});
  d.t.platform.requestQuit();  // the window was closed
  quitStation(d.st);
  EXPECT_EQ(d.sent(),
            "\x03"
            "B E 120\rECHO ON\rFLOW ON\rAUTOLF ON\r\n");
  EXPECT_EQ(d.sim().setting("BEACON"), "E 120");
  std::vector<std::string> backup;
  EXPECT_TRUE(d.t.platform.readLines("BAKS\\BACKUP.BK", backup));  // the tables are kept too
  EXPECT_FALSE(backup.empty());
}

}  // namespace
