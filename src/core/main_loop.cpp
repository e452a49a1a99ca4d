// The main loop: one polling pass after another over the TNC port, the keyboard and the auxiliary
// port, with the 5-second housekeeping pass that drives every timed chore. A pass that finds
// nothing to do waits until the next pass can have work (a timer due, input at a port, a key), so
// that an idle station costs next to no processor time.
#include "core/main_loop.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>

#include "core/recovery.h"
#include "core/screen.h"
#include "core/startup.h"
#include "core/station_state.h"
#include "core/status_lines.h"
#include "core/text.h"
#include "decode/decoder.h"
#include "decode/dx.h"
#include "df/direction_finding.h"
#include "files/beacon_log.h"
#include "map/mouse.h"
#include "nav/nmea_input.h"
#include "nav/nmea_output.h"
#include "stations/hooked_commands.h"
#include "stations/list_maintenance.h"
#include "stations/list_screens.h"
#include "stations/table_invariants.h"
#include "tnc/heard_lines.h"
#include "tnc/ports.h"
#include "tnc/transmit.h"
#include "ui/dispatch.h"
#include "weather/weather_station.h"

namespace {

constexpr double kIdleSleep = 0.01;
// A busy channel must not starve the keyboard: one call reads lines for at most this long.
constexpr double kReceiveBudget = 1.0;

constexpr double kNever = std::numeric_limits<double>::infinity();

void printRow(Station& st, int row, int col, std::string_view text) {
  st.platform.printAt(row, col, text, st.screen.textColour, st.screen.backgroundColour);
}

double now(Station& st) { return st.platform.timer(); }

// Lines the pass takes from the TNC: held ones, a whole line already read, or more than a
// fragment waiting at the port.
bool linesWaiting(Station& st) {
  return !st.loop.heldLines.empty() || tncWaiting(st) > 9 || st.loop.rxPartial.find('\r') != std::string::npos;
}

void commitPendingReport(Station& st) {
  LoopState& l = st.loop;
  // Measured as every timer is, so a fix taken just before midnight is still committed after it.
  if (l.pendingTime == 0 || std::fabs(now(st) - l.pendingTime) <= 2.3) return;
  st.lists.currentStation = l.pendingStation;
  l.pendingStation = -1;
  l.reportLine = l.pendingReport;
  l.pendingTime = 0;
  st.nav.fixTaken = false;
  stationRefresh(st);
  refreshLine(st, st.lists.currentStation, " Pos");
}

// One line and each report the decoder splits off it.
void handleReceivedLine(Station& st) {
  LoopState& l = st.loop;
  for (;;) {
    l.rawLineHistory[l.rawLineIndex] = l.rxLine;
    l.rawLineIndex = (l.rawLineIndex + 1) % rawLineSlots;
    l.previousStation = -1;
    st.errors.packetCount += 1;
    DoRcvPkt(st, l.rxLine);
    int decoded = st.lists.currentStation;
    if (l.previousStation >= 0) {
      st.lists.currentStation = l.previousStation;
      l.previousStation = -1;
      l.reportLine = l.previousReport;
      stationRefresh(st);
    }
    if (st.decode.courseAdded) {
      st.lists.currentStation = l.pendingStation;
      l.pendingStation = -1;
      st.nav.fixTaken = false;
      l.reportLine = l.pendingReport;
      l.pendingTime = 0;
      stationRefresh(st);
    }
    if (decoded >= 0 && st.decode.commitNow) {
      st.lists.currentStation = decoded;
      l.reportLine = st.decode.decodedRecord;
      stationRefresh(st);
    }
    if (l.pendingLine.empty()) return;
    l.rxLine = l.pendingLine;
    l.pendingLine.clear();
  }
}

// The GPS on the auxiliary port: the newest sentences of a backlog, for at most 3 s.
bool readGpsFix(Station& st) {
  PortState& p = st.ports;
  if (!p.gpsOnAux || p.gpsPaused) return false;
  if (auxWaiting(st) <= 40 || std::fabs(now(st) - st.loop.lastAuxPollTime) <= p.auxPollInterval) return true;
  showStatusField(st, " Getting NMEA fix... ", kLightGreen);
  while (auxWaiting(st) > 500) auxRead(st, 250);
  st.nav.courseTaken = false;
  st.nav.fixTaken = false;
  double start = now(st);
  while (!st.nav.courseTaken && std::fabs(now(st) - start) <= 3 && auxWaiting(st) >= 40) {
    std::string line = auxReadLine(st);
    if (!line.empty() && static_cast<unsigned char>(line[0]) < ' ') line.erase(0, 1);
    takeOwnSentence(st, line);
  }
  housekeeping(st);
  return true;
}

// The shared-port GPS: DTR low hands the TNC line to the GPS, and back after 2.2 s.
bool switchSharedPort(Station& st) {
  PortState& p = st.ports;
  if (!p.hspMode || p.gpsPaused) return false;
  int control = tncModemControl(st);
  double t = now(st);
  if ((control & 1) != 0 && std::fabs(t - st.loop.lastAuxPollTime) > p.auxPollInterval) {
    showStatusField(st, " Toggling for NMEA...", kLightGreen);
    setTncModemControl(st, control & ~1);
    st.loop.hspToggleTime = t;
  }
  if ((control & 1) == 0 && std::fabs(t - st.loop.hspToggleTime) > 2.2) {
    showStatusField(st, " HSP PORT TIME OUT...", kLightGreen);
    setTncModemControl(st, control | 3);
    st.loop.lastAuxPollTime = t;
  }
  return true;
}

bool readWeatherOrDf(Station& st) {
  PortState& p = st.ports;
  if (!p.wxOnAux && !p.dfOnAux) return false;
  double elapsed = std::fabs(now(st) - st.loop.lastAuxReadTime);
  if (auxWaiting(st) <= 1 || elapsed <= p.auxPollInterval || p.gpsPaused) return true;
  st.loop.lastAuxReadTime = now(st);
  if (p.wxOnAux) {
    readWeatherStation(st, st.loop.reportLine);
  } else {
    readDfUnit(st, st.loop.reportLine, elapsed);
  }
  st.lists.currentStation = 0;
  stationRefresh(st);
  return true;
}

void serviceAuxPort(Station& st) {
  if (readGpsFix(st)) return;
  if (switchSharedPort(st)) return;
  readWeatherOrDf(st);
}

void sendNetconObject(Station& st) {
  LoopState& l = st.loop;
  if (l.netconIndex == 0 || now(st) - l.lastNetconTime <= l.netconPeriod) return;
  l.netconIndex += 1;
  if (l.netconIndex > st.lists.positionCount) l.netconIndex = 1;
  for (int row = l.netconIndex; row <= st.lists.positionCount && row < kTableRows; ++row) {
    if (flag(st.lists.positionList[row], positionField::kind) != kindObject) continue;
    st.keyboard.currentKey = "X";
    sendObject(st, "+", row);
    st.keyboard.currentKey = "";
    break;
  }
  l.lastNetconTime = now(st);
}

// The alarm station is shown the way the G key shows a station: on the map only the cursor moves to
// it; elsewhere the map, at a range of at most 32, is centred on it and redrawn. A forced
// transmission ("X") waiting for the transmit check is kept.
void showAsGoCommand(Station& st) {
  std::string key = st.keyboard.currentKey;
  if (st.screen.screenCode == ScreenCode::MAP) {
    st.keyboard.currentKey = "G";
  } else {
    st.keyboard.currentKey = " ";
    if (st.map.view.scale > 32) st.map.view.scale = 32;
  }
  centreOnStation(st);
  st.keyboard.currentKey = key;
}

void soundAlarm(Station& st) {
  StationTables& t = st.lists;
  if (!t.alarmRaised) return;
  t.alarmRaised = false;
  if (!st.settings.quietMode) {
    for (int i = 0; i < 8; ++i) {
      st.platform.sound(2000, 1);
      waitPlain(st, 0.1);
    }
  }
  if (t.alarmStation >= 0 && !t.alarmShown) {
    t.alarmShown = true;
    t.currentStation = t.alarmStation;
    showAsGoCommand(st);
  }
}

// Clock seconds until `fabs(now - mark) > span` holds, as long as the clock runs on (0 or less
// when it holds).
double dueAfter(double now, double mark, double span) { return std::fabs(now - mark) > span ? 0 : span - (now - mark); }

// A port that could not be opened is tried again once its retry time comes (see retryOpen).
double retryDueIn(double now, const std::unique_ptr<SerialPort>& port, const std::string& openError,
                  const std::string& name, double retryTime) {
  if (port || openError.empty() || comPortNumber(name) == 0) return kNever;
  return now < retryTime && retryTime - now <= 60 ? retryTime - now : 0;
}

// A port whose link went or came back is reported by the next pass (see watchPort).
bool linkChanged(SerialPort* port, bool up) { return port && port->connected() != up; }

double auxPortDueIn(Station& st, double now) {
  const PortState& p = st.ports;
  const LoopState& l = st.loop;
  if (p.gpsOnAux && !p.gpsPaused) {
    if (auxWaiting(st) <= 40) return kNever;  // the port's own wake tells when more comes
    return dueAfter(now, l.lastAuxPollTime, p.auxPollInterval);
  }
  if (p.hspMode && !p.gpsPaused) {
    bool gpsHasLine = (tncModemControl(st) & 1) == 0;
    return gpsHasLine ? dueAfter(now, l.hspToggleTime, 2.2) : dueAfter(now, l.lastAuxPollTime, p.auxPollInterval);
  }
  if ((p.wxOnAux || p.dfOnAux) && !p.gpsPaused && auxWaiting(st) > 1) {
    return dueAfter(now, l.lastAuxReadTime, p.auxPollInterval);
  }
  return kNever;
}

// How far off the next pass has work: 0 when it has now, else the clock seconds at least until it
// can have (the ports' input and the keys are the platform's to watch). Mirrors the pass.
double passDueIn(Station& st) {
  const LoopState& l = st.loop;
  const PortState& p = st.ports;
  // Looked at first: the pass that follows a line's arrival is the one most often asked about.
  if (p.tncPortEnabled && p.tncModeWord == "TNC" && linesWaiting(st)) return 0;
  double t = now(st);
  double due = dueAfter(t, l.lastHousekeeping, 5);
  if (p.tncPortEnabled) due = std::min(due, retryDueIn(t, p.tnc, p.tncOpenError, p.tncPortName, p.tncRetryTime));
  due = std::min(due, retryDueIn(t, p.aux, p.auxOpenError, p.auxPortName, p.auxRetryTime));
  if (linkChanged(p.tnc.get(), p.tncUp) || linkChanged(p.aux.get(), p.auxUp)) return 0;
  // A link made again is set up again.
  if (p.tnc && p.tnc->connected() && p.tnc->openings() != p.tncOpenings) return 0;
  if (l.pendingTime != 0) due = std::min(due, dueAfter(t, l.pendingTime, 2.3));
  if (p.mouseOnAux || !st.keyboard.pushedKey.empty()) return 0;
  if (st.map.view.cursorPending) due = std::min(due, dueAfter(t, st.keyboard.lastKeyTime, 0.1));
  due = std::min(due, auxPortDueIn(st, t));
  if (st.settings.streetOutput) due = std::min(due, dueAfter(t, l.lastAuxPollTime, p.auxPollInterval));
  return std::max(due, 0.0);
}

}  // namespace

