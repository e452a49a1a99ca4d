// The key dispatcher: the letter table, the extended-key table and the steps after every command.

#include "ui/dispatch.h"

#include <algorithm>
#include <cmath>

#include "auxiliary/telemetry.h"
#include "config/config_file.h"
#include "core/main_loop.h"
#include "core/screen.h"
#include "core/startup.h"
#include "core/station_state.h"
#include "core/status_lines.h"
#include "core/text.h"
#include "decode/dx.h"
#include "files/help_viewer.h"
#include "map/borders.h"
#include "map/cursor.h"
#include "map/plotting.h"
#include "map/redraw.h"
#include "map/zoom.h"
#include "messages/bulletin_screen.h"
#include "messages/message_screen.h"
#include "nav/nmea_output.h"
#include "stations/hooked_commands.h"
#include "stations/list_maintenance.h"
#include "stations/list_screens.h"
#include "stations/object_entry.h"
#include "tnc/digipeater_paths.h"
#include "tnc/tnc_dialogue.h"
#include "tnc/transmit.h"
#include "ui/menus.h"

namespace {

// Alt-A: the map with the call areas of the DX prefix table labelled (a DX-mode map has them already).
void showDxCallAreas(Station& st) {
  // The redraw comes first, since it would wipe labels drawn before it.
  redrawTheMap(st);
  if (!st.settings.dxMode) showDxPrefixes(st);
}

// Scan codes of the extended keys.
constexpr int scanUp = 72, scanDown = 80, scanLeft = 75, scanRight = 77;
constexpr int scanPgUp = 73, scanPgDn = 81, scanEnd = 79, scanInsert = 82;
constexpr int scanCtrlPgDn = 118, scanCtrlPgDnUpper = 86;  // control-PgDn, and the same after upper-casing
constexpr int scanF1 = 59, scanF3 = 61, scanF4 = 62, scanF5 = 63, scanF7 = 65, scanF9 = 67;
constexpr int scanAltA = 30, scanAltB = 48, scanAltE = 18, scanAltF = 33, scanAltS = 31, scanAltT = 20;
constexpr int cursorStep = 5;
constexpr int presetStep = 20;

double now(Station& st) { return st.platform.timer(); }

bool onMap(const Station& st) { return st.screen.screenCode == ScreenCode::MAP; }

// The screens on which the arrow keys move a bar through rows; Left and Right have no sideways
// meaning there.
bool onBarList(const Station& st) {
  ScreenCode code = st.screen.screenCode;
  return onLatestList(code) || code == ScreenCode::POSITS;
}

// Space: the map again, from its own page when that page is still current.
void showMapCommand(Station& st) {
  st.ui.showJustText.clear();
  endBorderDisplay(st);
  st.ui.phgCircles = false;
  st.ui.signalPlot = 0;
  ScreenState& s = st.screen;
  // With page 0 showing and the map page not stale, the finished map is still on page 1 and a page
  // flip is enough. In all other cases, such as Space pressed on the map page itself, the map is
  // drawn anew.
  if (s.hasSecondPage && !s.mapPageStale && s.displayPage == 0) {
    st.platform.setPages(1, 1);
    s.displayPage = 1;
    s.screenCode = ScreenCode::MAP;
    return;
  }
  redrawTheMap(st);
}

void enterCommand(Station& st) {
  ScreenCode code = st.screen.screenCode;
  if (code == ScreenCode::POSITS)
    positionCommands(st);
  else if (code == ScreenCode::LSL || code == ScreenCode::LSH || code == ScreenCode::LSD)
    latestCommands(st);
  else if (code == ScreenCode::MAP)
    hookAtCursor(st);
  // Runs after Enter on any screen, using the current station as the command above left it.
  sendNmeaPosition(st, st.lists.currentStation);
}

// Keys 2 4 6 8 move the cursor by 20 units of yPixelsPerDegree.
void presetMove(Station& st, char key) {
  // Screen y grows downwards, so "8" moves up with dy -20 and "2" down with dy 20.
  float dx = 0, dy = 0;
  if (key == '2') dy = presetStep;
  if (key == '8') dy = -presetStep;
  if (key == '4') dx = -presetStep;
  if (key == '6') dx = presetStep;
  moveCursor(st, dx, dy);
}

void goStation(Station& st) {
  StationTables& t = st.lists;
  // A negative trackedStation means none is tracked; the own station, row 0, is then used.
  t.currentStation = t.trackedStation >= 0 ? t.trackedStation : 0;
  if (!onMap(st)) {
    st.keyboard.currentKey = " ";
    // Coming from another screen, the scale is cut to 32 at most: 64 becomes 32, while 8 stays 8.
    // On the map the scale is left alone.
    if (st.map.view.scale > 32) st.map.view.scale = 32;
  }
  centreOnStation(st);
}

// The test for above 0 shuts out both -1 (nothing hooked) and row 0, so the own station cannot be
// deleted here. Without a hooked station the key shows the headers instead.
void deleteCommand(Station& st) {
  int hooked = st.lists.hookedStation;
  if (hooked > 0) {
    if (deletePosition(st, hooked)) redrawTheMap(st);
    return;
  }
  showHeaders(st);
}

// Keeps the same limit as deleteCommand: the own station in row 0 cannot be killed. Without a
// hooked station the key acts on the incoming messages.
void killCommand(Station& st) {
  int hooked = st.lists.hookedStation;
  if (hooked > 0) {
    killStation(st, hooked);
    redrawTheMap(st);
    return;
  }
  killIncoming(st);
}

void controlsCommand(Station& st) {
  std::string answer = controlsMenu(st);
  if (answer == "R" || answer == "F") {
    if (onMap(st))
      plotAllStations(st);
    else
      st.screen.mapPageStale = true;
  }
  if (answer == "P") showPositions(st);
}

void viaCommand(Station& st) {
  st.screen.screenCode = ScreenCode::VIA;
  std::string name = "UNPROTO.sys";
  viewTextFile(st, name, 0);
  editPath(st);
}

// The same key switches the cycle on and off. The first press asks for the period and starts the
// count from now; the second stops it and blanks the alert line.
void netconCommand(Station& st) {
  if (st.loop.netconIndex == 0) {
    st.loop.netconIndex = 1;
    clearPromptLine(st);
    std::string answer = lineInput(st, "Enter cycle period", 6);
    st.loop.netconPeriod = static_cast<float>(val(answer));
    st.loop.lastNetconTime = now(st);
    return;
  }
  st.loop.netconIndex = 0;
  showAlertLine(st, "", kBlack);
}

void showJustAgain(Station& st) {
  // Space and any command that ends off the map clear showJustText, so the last choice is taken
  // from showJustLast.
  st.ui.showJustText = st.ui.showJustLast;
  redrawTheMap(st);
}

void letterCommand(Station& st, char key) {
  switch (key) {
    case ' ':
      return showMapCommand(st);
    case '\r':
      return enterCommand(st);
    // The odd digits recall stored presets ("7" gives preset 7), while the even ones move the
    // cursor.
    case '1':
    case '3':
    case '5':
    case '7':
    case '9':
      return recallPreset(st, key - '0');
    case '2':
    case '4':
    case '6':
    case '8':
      return presetMove(st, key);
    case '+':
      return stepStation(st, 1);
    case '-':
      return stepStation(st, -1);
    case 'A':
      return showAll(st);
    case 'B':
      return showBulletins(st);
    case 'C':
      return controlsCommand(st);
    case 'D':
      return deleteCommand(st);
    case 'E':
      eraseOutgoing(st);
      return;
    case 'F':
      return fileMenu(st);
    case 'G':
      return goStation(st);
    case 'H':
      return showHeardLog(st);
    case '?':
      return showHelpMenu(st);
    case 'I':
      return inputsMenu(st);
    case 'J':
      return showJustMenu(st);
    case 'K':
      return killCommand(st);
    case 'L':
    case '>':
      // Set on both keys, so a plain L also switches off the full lines left on by ">".
      st.ui.fullLines = key == '>';
      return showLatest(st);
    case 'M':
      return mapCommandsMenu(st);
    case 'N':
      return nextWeatherStation(st);
    case 'O':
      return operationsMenu(st);
    case 'P':
      return showPositions(st);
    case 'Q':
      return restoreTncAndQuit(st);
    case 'R':
      showMessages(st);
      st.keyboard.currentKey = "";
      return;
    case 'S':
      return composeMessage(st);
    case 'T':
      return showMail(st);
    case 'U':
      return viaCommand(st);
    case 'V':
      return showView(st, true);
    case 'W':
      return wxMenu(st);
    case 'X':
      return xmtMenu(st);
    case 'Y':
      return togglePerspective(st);
    case '#':
    case '*':
      return showJustAgain(st);
    case 14:
      return netconCommand(st);  // control-N
    case '\t':
      return drawSettingsLine(st);
    case 27:
      return cursorToCentre(st);
    default:
      return;
  }
}

// The paging keys: lists page by 16 records, every other screen zooms the map around the cursor.
bool pagingKey(Station& st, int scan) {
  // A factor of 0 means the scan code is not a paging key, and the caller goes on to its own
  // table. Code 86 is mapped back to 118 first, because upperKey has changed it.
  float factor = pagingZoomFactor(scan == scanCtrlPgDnUpper ? scanCtrlPgDn : scan);
  if (factor == 0) return false;
  // When no list takes the page key, it falls through to the zoom.
  if ((scan == scanPgUp || scan == scanPgDn) && pageList(st, scan == scanPgUp ? -1 : 1)) return true;
  zoom(st, factor);
  return true;
}

void textRowsCommand(Station& st) {
  ScreenState& s = st.screen;
  // Works only where the display offers 43 rows. At a vertical scale of 1, 43 rows of 8 pixels
  // take 344 and 25 rows of 14 take 350, so both layouts fill nearly the same height.
  if (s.maxTextRows != 43) return;
  bool toTall = s.textRows != 43;
  s.textRows = toTall ? 43 : 25;
  s.cellHeight = static_cast<int>((toTall ? 8 : 14) * s.verticalScale);
  setTextRows(st);
  s.mapPageStale = true;
}

void setupCommand(Station& st) {
  std::string answer = setupMenu(st);
  if (answer == "SAVE") saveConfig(st);
  if (answer == "DoPos") {
    showPositions(st);
    drawSettingsLine(st);
  }
}

void extendedCommand(Station& st, int scan) {
  if (pagingKey(st, scan)) return;
  bool list = onBarList(st);
  switch (scan) {
    case scanUp:
    case scanDown: {
      int dy = scan == scanUp ? -cursorStep : cursorStep;
      // Remembered for Left and Right, which on a list go on in the last vertical direction: after
      // Up, both move the bar up by 5.
      st.ui.barDirection = dy < 0 ? -1 : 1;
      return moveCursor(st, 0, static_cast<float>(dy));
    }
    case scanLeft:
    case scanRight:
      if (list) return moveCursor(st, 0, static_cast<float>(st.ui.barDirection * cursorStep));
      return moveCursor(st, static_cast<float>(scan == scanLeft ? -cursorStep : cursorStep), 0);
    case scanEnd:
      return goHome(st);
    case scanInsert:
      // Row 0 passes this test, so the own station can be moved, unlike with the delete and kill
      // keys.
      if (st.lists.hookedStation < 0) return;
      PlotCur(st);
      return moveStation(st, st.lists.hookedStation);
    case scanF1:
      return showHelpMenu(st);
    case scanF3:
      return showSmallerBorders(st);
    case scanF4:
      return showLargerBorders(st);
    case scanF5:
      return markFadePoint(st);
    case scanF7:
      return textRowsCommand(st);
    case scanF9:
      fitToStations(st);
      return redrawTheMap(st);
    case scanAltA:
      return showDxCallAreas(st);
    case scanAltB:
      return enterBeaconText(st);
    case scanAltE:
      // Elsewhere the key does nothing, so bulletins cannot be erased while they are not on the
      // screen.
      if (st.screen.screenCode != ScreenCode::BLTNS) return;
      return eraseBulletins(st);
    case scanAltF:
      return selectDxSpotFilter(st);
    case scanAltS:
      return setupCommand(st);
    case scanAltT:
      return showTelemetryPage(st, true);
    default:
      return;
  }
}

void afterCommand(Station& st) {
  // Taken after the command has run, so time spent in a prompt or a redraw does not count as idle
  // time for the cursor test in dispatchKey.
  st.keyboard.lastKeyTime = now(st);
  afterCommandNotices(st);
  if (!onMap(st)) {
    // Drops the hook when the command ends off the map, so a later delete or kill cannot hit a
    // station hooked on an earlier map.
    st.lists.hookedStation = -1;
    endBorderDisplay(st);
    st.ui.showJustText.clear();
  }
  if (st.screen.screenCode == ScreenCode::VIEW) showView(st, false);
}

}  // namespace

