// The TNC dialogue: initialisation, the terminal that hands the TNC to the operator, and the
// restore when the program ends.

#include "tnc/tnc_dialogue.h"

#include <cmath>
#include <string>
#include <vector>

#include "core/recovery.h"
#include "core/screen.h"
#include "core/station_state.h"
#include "core/text.h"
#include "files/backup.h"
#include "tnc/heard_lines.h"
#include "tnc/ports.h"

namespace {

const std::string kControlC = "\x03";
const std::string kEsc = "\x1b";
const std::string kAltX = std::string(1, '\0') + char(45);
constexpr double kCharacterTime = 0.02;
// A wait for a key with no end of its own looks at the clock at least this often on the real clock.
constexpr double kLongestLook = 60;

void printRow(Station& st, int row, int col, std::string_view text) {
  st.platform.printAt(row, col, text, st.screen.textColour, st.screen.backgroundColour);
}

void sendCommand(Station& st, std::string_view command) {
  tncSendLine(st, command);
  waitSeconds(st, kCharacterTime);
}

std::string ownCall(const Station& st) { return rtrim(field(st.lists.positionList[0], positionField::callsign)); }

// The lines of a TNC command file; a missing file goes to the recovery routine (its name and
// "-NotFound") and reads as empty. False when it was missing.
bool readCommandFile(Station& st, const std::string& dosName, std::vector<std::string>& lines) {
  st.errors.currentFileName = dosName;
  lines.clear();
  return runTrapped(st, [&] {
    if (!st.platform.readLines(dosName, lines)) throw TrappedError{53};
  });
}

bool isConnectNotice(std::string_view banner) { return left(banner, 8) == "*** CONN"; }

// The own report no longer claims to be a wide-area digipeater in its PHG/alias columns.
void dropWideClaim(Station& st) {
  std::string& own = st.lists.positionList[0];
  for (auto alias : {positionField::aliasAtCourse, positionField::aliasInComment}) {
    if (upper(field(own, alias)) == "WIDE") setField(own, alias, "....");
  }
}

void initForBand(Station& st) {
  PortState& p = st.ports;
  std::string& alias = st.settings.myAlias;
  if (st.identity.hfBand) {
    if (p.tncIsKam) sendCommand(st, "~a");
    if (p.tncIsAea) {
      sendCommand(st, "HBAUD 300");
      sendCommand(st, "VHF off");
    }
    for (const char* command : {"MAX 1", "AX25 off", "TXD 50"}) sendCommand(st, command);
    if (alias != "ECHO/WIDE") alias = p.tncIsKam ? "ECHO/RELAY" : "ECHO";
    return;
  }
  if (p.tncIsKam) sendCommand(st, "|a");
  if (p.tncIsAea) {
    sendCommand(st, "HBAUD 1200");
    sendCommand(st, "VHF on");
  }
}

// What the TNC prints, at the cursor: CR ends a row; LF and the TNC's own backspaces are dropped,
// since the screen erases a typed backspace itself.
void printTncOutput(Station& st, const std::string& bytes) {
  Platform& p = st.platform;
  p.setColour(st.screen.textColour, st.screen.backgroundColour);
  std::string row;
  for (char c : bytes) {
    if (c == '\r') {
      p.print(row, true);
      row.clear();
    } else if (c != '\n' && c != '\b') {
      row += c;
    }
  }
  if (!row.empty()) p.print(row);
}

void eraseLastCharacter(Station& st) {
  Platform& p = st.platform;
  int col = p.cursorCol();
  if (col <= 1) return;
  p.locate(p.cursorRow(), col - 1);
  p.print(" ");
  p.locate(p.cursorRow(), col - 1);
}

void enterTerminalMode(Station& st, std::string_view banner) {
  Platform& p = st.platform;
  tncWrite(st, kControlC);
  waitSeconds(st, 0.1);
  clearTextScreen(st);
  p.setColour(st.screen.textColour, st.screen.backgroundColour);
  p.print(banner, true);
  p.print("", true);
  p.locate(3, 1);
  for (const char* command : {"FLOW on", "BK off", "Echo ON"}) sendCommand(st, command);
  if (isConnectNotice(banner)) {
    waitSeconds(st, 0.2);
    tncSendLine(st, "K");
  }
  int cursorRow = p.cursorRow();
  p.printAt(st.screen.textRows, 1, "****** TARN monitoring is disabled.      To return to TARN, hit ESCAPE  ******",
            st.screen.textColour, st.screen.backgroundColour);
  p.locate(cursorRow, 1);
}

void showResumed(Station& st) {
  clearTextScreen(st);
  st.platform.printAt(st.screen.textRows, 1, std::string(80, ' '), st.screen.textColour, st.screen.backgroundColour);
  clearPromptLine(st);
  st.platform.setColour(st.screen.textColour, st.screen.backgroundColour);
  st.platform.print("TARN HAS RESUMED PROCESSING... Enter next TARN command...");
}

// Runs the terminal until Esc or the inactivity limit (true), or Alt-X (false).
bool runTerminal(Station& st) {
  Platform& p = st.platform;
  double limit = 120 + 120 * (st.identity.hfBand ? 2 : 1);
  double mark = p.timer();
  bool afterBackspace = false;
  std::string heard;  // an unfinished line of the TNC's output
  for (;;) {
    int waiting = tncWaiting(st);
    if (waiting > 0) {
      std::string chunk = tncRead(st, waiting);
      holdHeardOutput(st, heard, chunk);
      if (!(afterBackspace && chunk == "\\")) printTncOutput(st, chunk);
      continue;
    }
    std::string key = p.inkey();
    if (key.empty()) {
      if (std::fabs(p.timer() - mark) > limit) return true;
      p.waitForInput(0.01, limit - std::fabs(p.timer() - mark), {st.ports.tnc.get()});
      continue;
    }
    mark = p.timer();
    if (key == kEsc) return true;
    if (key == kAltX) return false;
    if (key.size() != 1) continue;  // other extended keys mean nothing to a TNC
    tncWrite(st, key);
    afterBackspace = key == "\b";
    if (afterBackspace) eraseLastCharacter(st);
  }
}

void endTerminalSession(Station& st) {
  tncWrite(st, kControlC);
  waitSeconds(st, kCharacterTime);
  for (const char* command : {"Echo OFF", "FLOW off", "MCON off"}) sendCommand(st, command);
  tncSendLine(st, "D");
  tncSendLine(st, "CONV");
}

int rowAt(const Station& st, double fraction) { return static_cast<int>(std::lround(fraction * st.screen.textRows)); }

void showQuitNotes(Station& st) {
  clearTextScreen(st);
  Platform& p = st.platform;
  p.setColour(st.screen.textColour, st.screen.backgroundColour);
  for (const char* line : {"", " All current data will be saved in BACKUP.BK for re-Load using the FILE-LOAD",
                           " command.  To also save a Track History and Beacon log, you must give a name",
                           " other than BACKUP or do a FILE-SAVE before you Quit, so that unique BK, LOG",
                           " and HST files are saved.   Default filenames include  date/time as follows:", "",
                           "       BKddhhmm.BK,      BLddhhmm.LOG     and     TKddhhmm.HST"}) {
    p.print(line, true);
  }
}

std::string waitForKey(Station& st) {
  for (;;) {
    std::string key = st.platform.inkey();
    if (!key.empty()) return upper(key);
    st.platform.waitForInput(0.01, kLongestLook, {});
  }
}

// The beacon interval typed at column 74 of `row`. An operator who walked away after pressing Q
// Q still gets the TNC restored: 20 s without a key take the default, as the menus do.
std::string beaconAnswer(Station& st, int row) {
  Platform& p = st.platform;
  constexpr double kIdleLimit = 20;
  constexpr size_t kLongest = 5;
  std::string typed;
  double mark = p.timer();
  p.locate(row, 74);
  p.showTextCursor(true);
  for (;;) {
    std::string key = p.inkey();
    if (key.empty()) {
      if (std::fabs(p.timer() - mark) > kIdleLimit) break;
      p.waitForInput(0.01, kIdleLimit - std::fabs(p.timer() - mark), {});
      continue;
    }
    mark = p.timer();
    if (key == "\r") break;
    if (key == "\b" && !typed.empty()) typed.pop_back();
    if (key.size() == 1 && key[0] >= '0' && key[0] <= '9' && typed.size() < kLongest) typed += key;
    printRow(st, row, 74, padTo(typed, kLongest + 1));
    p.locate(row, 74 + static_cast<int>(typed.size()));
  }
  p.showTextCursor(false);
  return typed;
}

// The beacon the TNC keeps sending on its own once the station is gone; a KAM counts in minutes.
std::string restoredBeacon(const Station& st, std::string value) {
  value = trim(value);
  if (value.empty()) value = "120";
  if (st.ports.tncIsKam && value == "120") value = "20";
  return value;
}

// Everything the quit sends after the beacon: the path away from a gateway, the operator's restore
// lines and the line-feed setting. `pause` waits a character time after each line.
void sendRestore(Station& st, const std::vector<std::string>& lines, bool pause) {
  if (instr(1, st.transmit.unprotoPath, "GATE") > 0) tncSendLine(st, "UN TARN VIA RELAY");
  for (const std::string& line : lines) {
    tncSendLine(st, line);
    if (pause) waitSeconds(st, kCharacterTime);
  }
  tncWrite(st, std::string(st.ports.tncIsAea ? "ALFD ON" : "AUTOLF ON") + "\r\n");
}

}  // namespace