void receiveTncLines(Station& st) {
  double began = now(st);
  // Whole lines already read into rxPartial are taken too: a burst of lines read at once would
  // otherwise sit there until the TNC sends again.
  while ((!st.loop.heldLines.empty() || tncWaiting(st) > 0 || st.loop.rxPartial.find('\r') != std::string::npos) &&
         std::fabs(now(st) - began) < kReceiveBudget) {
    st.decode.commitNow = false;
    st.decode.courseAdded = false;
    st.decode.tarnPacket = false;
    st.decode.lastEventTag = "Hrd:";
    takeReceivedLine(st, st.loop.rxLine);
    st.loop.lastRxTime = now(st);
    handleReceivedLine(st);
  }
}

void showChannelLoad(Station& st) {
  LoopState& l = st.loop;
  double elapsed = now(st) - l.lastChannelLoadTime;
  if (elapsed > 0 && elapsed < 600) {
    // Each received line is counted as 2 s of air time.
    int load = static_cast<int>(st.errors.packetCount * 200.0 / elapsed);
    if (load > 30) {
      int colour = load > 90 ? kLightRed : (load > 60 ? kYellow : kLightGreen);
      printRow(st, st.screen.textRows, 53, " Channel Load is at" + numberText(load) + "% ");
      boxRow(st, st.screen.textRows, colour, 416, 639);
    }
  }
  l.lastChannelLoadTime = now(st);
  st.errors.packetCount = 0;
}

