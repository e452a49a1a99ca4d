// The status lines: countdowns and clock at the top, settings and controls at the bottom.
//
// Invariants: every line is printed whole from column 1 or from its fixed column, so a shorter
// text never leaves characters of an older one behind; the boxes follow the text-row geometry.

#include "core/status_lines.h"

#include <cmath>
#include <cstdlib>

#include "core/screen.h"
#include "core/station_state.h"
#include "core/text.h"
#include "tnc/transmit.h"

namespace {

// Appends the countdown cell of `seconds` to `to`.
void appendCountdownCell(std::string& to, double seconds) {
  long s = static_cast<long>(seconds);  // cut towards zero, as the clock difference is whole seconds
  // Minutes are cut, not rounded: 125 s gives "2m", 599 s "9m" and 600 s ">9". No cell is wider
  // than two characters, which the row 1 layout counts on.
  if (s >= 600) {
    to += ">9";
  } else if (s >= 60) {
    to += static_cast<char>('0' + s / 60);
    to += 'm';
  } else {
    // The sign is dropped, so -5 gives "5"; subtracting in unsigned arithmetic keeps the smallest
    // long from overflowing. Digits come out last first, and the loop runs at least once so that 0
    // gives "0".
    unsigned long magnitude = s < 0 ? 0UL - static_cast<unsigned long>(s) : static_cast<unsigned long>(s);
    char digits[24];
    int n = 0;
    do {
      digits[n++] = static_cast<char>('0' + magnitude % 10);
      magnitude /= 10;
    } while (magnitude != 0);
    // The first two digits, as the cell has room for.
    to += digits[n - 1];
    if (n > 1) to += digits[n - 2];
  }
}

}  // namespace

std::string countdownCell(double seconds) {
  std::string cell;
  appendCountdownCell(cell, seconds);
  return cell;
}

// Later tests overwrite earlier ones, so the order is the priority from lowest to highest: with
// dxMode and spaceMode both on the word is SPACE. Each word is filled to eight characters, so a
// new one covers the old one whole.
std::string modeWord(const Station& st) {
  std::string word;
  if (st.settings.dxMode) word = "DXclustr";
  if (st.transmit.amtorMode) word = "AMTOR   ";
  if (st.transmit.gridSquareMode) word = "GridSQ  ";
  if (st.settings.ignoreMode) word = "IGNORE  ";
  if (st.settings.masterSlave == -1) word = "SLAVE   ";
  if (st.settings.masterSlave == 1) word = "MASTER  ";
  if (st.nav.nmeaLogOn) word = "NMEA LOG";
  if (st.transmit.spaceMode) word = "SPACE   ";
  return word;
}

namespace {

void printText(Station& st, int row, int col, std::string_view text) {
  st.platform.printAt(row, col, text, st.screen.textColour, st.screen.backgroundColour);
}

// A one-digit countdown moves the cells after it left by one; four blanks stand in for a group
// that is not pending. The longest text is 3 + 4 + 4 + 4 = 15 characters, columns 66 to 80.
std::string countdownCells(Station& st, double now) {
  const TransmitState& tx = st.transmit;
  std::string cells = "B";
  appendCountdownCell(cells, tx.nextBeaconTime - now);
  cells += " P";
  appendCountdownCell(cells, tx.nextPositTime - now);
  if (tx.objectsPending) {
    cells += " O";
    appendCountdownCell(cells, tx.nextObjectDue - now);
  } else {
    cells += "    ";
  }
  if (st.lists.outgoingCount > 0 && tx.messagesPending) {
    cells += " M";
    appendCountdownCell(cells, tx.nextMessageDue - now);
  } else {
    cells += "    ";
  }
  return cells;
}

// Once past gpsPaused, the last test that holds wins, so delormeOnAux beats the rest and TNC stays
// when none holds. Every alternative is six characters wide, which keeps the cells to its right in
// place.
std::string deviceCell(const Station& st) {
  const PortState& p = st.ports;
  if (p.gpsPaused) return "| OFF ";
  std::string cell = "| TNC ";
  if (p.wxOnAux) cell = "| wx  ";
  if (p.mouseOnAux) cell = "| T/M ";
  if (p.dfOnAux) cell = "| df  ";
  if (p.singlePortGps) cell = "| spm ";
  if (p.hspMode) cell = "| hsp ";
  if (p.gpsOnAux) cell = "| gps ";
  if (st.settings.streetOutput) cell = "|strts";
  if (st.nav.arnavMode) cell = "|arnav";
  if (p.delormeOnAux) cell = "|dlrme";
  return upper(cell);
}

}  // namespace

// Drawing also does work: the pending query and the digipeat check run from here. The port notice
// comes after the other row 1 texts because it has to cover them.
void drawCountdownLine(Station& st) {
  double now = st.platform.timer();
  int boxColour = kBlack;
  if (st.ports.tncPortEnabled) {
    bool on = st.settings.transmitEnabled;
    printText(st, 1, 60, on ? " ToGo:               " : " OFF!                ");
    boxColour = on ? kLightRed : kLightMagenta;
    printText(st, 1, 66, countdownCells(st, now));
    sendPendingQuery(st);
  }
  std::string clock = "At ";
  // The stamp is day, hour, minute, so 141530 gives "1530" and the clock fills columns 52 to 59,
  // just short of the countdowns.
  clock += midView(st.time.clockStamp, 3, 4);
  clock += st.identity.clockIsUtc ? 'z' : ' ';
  printText(st, 1, 52, clock);
  boxRow(st, 1, boxColour, 404, 639);
  if (st.settings.streetOutput) printText(st, 1, 18, std::string(31, ' '));
  if (st.lists.trackedStation >= 0) {
    printText(st, 1, 23, " AUTO-TRACK MODE IS ON ");
    boxRow(st, 1, kYellow, 180, 364);
  }
  if (st.nav.timeSyncPending) printText(st, 1, 17, " WAITING FOR NEXT GPS TIME... ");
  drawPortNotice(st);
  checkMissingDigipeat(st);
  std::string word = modeWord(st);
  if (word.empty()) return;
  printText(st, 2, 54, " Mode is set to  " + word);
  boxRow(st, 2, kYellow, 420, 639);
}

