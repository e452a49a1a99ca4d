// The bottom-row menus and what each choice does. A choice whose work lives in a subsystem that is
// not part of the program yet is accepted and does nothing, so the operator's keys stay the same.

#include "ui/menus.h"

#include <algorithm>
#include <cmath>

#include "auxiliary/morse.h"
#include "config/config_file.h"
#include "core/screen.h"
#include "core/station_state.h"
#include "core/status_lines.h"
#include "core/text.h"
#include "decode/queries.h"
#include "df/direction_finding.h"
#include "files/backup.h"
#include "files/help_viewer.h"
#include "files/replay.h"
#include "files/shell.h"
#include "map/cursor.h"
#include "map/find.h"
#include "map/map_commands.h"
#include "map/map_list.h"
#include "map/overlays.h"
#include "map/plotting.h"
#include "map/redraw.h"
#include "map/symbols.h"
#include "nav/nmea_log.h"
#include "stations/list_maintenance.h"
#include "stations/list_screens.h"
#include "stations/object_entry.h"
#include "stations/position_text.h"
#include "tnc/digipeater_paths.h"
#include "tnc/ports.h"
#include "tnc/tnc_dialogue.h"
#include "tnc/transmit.h"
#include "weather/nws_data.h"
#include "weather/weather_report.h"

