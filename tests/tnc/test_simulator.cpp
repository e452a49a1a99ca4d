// The TNC simulator: its command dialogue, its transmitter and its capture replay, on a clock the
// test moves by hand.

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "tncsim/tnc_simulator.h"

namespace {

struct SimFixture {
  double now = 1000;
  TncSimulator tnc{[this] { return now; }, "W3DEM"};

  std::string readAll() { return tnc.read(tnc.waiting()); }
  // Sends a command and returns what the TNC printed for it.
  std::string say(const std::string& bytes) {
    readAll();
    tnc.write(bytes);
    return readAll();
  }
};

TEST(TncSimulator, CommandDialogue) {
  SimFixture f;
  EXPECT_FALSE(f.tnc.commandMode());
  EXPECT_EQ(f.say("\x03"), "cmd:");
  EXPECT_TRUE(f.tnc.commandMode());
  EXPECT_EQ(f.say("\x03\x03"), "\r\ncmd:\r\ncmd:");

  struct Case {
    std::string sent;
    std::string answer;
  };
  const Case cases[] = {
      {"UN \r", "UNPROTO TARN VIA RELAY\r\ncmd:"},
      {"UN TARN VIA RELAY,WIDE\r", "UNPROTO was TARN VIA RELAY\r\ncmd:"},
      {"UNPROTO\r", "UNPROTO TARN VIA RELAY,WIDE\r\ncmd:"},
      {"UNPROTO TARN\r", "UNPROTO was TARN VIA RELAY,WIDE\r\ncmd:"},
      {"un spcl v relay\r", "UNPROTO was TARN\r\ncmd:"},
      {"UNPROTO TARN VIA RELAY\r", "UNPROTO was SPCL VIA RELAY\r\ncmd:"},
      {"MYCALL K3ABC-9\r", "MYCALL was W3DEM\r\ncmd:"},
      {"my\r", "MYCALL K3ABC-9\r\ncmd:"},
      {"MYA ECHO/RELAY\r", "MYALIAS was \r\ncmd:"},
      {"Echo OFF\r", "ECHO was OFF\r\ncmd:"},
      {"FLOW off\r", "FLOW was ON\r\ncmd:"},
      {"MCON off\r", "MCON was OFF\r\ncmd:"},
      {"BK off\r", "BKONDEL was ON\r\ncmd:"},
      {"ALFD ON\r", "ALFDISP was OFF\r\ncmd:"},
      {"AUTOLF ON\r", "AUTOLF was ON\r\ncmd:"},
      {"HBAUD 300\r", "HBAUD was 1200\r\ncmd:"},
      {"VHF off\r", "VHF was ON\r\ncmd:"},
      {"MAX 1\r", "MAXFRAME was 4\r\ncmd:"},
      {"AX25 off\r", "AX25L2V2 was ON\r\ncmd:"},
      {"TXD 50\r", "TXDELAY was 30\r\ncmd:"},
      {"BT /121530/3859.12N/07701.23W>\r", "BTEXT was \r\ncmd:"},
      {"B E 120\r", "BEACON was EVERY 0\r\ncmd:"},
      {"D\r", "cmd:"},
      {"\r", "\r\ncmd:"},
      {"FROBNICATE 3\r", "?EH\r\ncmd:"},
      {"UNPROTO TARN RELAY\r", "?bad\r\ncmd:"},
  };
  for (const Case& c : cases) EXPECT_EQ(f.say(c.sent), c.answer) << c.sent;
  EXPECT_EQ(f.tnc.mycall(), "K3ABC-9");
  EXPECT_EQ(f.tnc.setting("MYALIAS"), "ECHO/RELAY");
  EXPECT_EQ(f.tnc.setting("TXDELAY"), "50");
  EXPECT_EQ(f.tnc.setting("BEACON"), "E 120");

  EXPECT_EQ(f.say("conv\r"), "");
  EXPECT_FALSE(f.tnc.commandMode());
  for (const char* back : {"CONV\r", "K\r"}) {
    f.say("\x03");
    EXPECT_EQ(f.say(back), "");
    EXPECT_FALSE(f.tnc.commandMode()) << back;
  }
}

TEST(TncSimulator, EchoSettingEchoesWhatIsTyped) {
  SimFixture f;
  f.say("\x03");
  EXPECT_EQ(f.say("ECHO ON\r"), "ECHO was OFF\r\ncmd:");  // echoes from the next byte on
  EXPECT_EQ(f.say("UN \r"), "UN \r\nUNPROTO TARN VIA RELAY\r\ncmd:");
}

TEST(TncSimulator, PortSwitchesAtLineStartOnly) {
  SimFixture f;
  f.say("\x03~a\r");
  EXPECT_TRUE(f.tnc.hfPort());
  f.say("|a\r");
  EXPECT_FALSE(f.tnc.hfPort());
  f.say("conv\r");
  f.tnc.write("~a>Hello|a\r|a");
  EXPECT_FALSE(f.tnc.hfPort());
  ASSERT_EQ(f.tnc.framesSent().size(), 1u);
  EXPECT_EQ(f.tnc.framesSent()[0], ">Hello|a");
}

TEST(TncSimulator, ConverseLinesAreFramesHeardBackThroughTheDigipeater) {
  SimFixture f;
  f.tnc.write("@201432/3859.12N/07701.23W>000/000/Home\r");
  ASSERT_EQ(f.tnc.framesSent().size(), 1u);
  EXPECT_EQ(f.tnc.framesSent()[0], "@201432/3859.12N/07701.23W>000/000/Home");
  f.now += 1.9;
  EXPECT_EQ(f.tnc.waiting(), 0);
  f.now += 0.2;
  EXPECT_EQ(f.readAll(), "W3DEM>TARN,RELAY*:@201432/3859.12N/07701.23W>000/000/Home\r\n");

  // Two digipeaters: only the first has repeated it when it is heard again.
  f.say("\x03UN TARN VIA RELAY,WIDE\rconv\r");
  f.tnc.write("Hi\r");
  f.now += 2.1;
  EXPECT_EQ(f.readAll(), "W3DEM>TARN,RELAY*,WIDE:Hi\r\n");

  // No digipeater (or "NONE"): nothing comes back.
  for (const char* path : {"UNPROTO TARN\r", "UN TARN VIA NONE\r"}) {
    f.say(std::string("\x03") + path + "conv\r");
    f.tnc.write("Quiet\r");
    f.now += 5;
    EXPECT_EQ(f.readAll(), "") << path;
  }
  EXPECT_EQ(f.tnc.framesSent().size(), 4u);
}

TEST(TncSimulator, ControlCDropsAPartLine) {
  SimFixture f;
  f.tnc.write("half a li");
  f.say("\x03");
  f.say("conv\r");
  f.tnc.write("whole\r");
  ASSERT_EQ(f.tnc.framesSent().size(), 1u);
  EXPECT_EQ(f.tnc.framesSent()[0], "whole");
}

TEST(Capture, ParsesLinesWaitsLoopsAndComments) {
  std::vector<CaptureStep> steps;
  std::string error;
  ASSERT_TRUE(
      parseCapture("# a comment\r\nK3ABC>TARN:>Hello\r\n\n#wait 2.5\n#WAIT 10\n#looping is a comment\n"
                   "#loop\n",
                   steps, error))
      << error;
  ASSERT_EQ(steps.size(), 4u);
  EXPECT_EQ(steps[0].kind, CaptureStep::Line);
  EXPECT_EQ(steps[0].text, "K3ABC>TARN:>Hello");
  EXPECT_EQ(steps[1].kind, CaptureStep::Wait);
  EXPECT_DOUBLE_EQ(steps[1].seconds, 2.5);
  EXPECT_DOUBLE_EQ(steps[2].seconds, 10);
  EXPECT_EQ(steps[3].kind, CaptureStep::Loop);

  for (const char* bad : {"#wait\n", "#wait x\n", "#wait -3\n", "#wait 1.2.3\n", "#wait 5 s\n"}) {
    EXPECT_FALSE(parseCapture(std::string("A>TARN:x\n") + bad, steps, error)) << bad;
    EXPECT_NE(error.find("line 2"), std::string::npos) << error;
  }
  EXPECT_FALSE(loadCapture("/nonexistent/CAPTURE.CAP", steps, error));
}

TEST(Capture, ReplayIsPacedByAirTimeAndWaits) {
  SimFixture f;
  std::string line(58, 'x');  // 60 characters with CR LF: 0.4 s at 1200 baud
  std::vector<CaptureStep> steps;
  std::string error;
  ASSERT_TRUE(parseCapture(line + "\n#wait 10\n" + line + "\n", steps, error));
  f.tnc.setCapture(steps);
  EXPECT_DOUBLE_EQ(airTime(58), 0.4);

  f.now += 0.39;
  EXPECT_EQ(f.tnc.waiting(), 0);
  f.now += 0.02;
  EXPECT_EQ(f.readAll(), line + "\r\n");
  f.now += 10.3;  // 10.71 s: the wait is over, the second line still on the air
  EXPECT_EQ(f.tnc.waiting(), 0);
  f.now += 0.1;
  EXPECT_EQ(f.readAll(), line + "\r\n");
  f.now += 100;
  EXPECT_EQ(f.tnc.waiting(), 0);  // no #loop: the replay has ended
}

TEST(Capture, LoopKeepsTrafficComingAndAFullOutputLosesLines) {
  SimFixture f;
  std::vector<CaptureStep> steps;
  std::string error;
  ASSERT_TRUE(parseCapture("A>TARN:one\n#wait 60\n#loop\n", steps, error));
  f.tnc.setCapture(steps);
  f.now += 3 * 60 + 1;
  EXPECT_EQ(f.readAll(), "A>TARN:one\r\nA>TARN:one\r\nA>TARN:one\r\nA>TARN:one\r\n");

  // Nobody reads for a day: the output fills and later lines are lost, not kept without bound.
  f.now += 86400;
  EXPECT_LE(f.tnc.waiting(), static_cast<int>(TncSimulator::kOutputLimit));
  EXPECT_EQ(f.tnc.linesLost(), 0);  // 1440 short lines fit
  ASSERT_TRUE(parseCapture(std::string(200, 'y') + "\n#loop\n", steps, error));
  f.tnc.setCapture(steps);
  f.now += 3600;
  EXPECT_LE(f.tnc.waiting(), static_cast<int>(TncSimulator::kOutputLimit));
  EXPECT_GT(f.tnc.linesLost(), 0);

  // A capture of nothing but #loop takes no time and ends instead of spinning.
  ASSERT_TRUE(parseCapture("#loop\n", steps, error));
  f.tnc.setCapture(steps);
  f.readAll();
  f.now += 10;
  EXPECT_EQ(f.tnc.waiting(), 0);
}

TEST(Capture, EchoesAndCaptureLinesInterleaveByTime) {
  SimFixture f;
  std::vector<CaptureStep> steps;
  std::string error;
  ASSERT_TRUE(parseCapture("#wait 1\nA>TARN:first\n#wait 2\nB>TARN:second\n", steps, error));
  f.tnc.setCapture(steps);
  f.tnc.write("mine\r");  // heard back at +2 s, between the two capture lines
  f.now += 10;
  EXPECT_EQ(f.readAll(), "A>TARN:first\r\nW3DEM>TARN,RELAY*:mine\r\nB>TARN:second\r\n");
}

}  // namespace