// Works on every byte, including the scan code of an extended key: control-PgDn, 118, comes out as
// 86. A new extended key with a code from 97 to 122 must therefore be matched at its value less
// 32.
std::string upperKey(const std::string& key) {
  std::string k = key;
  for (char& c : k) {
    unsigned char u = static_cast<unsigned char>(c);
    if (u >= 97 && u <= 122) c = static_cast<char>(u - 32);
  }
  return k;
}

void dispatchCommand(Station& st, const std::string& key) {
  // One character is a letter command; two with a leading NUL are an extended key whose second
  // byte is the scan code. Anything else is ignored here.
  if (key.size() == 1) {
    letterCommand(st, key[0]);
    // A one-key command is finished with; "X" and "G" have done their work by now.
    st.keyboard.currentKey.clear();
  } else if (key.size() == 2 && key[0] == '\0') {
    extendedCommand(st, static_cast<unsigned char>(key[1]));
  }
}

void dispatchKey(Station& st) {
  // A key kept by an interrupted map drawing goes first; the keyboard is left unread for this pass
  // so that a key typed after it is not lost.
  std::string key;
  if (!st.keyboard.pushedKey.empty()) {
    key = st.keyboard.pushedKey;
    st.keyboard.pushedKey.clear();
  } else {
    // A waiting rxLine is taken as the key, and the keyboard is then not read in this pass.
    key = st.loop.rxLine.empty() ? st.platform.inkey() : st.loop.rxLine;
  }
  // The pending cursor is drawn once no key has come for 0.1 seconds, so a held arrow key does not
  // pay for a drawing at each step. fabs covers midnight, when the clock falls back to 0 and the
  // difference turns negative.
  if (st.map.view.cursorPending && std::fabs(now(st) - st.keyboard.lastKeyTime) > 0.1) PlotCur(st);
  if (key.empty()) return;
  key = upperKey(key);
  // Stored before the dispatch because commands and senders read currentKey while they run.
  st.keyboard.currentKey = key;
  dispatchCommand(st, key);
  afterCommand(st);
}