namespace {

// An answer within 8 seconds of the last accepted command is refused by xmtMenu. UiState starts
// that clock at -1000, so with a timer that counts up from zero the first command always passes.
constexpr double xmtGuardSeconds = 8;

double now(Station& st) { return st.platform.timer(); }

// Each menu here asks through this helper, so loop.rxLine holds the answer even where the menu
// returns nothing. A submenu overwrites what its parent stored, which is why controlsMenu and
// setupMenu write the final answer again at their end.
std::string ask(Station& st, const char* prompt) {
  std::string answer = askOnBottomLine(st, prompt);
  st.loop.rxLine = answer;
  return answer;
}

// A typed answer on the prompt row.
std::string askLine(Station& st, const std::string& prompt, int maxLength) {
  clearPromptLine(st);
  return trim(lineInput(st, prompt, maxLength));
}

// The print call carries no row or column, so it relies on clearPromptLine having run just before
// it. Longer texts are cut at 78 characters to stay inside the 80-column row.
void promptText(Station& st, const std::string& text) {
  clearPromptLine(st);
  st.platform.print(left(text, 78));
}

void clearBottomRow(Station& st) {
  st.platform.printAt(st.screen.textRows, 1, std::string(80, ' '), st.screen.textColour, st.screen.backgroundColour);
}

void toggle(bool& flag) { flag = !flag; }

// ---- XMT ----

void xmtChoice(Station& st, const std::string& answer) {
  if (answer == "A") {
    if (st.transmit.gridSquareMode) return;
    transmitCheck(st);
  } else if (answer == "B") {
    sendBeacon(st);
  } else if (answer == "M" || answer == "U") {
    // Both keys share this call, so the answer goes along to tell messages from bulletins.
    sendMessages(st, answer);
  } else if (answer == "P") {
    sendPosition(st);
  } else if (answer == "O") {
    sendObjects(st);
  }
}

// ---- CONTROLS ----

std::string bandsMenu(Station& st) {
  std::string a = ask(st, "BANDS:  2PORT,  HF,  VHF");
  std::string& path = st.transmit.unprotoPath;
  // Copied before the branches because path is a reference into st.transmit and changes under
  // them; the test for a new TNC setup needs the old value.
  std::string oldPath = path;
  if (a == "H") {
    st.identity.hfBand = true;
    // Only the stock paths are swapped, and then as a whole: on HF "RELAY,WIDE" becomes "NONE",
    // while a path starting with WIDE stays as it is. The V branch does the reverse for paths
    // starting with NONE.
    if (left(path, 5) == "RELAY") path = "NONE";
  } else if (a == "V") {
    st.identity.hfBand = false;
    if (left(path, 4) == "NONE") path = "RELAY";
  } else if (a == "2") {
    toggle(st.transmit.kamBothPorts);
  }
  // An AEA or KAM unit is set up again on every H or V, other units only when the path really
  // changed. For example, V with a WIDE path on another unit leaves path equal to oldPath and
  // skips initTnc.
  bool reinit = (a == "H" || a == "V") && (st.ports.tncIsAea || st.ports.tncIsKam || path != oldPath);
  if (reinit) initTnc(st);
  return a;
}

std::string cwMenu(Station& st) {
  std::string a = ask(st, "CW COMMANDS:  Enable,  Disable,  FREQ(dx), Setspeed, Test");
  if (a == "E") st.auxiliary.cwEnabled = true;
  if (a == "D") st.auxiliary.cwEnabled = false;
  // Outside DX mode the key is accepted without effect.
  if (a == "F" && st.settings.dxMode) toggle(st.decode.dxFreqDisplay);
  if (a == "T") sendMorse(st, "test de " + rtrim(st.identity.ownCallsign));
  if (a == "S") {
    std::string speed = askLine(st, "Speed in WPM", 3);
    if (!speed.empty()) st.auxiliary.cwSpeed = static_cast<float>(val(speed));
  }
  // The menu key is stored again last, so the follow-up sees it whatever the calls above left in
  // rxLine.
  st.loop.rxLine = a;
  return a;
}

std::string filtersMenu(Station& st) {
  std::string a = ask(st, "FILTERS:  BeaconsOnly, Junk, Fade-to-gray, PosFltr, OtherPkts, Gateway");
  Settings& s = st.settings;
  // B and O are the two positions of one switch, logBeacons, and both clear dxMode. The remaining
  // keys reverse their own setting and touch neither.
  if (a == "B") {
    s.logBeacons = true;
    s.dxMode = false;
  } else if (a == "J") {
    toggle(st.decode.junkFilter);
    if (st.decode.junkFilter)
      promptText(st, "The JUNK filter will slow packet processing.  May be a problem on slow PC's...");
  } else if (a == "F") {
    toggle(s.fadeToGray);
    // Switching the fade on stores -1 here, switching it off stores the clock time at which that
    // happened.
    s.fadeOffTime = s.fadeToGray ? -1 : now(st);
  } else if (a == "P") {
    // This setting is a number with 0 as off. Whatever nonzero value it holds goes to 0, and 0
    // goes to -1, so the key alternates from any starting value.
    s.fineFilter = s.fineFilter != 0 ? 0 : -1;
  } else if (a == "O") {
    s.logBeacons = false;
    s.dxMode = false;
  } else if (a == "G") {
    toggle(s.gateFilter);
    drawSettingsLine(st);
  }
  st.loop.rxLine = a;
  return a;
}

// ---- SETUP ----

void gpsOptionsMenu(Station& st) {
  // The keys differ in kind: A, K and T only switch something on, while D, G and N reverse their
  // flag, so a second press undoes the first. H and S both select the single-port GPS with a
  // period of 180, and H sets hspMode besides.
  std::string a = ask(st, "GPS OPTIONS:  ARNAV, DGPS, GGA, HSP, Klynas, No-GPS, SPM, Timesync");
  NavState& n = st.nav;
  PortState& p = st.ports;
  if (a == "A") n.arnavMode = true;
  if (a == "D") toggle(n.dgpsRelay);
  if (a == "G") toggle(n.ggaMode);
  if (a == "K") st.settings.streetOutput = true;
  if (a == "T") n.timeSyncPending = true;
  if (a == "H") {
    p.hspMode = true;
    p.singlePortGps = true;
    st.transmit.gpsPositPeriod = 180;
  }
  if (a == "N") toggle(p.gpsPaused);
  if (a == "S") {
    p.singlePortGps = true;
    st.transmit.gpsPositPeriod = 180;
  }
}

// Entering replaces the view by latitude 15, longitude 0 and scale 8192; leaving goes back to
// homeView, not to the view in use before. CW and beacon logging are forced to opposite values on
// the way in and on the way out, so earlier choices for them are not kept.
void dxModeChoice(Station& st) {
  Settings& s = st.settings;
  toggle(s.dxMode);
  MapView& v = st.map.view;
  if (s.dxMode) {
    v.centreLat = 15;
    v.centreLon = 0;
    v.scale = 8192;
    st.auxiliary.cwEnabled = true;
    s.logBeacons = false;
    return;
  }
  v.centreLat = st.map.homeView.lat;
  v.centreLon = st.map.homeView.lon;
  v.scale = st.map.homeView.scale;
  // The header table held DX mail while the mode was on.
  for (int i = 1; i <= std::max(st.lists.latestCount, st.lists.dxMailCount); ++i)
    st.lists.headerList[i] = std::string(headerWidth, ' ');
  // Must follow the loop, which takes this count as a bound. With 5 latest rows and 12 mail rows
  // it blanks rows 1 to 12; with the count zeroed first, rows 6 to 12 would keep their mail text.
  st.lists.dxMailCount = 0;
  st.auxiliary.cwEnabled = false;
  s.logBeacons = true;
}

void wideChoice(Station& st) {
  std::string name = "WIDE.sys";
  viewTextFile(st, name, 0);
  std::string a = ask(st, " Hit  W  to set wide,  R  to set RELAY,  hit ENTER to abort...");
  // ENTER leaves before anything changes: the alias stays and the TNC is not set up again.
  if (a.empty()) return;
  std::string& alias = st.settings.myAlias;
  if (a == "W") alias = "WIDE";
  if (a == "R") alias = "RELAY";
  // Comes after W and R so that it overrides both: on HF the alias ends as ECHO, and the WIDE text
  // further down is then not written. initTnc has to follow, as it runs with the final alias.
  if (st.identity.hfBand) alias = "ECHO";
  initTnc(st);
  if (alias == "WIDE") overwriteField(st.lists.positionList[0], positionField::ownText, "WIDE (manual) ");
}

std::string modesMenu(Station& st) {
  std::string a = ask(st, "MODES:  Amtor, DX, Grid-sq, Ignore, NMEAlog, Master, slaVe, Space, WIDE");
  // Kept apart from the key because grid-square mode answers "DoPos" while the tests below still
  // need the letter.
  std::string result = a;
  Settings& s = st.settings;
  TransmitState& tx = st.transmit;
  if (a == "A") toggle(tx.amtorMode);
  if (a == "D") dxModeChoice(st);
  if (a == "G") {
    toggle(tx.gridSquareMode);
    st.ui.positionPage = 0;
    result = "DoPos";
    if (tx.gridSquareMode) st.lists.hookedStation = -1;
    // Beacon logging is tied to the inverse of grid-square mode, so leaving the mode turns logging
    // on even if it was off before.
    s.logBeacons = !tx.gridSquareMode;
    setGridSquareHeader(st);
  }
  if (a == "I") {
    toggle(s.ignoreMode);
    // Only switching on changes the two filters; switching off leaves them as they are. The TNC is
    // set up again in both directions.
    if (s.ignoreMode) {
      s.dxMode = false;
      s.logBeacons = true;
    }
    initTnc(st);
    drawCountdownLine(st);
  }
  if (a == "N") toggleNmeaLog(st);
  // The else keeps one press from setting 1 and clearing it at once. M moves between 0 and 1 and
  // does nothing at -1, so a slave station must first go back to 0 with V.
  if (a == "M" && s.masterSlave == 0)
    s.masterSlave = 1;
  else if (a == "M" && s.masterSlave == 1)
    s.masterSlave = 0;
  // V reaches -1 only from 0. From master, 1, the first press gives 0 and the second gives -1.
  if (a == "V") s.masterSlave = s.masterSlave == 0 ? -1 : 0;
  // O and P are accepted although the prompt does not list them, and they only switch on.
  if (a == "O") st.ports.delormeOnAux = true;
  if (a == "P") st.nav.positionCheckOn = true;
  if (a == "S") {
    toggle(tx.spaceMode);
    // Copied, not toggled, so that grid-square mode follows space mode: ending space mode ends it
    // too, even when G had turned it on earlier.
    tx.gridSquareMode = tx.spaceMode;
  }
  if (a == "W") wideChoice(st);
  st.platform.printAt(2, 54, std::string(25, ' '), st.screen.textColour, st.screen.backgroundColour);
  return result;
}

void otherSettingsMenu(Station& st) {
  std::string a = ask(st, "OTHER SETTINGS:  AGL(avg gnd level), Beeps,  MagVar,  ScreenSaver,  Zone");
  if (a == "S") toggle(st.screen.screenSaverEnabled);
  if (a == "B") toggle(st.settings.quietMode);
  if (a == "A") {
    std::string feet = askLine(st, "Enter your average ground level above sea level in Feet", 6);
    if (!feet.empty()) st.df.ownGroundLevel = static_cast<float>(val(feet));
  }
  if (a == "M") {
    std::string degrees = askLine(st, "Enter your magnetic variation in degrees (W is -)", 5);
    // Truncation is toward zero, so an entry of -7.8 is kept as -7 and 7.8 as 7. An empty entry
    // leaves the old variation.
    if (!degrees.empty()) st.df.magneticVariation = static_cast<float>(std::trunc(val(degrees)));
    promptText(st, "MagVar only corrects Magnetic DF BEAM HEADINGS to TRUE.  All TARN is TRUE!");
  }
  // The same question as at the first start: a zone outside its bounds would corrupt every time stamp.
  if (a == "Z") askTimeZone(st, "Enter new time zone (-5 = EST)");
}

}  // namespace