namespace {

TEST(TncSimulator, NumberedMessagesAreAcknowledgedByTheirAddressee) {
  SimFixture f;
  f.tnc.write("K3QZB    :Hello from the demo{7\r");
  f.tnc.write("K3QZB    :ack3\r");           // an acknowledgement is not acknowledged
  f.tnc.write("BLN1     :Net tonight{1\r");  // nor a bulletin
  f.tnc.write("K3QZB    :No number\r");
  f.now += 2.5;
  f.readAll();  // the digipeated copies
  f.now += 4;
  EXPECT_EQ(f.readAll(), "K3QZB>TARN,RELAY*:W3DEM    :ack7\r\n");
  f.tnc.setAutoAck(false);
  f.tnc.write("K3QZB    :Again{8\r");
  f.now += 10;
  EXPECT_EQ(f.readAll(), "W3DEM>TARN,RELAY*:K3QZB    :Again{8\r\n");
}

}  // namespace

namespace {

// A capture read from its file as it falls due prints what the same capture held in memory prints,
// pass after pass, however many steps it has; a bad line is still refused before the replay starts.
TEST(Capture, FileIsReplayedAsItFallsDue) {
  std::string text = "# many steps, more than are read ahead at once\r\n";
  for (int i = 0; i < 300; ++i) {
    text += "K" + std::to_string(i) + ">TARN:line " + std::to_string(i) + (i % 2 ? "\r\n" : "\n");
    if (i % 7 == 0) text += "#wait 0.5\n\n";
  }
  text += "#wait 30\n#loop\n";
  std::string path = (std::filesystem::temp_directory_path() / ("tarn-capture-" + std::to_string(getpid()))).string();
  std::ofstream(path, std::ios::binary) << text;

  std::string error;
  std::vector<CaptureStep> steps;
  ASSERT_TRUE(parseCapture(text, steps, error));
  SimFixture held, streamed;
  held.tnc.setCapture(steps);
  std::unique_ptr<CaptureSource> file = openCapture(path, error);
  ASSERT_TRUE(file) << error;
  streamed.tnc.setCapture(std::move(file));
  int passes = 0;
  for (int tick = 0; tick < 40; ++tick) {
    held.now += 7;
    streamed.now += 7;
    std::string printed = held.readAll();
    ASSERT_EQ(streamed.readAll(), printed) << "at " << held.now;
    if (printed.find("K299>TARN:line 299\r\n") != std::string::npos) ++passes;
  }
  EXPECT_GE(passes, 2);

  std::ofstream(path, std::ios::binary) << "A>TARN:x\n#wait soon\n";
  EXPECT_FALSE(openCapture(path, error));
  EXPECT_NE(error.find("line 2"), std::string::npos) << error;
  std::filesystem::remove(path);
  EXPECT_FALSE(openCapture(path, error));
}

// A file read a block at a time gives the lines the whole text gives: lines running on from one
// block into the next, a CR LF split between two blocks, and a last line without an ending.
TEST(Capture, FileReadInBlocksGivesEveryLineWhole) {
  std::string text;
  for (int i = 0; text.size() < 65536 - 200; ++i) {
    text +=
        "K" + std::to_string(i) + ">TARN:" + std::string(static_cast<size_t>(i % 97), 'x') + (i % 2 ? "\r\n" : "\n");
  }
  text += "S>TARN:" + std::string(65535 - text.size() - 7, 's') + "\r\n";  // its CR ends the first block
  ASSERT_EQ(text[65535], '\r');
  for (int i = 0; text.size() < 3 * 65536 + 100; ++i)
    text += "L" + std::to_string(i) + ">TARN:long " + std::string(900, 'y') + "\n";
  text += "#wait 2\nE>TARN:no ending";
  std::string path = (std::filesystem::temp_directory_path() / ("tarn-blocks-" + std::to_string(getpid()))).string();
  std::ofstream(path, std::ios::binary) << text;

  std::vector<CaptureStep> whole, read;
  std::string error;
  ASSERT_TRUE(parseCapture(text, whole, error)) << error;
  ASSERT_TRUE(loadCapture(path, read, error)) << error;
  std::filesystem::remove(path);
  ASSERT_EQ(read.size(), whole.size());
  for (size_t i = 0; i < whole.size(); ++i) {
    ASSERT_EQ(read[i].kind, whole[i].kind) << i;
    ASSERT_EQ(read[i].text, whole[i].text) << i;
    ASSERT_EQ(read[i].seconds, whole[i].seconds) << i;
  }
  EXPECT_EQ(whole.back().text, "E>TARN:no ending");
}

// The check at open looks only at lines that begin with "#", wherever a block of the file ends:
// it refuses what reading the file line by line refuses, and nothing else.
TEST(Capture, CheckAtOpenRefusesWhatReadingLineByLineRefuses) {
  // Text that fills the first block up to `before` characters short of its end, then `tail`.
  auto atBlockEnd = [](size_t before, const std::string& tail) {
    std::string text;
    while (text.size() < 65536 - before - 100) text += "K1ABC>TARN:#wait soon, # in the text\n";
    text += std::string(65536 - before - text.size() - 1, 'x') + "\n";
    return text + tail;
  };
  struct Case {
    const char* name;
    std::string text;
  };
  const std::vector<Case> cases = {
      {"bad wait starting the second block", atBlockEnd(0, "#wait soon\nA>TARN:x\n")},
      {"bad wait split by the block end", atBlockEnd(3, "#wait soon\nA>TARN:x\n")},
      {"bad wait after a CR LF split by the block end", atBlockEnd(1, "\r\n#wait soon\n")},
      {"bad wait as the last line, no ending", atBlockEnd(40, "A>TARN:x\n#wait")},
      {"wait within a line at the block end", atBlockEnd(0, "").substr(0, 65535) + "y#wait soon\n"},
      {"wait after a CR only", "A>TARN:x\r#wait soon\n"},
      {"good waits and comments", atBlockEnd(2, "#wait 2\r\n#WAIT 0.5\n# wait soon\n#loop\n")},
      {"bad wait first", "#wait -1\nA>TARN:x\n"},
  };
  std::string path = (std::filesystem::temp_directory_path() / ("tarn-check-" + std::to_string(getpid()))).string();
  for (const Case& c : cases) {
    std::ofstream(path, std::ios::binary | std::ios::trunc) << c.text;
    std::vector<CaptureStep> steps;
    std::string expected, error;
    bool readable = loadCapture(path, steps, expected);
    EXPECT_EQ(openCapture(path, error) != nullptr, readable) << c.name;
    EXPECT_EQ(error, expected) << c.name;
  }
  std::filesystem::remove(path);
}

TEST(Capture, ShippedDemoCaptureRunsAboutAnHourAndLoops) {
  std::vector<CaptureStep> steps;
  std::string error;
  ASSERT_TRUE(loadCapture(TARN_SOURCE_DIR "/data/demo/DEMO.CAP", steps, error)) << error;
  ASSERT_FALSE(steps.empty());
  EXPECT_EQ(steps.back().kind, CaptureStep::Loop);
  double seconds = 0;
  int lines = 0;
  int toDemoStation = 0;
  for (const CaptureStep& step : steps) {
    if (step.kind == CaptureStep::Wait) seconds += step.seconds;
    if (step.kind != CaptureStep::Line) continue;
    seconds += airTime(step.text.size());
    ++lines;
    if (step.text.find(":W3DEM    :") != std::string::npos) ++toDemoStation;
  }
  EXPECT_NEAR(seconds, 3600, 60);
  EXPECT_GT(lines, 200);
  EXPECT_GE(toDemoStation, 3);
}

}  // namespace
