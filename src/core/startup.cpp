// Start-up: from nothing to the first pass of the main loop, in the order the station needs it:
// the display first (everything after it prints), then the defaults and the command tail, then
// the configuration and the map list, then the ports and the TNC, then the first screen.
#include "core/startup.h"

#include "config/config_file.h"
#include "core/main_loop.h"
#include "core/recovery.h"
#include "core/screen.h"
#include "core/station_state.h"
#include "core/status_lines.h"
#include "core/text.h"
#include "files/backup.h"
#include "map/map_list.h"
#include "map/projection.h"
#include "map/redraw.h"
#include "stations/list_screens.h"
#include "tnc/heard_lines.h"
#include "tnc/ports.h"

namespace {

void printRow(Station& st, int row, int col, std::string_view text) {
  st.platform.printAt(row, col, text, st.screen.textColour, st.screen.backgroundColour);
}

void createTables(Station& st) {
  // The tables are fixed-size members of the station; only the screen state starts over here.
  st.screen.screenCode = ScreenCode::OTHR;
  st.screen.textRows = 25;
  st.screen.maxTextRows = 25;
  st.screen.displayType = "VGA";
  st.screen.halfScreenHeight = 175;
  st.screen.verticalScale = 1;
  st.screen.cellHeight = 14;
  st.platform.clearScreen();
}

// The restore flag or the configuration extension from a DOS command tail such as "/B" or "/XYZ".
void readCommandTail(Station& st, const std::string& commandTail) {
  std::string extension = "TRN";
  int slash = instr(commandTail, "/");
  if (slash > 0) {
    std::string word = upper(mid(commandTail, slash + 1, 3));
    // A switch ends at a blank: "/B /X" is the restore switch, not the extension "B /".
    int blank = instr(word, " ");
    if (blank > 0) word = left(word, blank - 1);
    if (word == "B") {
      st.settings.restoreFromBackup = true;
    } else if (!word.empty()) {
      extension = word;
    }
  }
  st.settings.configExtension = extension;
  st.settings.configFileName = "\\CFIG68c." + extension;
}

void setBuiltInDefaults(Station& st) {
  TransmitState& tx = st.transmit;
  tx.beaconInterval = 120;
  tx.positInterval = 30;
  st.lists.objectInterval[1] = 8;
  st.lists.outgoingInterval[1] = 8;
  st.ports.auxPollInterval = 30;
  tx.gpsPositPeriod = 540;
  if (tx.maxPositPeriod < 600) tx.maxPositPeriod = 1200;

  st.lists.hookedStation = -1;
  st.lists.trackedStation = -1;
  st.lists.alarmStation = -1;

  st.identity.hfBand = false;
  st.settings.ignoreMode = false;

  Settings& s = st.settings;
  s.transmitEnabled = true;
  s.deadReckoning = true;
  s.loggingEnabled = true;
  s.uplinksEnabled = true;
  s.fadeToGray = true;
  s.fadeOffTime = -1;
  s.fineFilter = 0;
  s.gateFilter = false;
  s.logBeacons = true;

  st.map.features = FeatureFlags{};
  st.screen.textColour = kWhite;
  st.screen.backgroundColour = kBlack;
  st.ui.showJustText.clear();  // the SHOW JUST selection off
  st.decode.symbolBySsid = "aBfbYX's>SOjRkv";
  st.weather.tenMinuteRain[7] = 9;  // not started
  WeatherState& w = st.weather;
  w.highTempLimit = 999;
  w.lowTempLimit = -99;
  w.rainLimit = 99;
  w.windAlarmThreshold = 99;
  w.alarmRange = 1024;
}

void fillTables(Station& st) {
  st.map.helpLegend = defaultHelpLegend();
  for (int row = 1; row <= 12; ++row) st.transmit.digipeaterPaths[row] = "*";
}

void showSuspendedNotice(Station& st) {
  int row = st.screen.textRows;
  printRow(st, row, 1, " **|  Packet Processing is SUSPENDED while YELLOW-boxed PROMPTS are visible |**");
  boxRow(st, row, kLightRed);
}

// Drops the TNC's answers to its set-up; the frames it heard meanwhile are kept for the loop.
void flushTnc(Station& st) {
  waitSeconds(st, 0.02);
  holdWaitingLines(st);
}

void drawFirstScreen(Station& st) {
  if (!st.settings.ownPositionUnset) {
    drawSettingsLine(st);
    return;
  }
  int row = st.screen.textRows - 2;
  printRow(st, row, 1, "** MAP is defaulted to Lat/Long/Rng given on 1st 3 lines of MAPLIST.trn file **");
  printRow(st, row + 1, 1, "** Non-US stations should use text editor to center this map on your country **");
  int top = (row - 1) * st.screen.cellHeight;
  int bottom = (row + 1) * st.screen.cellHeight - 1;
  st.platform.box(0, top, 639, bottom, kLightRed);
}

// The geometry of a 640x200 screen.
void useLowScreen(ScreenState& s) {
  s.halfScreenHeight = 100;
  s.verticalScale = 0.5714286f;
  s.cellHeight = 8;
}

}  // namespace

void probeDisplay(Station& st) {
  ScreenState& s = st.screen;
  Platform& p = st.platform;
  if (p.setMode(640, 350, 16)) {
    p.setPalette(kBrown, 6);
  } else {
    s.displayType = "EGA";
  }
  if (s.displayType == "EGA" && !p.setMode(640, 200, 16)) s.displayType = "CGA";
  if (s.displayType != "CGA") {
    s.maxTextRows = p.setTextRows(43) ? 43 : 25;
    p.setTextRows(25);
    p.setPalette(kBrown, 6);
    s.hasSecondPage = p.setPages(1, 1);
    p.setPages(0, 0);
    s.displayPage = 0;
    // An EGA that fell back to 640x200 has the low screen: the map and the text rows must fit it.
    if (p.height() == 200) useLowScreen(s);
    return;
  }
  useLowScreen(s);
  s.maxTextRows = 25;
  s.hasSecondPage = false;
  if (!p.setMode(640, 200, 16)) p.setMode(640, 200, 2);
}