void xmtMenu(Station& st) {
  std::string answer = ask(st, "XMT WHICH PACKET:  All,  Beacon, bUlletin,  Messages,  Posit,  Objects");
  // The test comes after the question, so the time taken to answer counts toward the 8 seconds.
  // The absolute value covers a clock that jumps back: from 86390 to 5 the plain difference is
  // -86385 and would refuse every command for a long time, while 86385 passes.
  if (std::fabs(now(st) - st.ui.lastXmtTime) <= xmtGuardSeconds) {
    promptText(st, "XMT aborted.  You are transmitting too rapidly.  (Wait 8 secs)...");
    return;
  }
  st.keyboard.currentKey = "X";
  xmtChoice(st, answer);
  if (!answer.empty()) {
    showAlertLine(st, "Transmitting...", kYellow);
    waitPlain(st, 1);
    showAlertLine(st, "", kBlack);
  }
  // Stamped after the send and the pause, so the guard time runs from the end of the command. An
  // empty answer restarts it too, but a refused attempt returns earlier and does not lengthen the
  // wait.
  st.ui.lastXmtTime = now(st);
}

void fileMenu(Station& st) {
  std::string a = ask(st, "FILE CMDs: Append, ChgMpLst, DOS, Load, OrderLsts, Replay, Save, ZeroMem");
  if (a == "A" || a == "L") {
    // Append and Load share one loader, and the key tells it which of the two was asked for.
    loadBackup(st, a);
  } else if (a == "C") {
    changeMapList(st);
    drawSettingsLine(st);
  } else if (a == "D") {
    std::string why = runShell(st);
    // The map is redrawn whether or not the shell ran, and before the alert, so the repaint cannot
    // cover the reason shown.
    redrawTheMap(st);
    if (!why.empty()) showAlertLine(st, " No command shell: " + why, 12);
  } else if (a == "O") {
    orderLists(st);
    showLatest(st);
  } else if (a == "R") {
    replayFile(st);
  } else if (a == "S") {
    saveBackup(st);
  } else if (a == "Z") {
    zeroMemory(st);
    // The list goes on the screen next, so the map is only marked as out of date here and not
    // repainted.
    st.screen.mapPageStale = true;
    showLatest(st);
  }
}