void initTnc(Station& st) {
  showStatusField(st, " * Initializing TNC *", kYellow);
  std::string unprotoPrefix = st.settings.ignoreMode ? "UN SPCL VIA " : "UN TARN VIA ";
  tncWrite(st, kControlC + kControlC + kControlC);
  waitSeconds(st, 1.2);
  std::vector<std::string> lines;
  bool found =
      readCommandFile(st, std::string("SYSTEM\\") + (st.ports.tncIsAea ? "initAEA.tnc" : "initTAPR.tnc"), lines);
  for (const std::string& line : lines) {
    if (left(line, 1) != "*") sendCommand(st, line);
  }
  sendCommand(st, unprotoPrefix + st.transmit.unprotoPath);
  sendCommand(st, "MYCALL " + ownCall(st));
  initForBand(st);
  const std::string& alias = st.settings.myAlias;
  sendCommand(st, "MYA " + alias);
  sendCommand(st, "conv");
  // A missing file's report stands in the status field until the next status refresh.
  if (found) showStatusField(st, " ", kYellow);
  if (alias == "RELAY" || alias == "ECHO" || alias == "ECHO/RELAY") dropWideClaim(st);
}

void tncTerminal(Station& st, std::string_view which, std::string_view banner) {
  st.errors.traceText = "TNCcomms";
  if (!st.ports.tncPortEnabled) return;
  Platform& p = st.platform;
  bool gps = which == "G";
  int control = tncModemControl(st);
  setTncModemControl(st, gps ? (control & ~1) : (control | 3));
  bool terminalMode = false;
  if (isConnectNotice(banner)) {
    for (int i = 0; i < 3; ++i) {
      for (double tone : {200.0, 700.0, 1500.0}) p.sound(tone, 3);
    }
    terminalMode = true;
  } else if (left(banner, 8) == "Entering") {
    terminalMode = true;
  }
  if (terminalMode) enterTerminalMode(st, banner);
  waitSeconds(st, 0.01);
  holdWaitingLines(st);  // the frames heard before the hand-over are decoded after it
  st.loop.rxPartial.clear();
  bool cursorShown = st.screen.displayType == "VGA" || st.screen.displayType == "EGA";
  if (cursorShown) p.showTextCursor(true);
  // In terminal mode the banner stays on top and the TNC's answers follow it.
  if (!terminalMode) p.locate(1, 1);
  bool cleanUp = runTerminal(st);
  if (cursorShown) p.showTextCursor(false);
  if (cleanUp) endTerminalSession(st);
  showResumed(st);
  if (gps) setTncModemControl(st, tncModemControl(st) | 3);
}