std::string settingsLineText(const Station& st) {
  const Settings& s = st.settings;
  std::string text = deviceCell(st);
  text += st.screen.screenSaverEnabled ? "| SCRNSVR " : "| ScrnSvr ";
  text += "|" + numberText(st.auxiliary.cwSpeed) + " ";
  text += s.gateFilter ? "|GFL" : "|gfl";
  text += st.decode.junkFilter ? "| JUNK " : "| junk ";
  // Keeps the last seven characters, so a long pair loses its front: 120 and 1200 show as
  // "20/1200".
  text += "|" + right(numberText(st.ports.auxPollInterval) + "/" + ltrim(numberText(st.transmit.gpsPositPeriod)), 7);
  text += st.nav.dgpsRelay ? "|DGPS" : "|dgps";
  text += "|MYA " + padTo(s.myAlias, 11);
  text += "| " + padTo(mid(s.mapListName, 9, 4), 4);
  text += s.quietMode ? "| beeps " : "| BEEPS ";
  return text;
}

void drawSettingsLine(Station& st) {
  int row = st.screen.textRows - 2;
  printText(st, row, 1, padTo(settingsLineText(st), 80));
  drawControlsLine(st);
  boxRow(st, row, kLightRed);
}

std::string controlsLineText(Station& st) {
  Settings& s = st.settings;
  // Building the text changes the setting itself: with the TNC port disabled transmitting is
  // switched off, and nothing here switches it on again when the port returns.
  if (!st.ports.tncPortEnabled) s.transmitEnabled = false;
  std::string text = s.transmitEnabled ? " XMT " : " xmt ";
  text += s.loggingEnabled ? "| LOG " : "| log ";
  text += s.uplinksEnabled ? "| UP " : "| up ";
  text += s.deadReckoning ? "| DR " : "| dr ";
  if (st.decode.dxFreqDisplay)
    text += "|FREQ";
  else
    text += st.auxiliary.cwEnabled ? "| CW " : "| cw ";
  text += s.fineFilter != 0 ? "|pfl" : "|PFL";
  // dxMode hides the other two settings, and logBeacons being off hides ignoreMode. All four texts
  // are seven characters wide, so the cells after them keep their columns.
  if (s.dxMode)
    text += "| *DX* ";
  else if (!s.logBeacons)
    text += "| othr ";
  else
    text += s.ignoreMode ? "|*SPCL*" : "| BCNS ";
  text += st.transmit.kamBothPorts ? "| 2*" : "|   ";
  text += st.identity.hfBand ? "HF  " : "VHF ";
  text += s.fadeToGray ? "|FADE" : "|fade";
  text += "|VIA " + padTo(st.transmit.unprotoPath, 24);
  return text;
}

void drawControlsLine(Station& st) {
  int row = st.screen.textRows - 1;
  printText(st, row, 1, padTo(controlsLineText(st), 80));
  boxRow(st, row, kLightRed);
}

// Asking can change the state: the first call that finds a different lastKeyTime clears the notice
// and its port, and later calls then stop at the empty text.
bool portNoticeShowing(Station& st) {
  PortState& p = st.ports;
  if (p.portNotice.empty()) return false;
  if (st.keyboard.lastKeyTime == p.portNoticeKeyTime) return true;
  p.portNotice.clear();  // the operator has seen it
  p.portNoticePort.clear();
  return false;
}

namespace {
constexpr int kNoticeColumn = 18;
}

void drawPortNotice(Station& st) {
  if (!portNoticeShowing(st)) return;
  printText(st, 1, kNoticeColumn, padTo(" " + st.ports.portNotice, 81 - kNoticeColumn));
  boxRow(st, 1, kLightRed, (kNoticeColumn - 1) * 8, 639);
}

// The caller must have cleared portNotice first: drawCountdownLine ends up in drawPortNotice,
// which would otherwise put the notice back. The box in the background colour wipes the red frame.
void erasePortNotice(Station& st) {
  // Up to the clock, which the countdown line draws again with its box.
  constexpr int kClockColumn = 52;
  printText(st, 1, kNoticeColumn, std::string(kClockColumn - kNoticeColumn, ' '));
  boxRow(st, 1, st.screen.backgroundColour, (kNoticeColumn - 1) * 8, 639);
  drawCountdownLine(st);
}

namespace {
constexpr double screenSaverIdle = 300;  // seconds without a key before the screen is blanked
constexpr double secondsPerDay = 86400;
}  // namespace

bool screenSaver(Station& st) {
  if (!st.screen.screenSaverEnabled) return false;
  // Idle time on the midnight clock: a key pressed before midnight counts on across it.
  double idle = st.platform.timer() - st.keyboard.lastKeyTime;
  // With the last key at 86300 and the clock now at 300, the difference is -86000, which becomes
  // 400 s and blanks the screen.
  if (idle < 0) idle += secondsPerDay;
  if (idle <= screenSaverIdle) return false;
  clearTextScreen(st);
  printText(st, 1, 1, "ScrnSaved...");
  return true;
}