void housekeeping(Station& st) {
  LoopState& l = st.loop;
  l.lastHousekeeping = now(st);
  updateTimeStamps(st);
  st.platform.randomize(now(st));
  if (now(st) - l.lastRxTime > 9) {
    st.nav.fixTaken = false;
    if (st.settings.dxMode) sortDxMail(st);
  }
  sendNetconObject(st);
  // A slot number read back from a file is held to the table before it is used.
  int slot = std::clamp(st.lists.heardSlot, 0, heardSlots - 1);
  if (st.time.currentHour != st.lists.heardCount[slot][0]) hourTick(st);
  soundAlarm(st);
  screenSaver(st);
  transmitCheck(st);
  st.keyboard.currentKey = "";
  watchPorts(st);
  noteDroppedFrames(st);
  drawCountdownLine(st);
  l.hfRateFactor = st.identity.hfBand ? 2 : 1;
  beaconLogCheck(st);
  if (std::fabs(now(st) - l.lastChannelLoadTime) > 15) showChannelLoad(st);
  Settings& s = st.settings;
  if (!s.fadeToGray && s.fadeOffTime >= 0 && std::fabs(now(st) - s.fadeOffTime) > 9999) {
    s.fadeToGray = true;
    s.fadeOffTime = -1;
  }
}