void setTextRows(Station& st) {
  ScreenState& s = st.screen;
  if (s.textRows > s.maxTextRows) s.textRows = s.maxTextRows;
  if (!st.platform.setTextRows(s.textRows)) {
    s.textRows = 25;
    st.platform.setTextRows(25);
  }
  // 43 rows and the low screen have 8-pixel cells; the boxes follow the cells.
  s.cellHeight = (s.textRows == 43 || s.halfScreenHeight == 100) ? 8 : 14;
  if (s.displayType == "VGA") st.platform.setPalette(kBrown, 6);
  if (s.textRows == 43) {
    printRow(st, 15, 10, "HIGH RESOLUTION 43 LINE MODE.  Hit any TARN command to continue...");
  } else {
    printRow(st, 15, 10, "LOW res 25 line mode.  Hit any TARN command to continue...");
  }
}

void updateTimeStamps(Station& st) {
  std::string date = st.platform.dateText();  // MM-DD-YYYY
  std::string time = st.platform.timeText();  // HH:MM:SS
  std::string day = mid(date, 4, 2);
  std::string hour = mid(time, 1, 2);
  std::string minute = mid(time, 4, 2);
  const Identity& id = st.identity;
  if (!id.clockIsUtc && id.hfBand) {
    int h = static_cast<int>(val(hour) - id.timeZone);
    int d = static_cast<int>(val(day));
    if (h < 0) {
      h += 24;
      d -= 1;
    } else if (h >= 24) {
      h -= 24;
      d += 1;
    }
    hour = zeroPad(h, 2);
    day = zeroPad(d, 2);
  }
  TimeStamps& t = st.time;
  t.clockStamp = day + hour + minute;
  t.receivedStamp = t.clockStamp + " ";
  t.reportTimeStamp = "@" + t.clockStamp + ((id.clockIsUtc || id.hfBand) ? "z" : "/");
  t.currentHour = static_cast<int>(val(hour));
}

void initDefaults(Station& st, const std::string& commandTail) {
  // Keys typed before the station was ready are not commands; a key script starts after this.
  st.platform.drainKeys();
  readCommandTail(st, commandTail);
  st.settings.mapListName = "MAPLIST.USA";
  setTextRows(st);
  st.settings.myAlias = "RELAY";
  st.transmit.unprotoPath = "RELAY";
  st.ports.tncModeWord = "TNC";
  setBuiltInDefaults(st);
  updateTimeStamps(st);
  fillTables(st);
  showSuspendedNotice(st);
  // The small drawing strings need no loading: they are the constant table of map/symbols.h.
  st.decode.queryText = "?TARN?";
}

void startStation(Station& st, const std::string& commandTail) {
  st.identity.versionText = kVersionText;
  st.ports.tncModeWord = "TNC";
  createTables(st);
  probeDisplay(st);
  setMapGeometry(st);
  initDefaults(st, commandTail);
  st.map.minShownRange = 256;
  st.map.lockedSlot = -1;
  // From here on a trapped run-time error goes to the recovery routine, step by step.
  bool loaded = false;
  runTrapped(st, [&] { loaded = loadConfig(st); });
  if (!loaded) {
    st.errors.errorCode = 0;
    runTrapped(st, [&] { firstTimeQuestions(st, st.identity.versionText); });
  }
  st.map.viewConfigured = !(st.map.view.centreLat == 0 && st.map.view.centreLon == 0);
  runTrapped(st, [&] { readMapList(st); });
  std::string restoreFailure;
  if (st.settings.restoreFromBackup) {
    st.errors.currentFileName = "BACKUP.BK";
    runTrapped(st, [&] {
      if (!restoreBackup(st)) restoreFailure = st.errors.currentFileName + "-NotFound";
    });
  }
  if (st.ports.gpsOnAux || st.ports.singlePortGps) {
    // The receiver sets the position; until it does the own record has none.
    if (st.lists.positionList[0].size() >= 42) {
      std::string& own = st.lists.positionList[0];
      setField(own, positionField::latitude, "0000.00N");
      setFlag(own, positionField::symbolTable, '/');
      setField(own, positionField::longitudeNumber, "00000.00");
    }
    runTrapped(st, [&] { showPositions(st); });
    st.screen.mapPageStale = true;
  } else if (!st.settings.restoreFromBackup) {
    runTrapped(st, [&] { redrawMap(st); });
  }
  st.lists.hookedStation = -1;
  // The screen saver counts idle time from here: starting the station is the operator's last act.
  // (Set before the ports open, so that a port's notice stays until a key is really pressed.)
  st.keyboard.lastKeyTime = st.platform.timer();
  runTrapped(st, [&] { openPorts(st); });
  runTrapped(st, [&] { flushTnc(st); });
  runTrapped(st, [&] { drawFirstScreen(st); });
  // The first screen covered the status line's report; the alert line keeps it in sight.
  if (!restoreFailure.empty()) showAlertLine(st, restoreFailure, kLightRed);
  st.errors.currentFileName = "COMM";
  st.errors.errorCode = 0;
  st.loop.started = true;
}

void startUp(Station& st, const std::string& commandTail) {
  startStation(st, commandTail);
  st.platform.logEvent("station " + trim(st.identity.ownCallsign) + " running in " + st.platform.options().stationDir);
  mainLoop(st);
}