void inputsMenu(Station& st) {
  std::string a = ask(st, "INPUTS:  AddOBJ, DF-brg/sig, My-pos, PwrHtGain");
  // An object can be added from the map screen only; on other screens A does nothing.
  if (a == "A" && st.screen.screenCode == ScreenCode::MAP) {
    enterObject(st);
  } else if (a == "D") {
    // Row 0 is the own station. stationRefresh receives nothing but st, so the row number and the
    // edited line must both be in place in the shared state before it is called. The bearing is
    // entered into the copy, not into the table.
    st.lists.currentStation = 0;
    st.loop.reportLine = st.lists.positionList[0];
    enterDfBearing(st, st.loop.reportLine);
    stationRefresh(st);
    if (st.screen.screenCode == ScreenCode::MAP) PlotCur(st);
  } else if (a == "P") {
    enterPhg(st, PhgMode::Phg, st.lists.positionList[0]);
  } else if (a == "M") {
    std::string& own = st.lists.positionList[0];
    // A new station has no position yet: the first-run hint asks the operator to put the cursor on
    // the QTH first, so that is what ENTER accepts.
    std::string offered =
        st.settings.ownPositionUnset ? cursorPositionText(st) : std::string(field(own, positionField::position));
    std::string position = enterPosition(st, offered);
    st.loop.reportLine = own;
    // The new position goes into the copy in reportLine; the table row is left to stationRefresh.
    setField(st.loop.reportLine, positionField::position, position);
    st.lists.currentStation = 0;
    stationRefresh(st);
    // Read back from the table after the refresh, so the surveyed position comes from the stored
    // record and not from the typed text.
    Degrees d = positionToDegrees(st.lists.positionList[0]);
    st.nav.surveyedLatitude = d.latitude;
    st.nav.surveyedLongitude = d.longitude;
    // Cleared last because the offer above depends on it. From then on My-pos offers the stored
    // position instead of the cursor's.
    st.settings.ownPositionUnset = false;
  }
}