void afterCommandNotices(Station& st) {
  if (st.loop.netconIndex != 0) {
    showAlertLine(st, " ***  CAUTION!  NETCON is enabled!  You control ALL POSITS!  (^N to cancel)  ***", kLightRed);
  }
  if (!st.messages.newBulletin || std::fabs(now(st) - st.loop.lastBulletinAlert) <= 10) return;
  st.loop.lastBulletinAlert = now(st);
  printRow(st, 1, 18, " NEW BULLETIN! CK B-PAGE ");
  st.platform.box(132, 0, 346, st.screen.cellHeight, kLightMagenta);
  if (st.settings.quietMode) return;
  for (double frequency : {200.0, 700.0, 1500.0}) st.platform.sound(frequency, 3);
}

void mainLoopPass(Station& st) {
  st.errors.errorCode = 0;
  if (std::fabs(now(st) - st.loop.lastHousekeeping) > 5) housekeeping(st);
  // Every pass, not only at housekeeping: a lost link is on the status line at once.
  watchPorts(st);
  commitPendingReport(st);
  bool busy = false;
  if (st.ports.tncPortEnabled && linesWaiting(st) && st.ports.tncModeWord == "TNC") {
    receiveTncLines(st);
    busy = true;
  }
  st.loop.rxLine.clear();
  if (st.ports.mouseOnAux) serviceMouse(st);
  dispatchKey(st);
  serviceAuxPort(st);
  if (st.settings.streetOutput && std::fabs(now(st) - st.loop.lastAuxPollTime) > st.ports.auxPollInterval) {
    writeStreetsFile(st);
    st.loop.lastAuxPollTime = now(st);
  }
  if (busy) {
    st.platform.poll();
  } else {
    st.platform.idle(kIdleSleep, {st.ports.tnc.get(), st.ports.aux.get()}, [&] { return passDueIn(st); });
  }
}

void mainLoop(Station& st) {
  // A trapped error ends only its pass (or is retried); the loop itself never stops on one. Every
  // pass ends with the tables whole (the decoder and the message screens patch tables outside the
  // list procedures too, so each pass is checked as a whole).
  // A quit request (window closed, signal) is taken here, between passes, where no update is half
  // done; the key reads of the pass and of its prompts take it too.
  for (;;) mainLoopTurn(st);
}

void mainLoopTurn(Station& st) {
  st.platform.endIfQuitRequested();
  runTrapped(st, [&] { mainLoopPass(st); });
  checkTableInvariants(st);
  // On the virtual clock the passes that would find nothing are not run, only their steps taken.
  st.platform.skipIdleSteps(kIdleSleep, {st.ports.tnc.get(), st.ports.aux.get()}, [&] { return passDueIn(st); });
}