void restoreTncAndQuit(Station& st) {
  Platform& p = st.platform;
  std::vector<std::string> lines;
  const std::string name = "SYSTEM\\RESTORE.TNC";
  bool found = readCommandFile(st, name, lines);
  showQuitNotes(st);
  // Shown after the notes, so that the operator still reads it when the page is cleared for them.
  if (!found) printRow(st, st.screen.textRows - 4, 2, "File " + name + " not found!...");
  int askRow = rowAt(st, 0.4);
  printRow(st, askRow, 1, " Hit RETURN to go back to program.  Hit Q to quit..");
  boxRow(st, askRow, kYellow);
  if (waitForKey(st) != "Q") {
    showResumed(st);
    return;
  }
  printRow(st, askRow, 1, std::string(80, ' '));
  int beaconRow = rowAt(st, 0.48);
  p.locate(beaconRow, 3);
  tncWrite(st, kControlC);
  if (!st.settings.quietMode) p.sound(800, 4);
  printRow(st, beaconRow, 3, "TARN has enabled your TNC BEACON (with your position) every 20 mins (B E 120)");
  boxRow(st, beaconRow, kYellow);
  int answerRow = rowAt(st, 0.52);
  printRow(st, answerRow, 1, "To SILENCE your BEACON, enter 0.  Or enter a new value (if not 120)          ");
  std::string beacon = restoredBeacon(st, beaconAnswer(st, answerRow));
  sendCommand(st, "B E " + beacon);
  int notesRow = st.screen.textRows - 8;
  const char* notes[] = {" TARN  has modified these TNC parameters:  ECHO, MCOM, BK, MSTAMP, FLOW, AUTOLF ",
                         " HEADERLINE, LFADD, SCRN plus any other ones you add to the SYSTEM\\InitTAPR.TNC ",
                         " file.   It will restore the ones that YOU set in the  SYSTEM\\RESTORE.TNC file. ",
                         " For AEA TNC's,  use InitAEA.TNC  and be sure to read the  README\\AEA.txt file. "};
  for (int i = 0; i < 4; ++i) printRow(st, notesRow + i, 1, notes[i]);
  sendRestore(st, lines, true);
  st.errors.currentFileName = "BACKUP.BK";
  writeBackupFile(st, "BACKUP.BK");
  // A station whose backup was lost must not look like one that ended well.
  throw EndProgram{st.files.backupFailed ? 1 : 0, true};
}

void quitStation(Station& st) {
  std::vector<std::string> lines;
  st.platform.readLines("SYSTEM\\RESTORE.TNC", lines);
  tncWrite(st, kControlC);
  tncSendLine(st, "B E " + restoredBeacon(st, ""));
  sendRestore(st, lines, false);
  writeQuitBackup(st);
}