void mapCommandsMenu(Station& st) {
  std::string a = ask(st, "MAPcmds:  Altmap Brdrs Features Hrchry Lock Overlay Plots Save Which");
  // Plots has a menu of its own, so P returns here and never reaches mapCommand.
  if (a == "P") return plotsMenu(st);
  mapCommand(st, a);
}

void plotsMenu(Station& st) {
  std::string a = ask(st, "PLOTS:  CAP, DF, FadeDF, GridSq, Heard, NotHrd, PwrHtGn, RngRngs");
  if (a == "D" || a == "H" || a == "N") {
    // The letter's character code is the plot code that UiState describes. It is set before the
    // redraw, as phgCircles is below, because the redraw is what shows the plot.
    st.ui.signalPlot = a[0];
    redrawTheMap(st);
  } else if (a == "P") {
    st.ui.phgCircles = true;
    redrawTheMap(st);
  } else if (a == "C") {
    drawCapGrid(st);
  } else if (a == "F") {
    drawFadeBisectors(st);
  } else if (a == "G") {
    drawGridSquares(st);
  } else if (a == "R") {
    drawRangeRings(st);
  }
}

void operationsMenu(Station& st) {
  std::string a = ask(st, "OPERATIONS:  COMM, Digipath, Find, Ping, Query, ReplayTrks, UnprotoVIA");
  if (a == "F") {
    findStation(st);
    st.keyboard.currentKey = "G";
  } else if (a == "D") {
    pathList(st);
  } else if (a == "P") {
    announceSend(st);
    if (st.settings.transmitEnabled) tncSendLine(st, "Ping! (test pkt via " + st.transmit.unprotoPath + ")");
  } else if (a == "Q") {
    composeQuery(st);
  } else if (a == "R") {
    replayMemory(st);
  } else if (a == "U") {
    editPath(st);
  } else if (a == "C") {
    std::string port = ask(st, "COMMunicate with GPS, WX, DF or TNC port");
    // ENTER counts as T. G uses the TNC terminal only while the GPS shares the single port;
    // otherwise G, like W, D or another key, opens the auxiliary terminal.
    if (port == "T" || port.empty()) {
      tncTerminal(st, "T", "Entering CMD: mode...");
    } else if (port == "G" && st.ports.singlePortGps) {
      tncTerminal(st, "G", "Entering HSP: mode...");
    } else {
      auxTerminal(st);
    }
  }
  clearBottomRow(st);
}