void markFadePoint(Station& st) {
  UiState& ui = st.ui;
  clearPromptLine(st);
  std::string answer = upper(trim(lineInput(st, "New pass configuration (Y/N)?  (N)", 3)));
  if (left(answer, 1) == "Y") {
    ui.fadePass += 1;
    // The increment below makes the first point of a new pass number 1.
    ui.fadePoint = 0;
  }
  if (ui.fadePass > 26) ui.fadePass = 1;
  ui.fadePoint += 1;
  // Points count 1 to 9 and then 0, so the eleventh mark of a pass uses the name of the first
  // again.
  if (ui.fadePoint > 9) ui.fadePoint = 0;

  // The three characters of the own call before its SSID or its end.
  std::string call(field(st.lists.positionList[0], positionField::callsign));
  // The search for a space starts at character 4, and a dash at 5 to 7 takes precedence.
  // "N0CALL-7" ends at 7 and gives characters 4 to 6, "ALL"; "N0CALL" without an SSID gives the
  // same, from the space or from the end of the string.
  int end = instr(4, call, " ");
  int dash = instr(call, "-");
  if (dash >= 5 && dash <= 7) end = dash;
  if (end == 0) end = static_cast<int>(call.size()) + 1;
  std::string tag = padTo(mid(call, std::max(1, end - 3), 3), 3);
  std::string name =
      "(" + tag + ")" + std::string(1, static_cast<char>(65 + ui.fadePass)) + std::to_string(ui.fadePoint) + "   ";

  // Column 18 must hold the "+", the mark of an object uplinked from here, so the 10-character
  // name and the received stamp have to fill columns 1 to 17.
  std::string record =
      name + st.time.receivedStamp + "+" + mid(st.time.reportTimeStamp, 2) + cursorPositionText(st) + "oFade point";
  st.loop.reportLine = padTo(record, 80);
  findPosition(st, name);
  // A name already in the list has its row refreshed with the new place; a negative currentStation
  // means it was not found and a row is added first.
  if (st.lists.currentStation < 0) addPosition(st, name);
  stationRefresh(st);
}