void wxMenu(Station& st) {
  std::string a = ask(st, "WX cmds:  Alarms, EnterWX, GetNWSsites, LoadWXfile, Query, ShowNWSsites");
  if (a == "A") {
    editWeatherAlarms(st);
  } else if (a == "E") {
    enterWeatherReport(st);
    showWeatherReadout(st, 0);
    // The own station is drawn again only while the map is showing, so its symbol does not land on
    // a list screen.
    if (st.screen.screenCode == ScreenCode::MAP)
      DrwUnit(st, 0, st.lists.positionList[0], st.lists.specialMark[0], st.ui.showJustText, 0, 0);
  } else if (a == "G" || a == "L") {
    if (a == "G") {
      loadWeatherSites(st);
    } else {
      loadWeatherObservations(st);
    }
    redrawTheMap(st);
  } else if (a == "Q") {
    announceSend(st);
    tncSendLine(st, "?WX?");
  } else if (a == "S") {
    promptText(st, "Not yet implemented..");
  }
}

void showJustMenu(Station& st) {
  // Cleared before the question, so ENTER or an unlisted key ends the selection. showJustLast is
  // left alone then and still holds the last class chosen.
  st.ui.showJustText.clear();
  std::string a = ask(st, "SHOW JUST:  Latest, Mobiles, WX or Symbol");
  if (a == "L" || a == "M" || a == "W") {
    st.ui.showJustText = "Do" + a;
    st.ui.showJustLast = st.ui.showJustText;
    if (a == "L") st.settings.fadeToGray = true;
  } else if (a == "S") {
    std::string symbol;
    pickSymbol(st, symbol);
    // A pick that yields no symbol leaves the selection off and the remembered class unchanged.
    if (!symbol.empty()) {
      st.ui.showJustText = symbol;
      st.ui.showJustLast = symbol;
    }
  } else if (a.empty()) {
    clearPromptLine(st);
  }
  if (st.screen.screenCode == ScreenCode::POSITS || st.screen.screenCode == ScreenCode::POSITS_J) {
    // With the selection off the filtered form is the whole list.
    if (st.ui.showJustText.empty())
      showPositions(st);
    else
      showJust(st);
  } else {
    redrawTheMap(st);
  }
}

std::string controlsMenu(Station& st) {
  drawCountdownLine(st);
  std::string a = ask(st, "CONTROLS:  Bands...,  DR,  Filters...,  K/m,  Log,  Xmt,  Uplnks,  cW");
  Settings& s = st.settings;
  if (a == "K") toggle(s.metricUnits);
  if (a == "D") toggle(s.deadReckoning);
  if (a == "L") toggle(s.loggingEnabled);
  if (a == "U") toggle(s.uplinksEnabled);
  if (a == "X") toggle(s.transmitEnabled);
  if (a == "B") a = bandsMenu(st);
  if (a == "W") a = cwMenu(st);
  if (a == "F") a = filtersMenu(st);
  drawCountdownLine(st);
  drawSettingsLine(st);
  st.loop.rxLine = a;
  return a;
}

std::string setupMenu(Station& st) {
  std::string a = ask(st, "SETUP:  GPS..., Modes..., Other..., POSrate, SAVE, TNC");
  // Only S and Modes change this. The GPS and Other menus leave their own keys in rxLine, and the
  // assignment at the end replaces them with G or O.
  std::string result = a;
  if (a == "T") {
    initTnc(st);
  } else if (a == "P") {
    askPeriods(st);
  } else if (a == "S") {
    // The Modes menu can also return "S", for Space, so the SETUP choice is spelled out to keep
    // the two apart.
    result = "SAVE";
  } else if (a == "G") {
    gpsOptionsMenu(st);
  } else if (a == "M") {
    result = modesMenu(st);
  } else if (a == "O") {
    otherSettingsMenu(st);
  }
  clearBottomRow(st);
  drawSettingsLine(st);
  st.loop.rxLine = result;
  return result;
}
