// The transmit schedules and every sender of the station's own packets.
#include "tnc/transmit.h"

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "core/screen.h"
#include "core/station_state.h"
#include "core/text.h"
#include "decode/messages.h"
#include "map/redraw.h"
#include "stations/list_maintenance.h"
#include "stations/list_screens.h"
#include "tnc/heard_lines.h"
#include "tnc/ports.h"

namespace {

const std::string kControlC = "\x03";
constexpr double kCharacterTime = 0.02;
// Tied to the latest-record field, so a text typed at the prompt cannot be longer than the column
// that stores it.
constexpr int kBeaconTextWidth = latestField::beaconText.width;
// Seconds to the next report after a changed one when no position device is active. While nothing
// changes the gap then grows 8, 18, 38, 78 and so on up to maxPositPeriod.
constexpr float kChangedPositPeriod = 8;
// How far ahead a pass looks at first: the next due time starts at now plus this span, and
// trackDue pulls it nearer for each object with an earlier time.
constexpr double kObjectPassSpan = 600;
constexpr double kMessagePassSpan = 750;

double now(Station& st) { return st.platform.timer(); }

// Holds for a whole transmit check, because currentKey is cleared at the end of it. The comparison
// with a capital works because dispatchKey upper-cases a key before storing it.
bool forced(const Station& st) { return st.keyboard.currentKey == "X"; }

bool isSlave(const Station& st) { return st.settings.masterSlave == -1; }

// Row 0 of the position list is the own station, which is why the object loops start at row 1.
std::string ownCall(const Station& st) { return rtrim(field(st.lists.positionList[0], positionField::callsign)); }

void printRow(Station& st, int row, int col, std::string_view text, int background) {
  st.platform.printAt(row, col, text, st.screen.textColour, background);
}

void beep(Station& st) {
  if (!st.settings.quietMode) st.platform.sound(800, 4);
}

// The last row a table of per-record schedules may be indexed with.
int lastScheduledRow(const Station& st) {
  return std::min({st.lists.positionCount, objectScheduleRows - 1, kTableRows - 1});
}

// Slots run from 1, so an empty table gives 0 and a loop from 1 does not run at all.
int lastOutgoingSlot(const Station& st) { return std::clamp(st.lists.outgoingCount, 0, maxOutgoingMessages); }

// ---- Path warnings ----

void warnEchoOnHf(Station& st) {
  int h = st.screen.cellHeight;
  st.platform.fillBox(128, 6 * h, 532, static_cast<int>(11.5 * h), kLightRed);
  const char* lines[] = {
      " You have  ECHO  included in your HF path!  Every ", " single packet from your station will be REPEATED ",
      " by EVERY other station on frequency  Nationwide! ", " On a good day YOU ARE TOTALLY BLOCKING THE FREQ ",
      " FOR EVERYONE ELSE!  Is your EGO that BIG ?????? "};
  int row = 7;
  for (const char* line : lines) printRow(st, row++, 17, line, kLightRed);
  beep(st);
}

void warnGateOnHf(Station& st) {
  beep(st);
  clearPromptLine(st);
  st.platform.print(" Do you realy need to digipeat on HF?.  This cuts channel capacity in HALF! ");
}

void warnGateOnVhf(Station& st) {
  int h = st.screen.cellHeight;
  st.platform.fillBox(128, 6 * h, 526, static_cast<int>(13.5 * h), kLightRed);
  const char* lines[] = {
      " You have GATE included in your VHF path!  Every ", " single packet from your station is being forced ",
      " to HF via the local GATE.  HF is 4 times slower ", " and VHF users with GATE set, will tie up the HF ",
      " net nationwide!  GATE was designed for HF boats ", " and mobiles to relay their  movements back home ",
      " onto VHF.  The net will choke if VHFers use it. "};
  int row = 7;
  for (const char* line : lines) printRow(st, row++, 17, line, kLightRed);
  beep(st);
}

// At most one warning appears, and ECHO on HF is tested first. instr counts from 1 and gives 0 for
// no match, so "gate > 4" means GATE is present but not at the head of the path: "GATE,RELAY"
// gives 1 and passes, "RELAY,GATE" gives 7 and warns. With a KAM on VHF, GATE must start beyond
// position 17 to warn.
void warnAboutPath(Station& st) {
  const std::string& path = st.transmit.unprotoPath;
  bool hf = st.identity.hfBand;
  int gate = instr(path, "GATE");
  if (hf && instr(path, "ECHO") > 0) {
    warnEchoOnHf(st);
  } else if (hf && gate > 4) {
    warnGateOnHf(st);
  } else if (!hf && gate > (st.ports.tncIsKam ? 17 : 4)) {
    warnGateOnVhf(st);
  }
}

// ---- Beacon ----

std::string beaconText(const Station& st) { return rtrim(field(st.lists.latestList[0], latestField::text)); }

// The KAM's AMTOR transmission: the text, then control-C "T" (transmit) and control-C "E" (end).
void sendAmtor(Station& st, const std::string& text) {
  tncWrite(st, "\r");
  tncWrite(st, text);
  tncWrite(st, kControlC + "T" + kControlC + "E");
}

// Needs no command dialogue: the text is typed straight to the TNC and the control-C pairs start
// and end the transmission. MYCALL and pendingTncCommand are therefore not sent in AMTOR mode.
void sendAmtorBeacon(Station& st) {
  const std::string& own = st.lists.latestList[0];
  tncWrite(st, "\r");
  namespace lf = latestField;
  tncWrite(st, "TARN DE " + std::string(field(own, lf::baseCall)) + flag(own, lf::ssidDigit) + "/" +
                   std::string(field(own, lf::reportTime)) + " " + rtrim(field(own, lf::beaconText)) + "\r");
  tncWrite(st, kControlC + "T" + kControlC + "E");
}

// Command mode, MYCALL, a disconnect and the pending TNC command, then converse mode and the beacon.
void beaconDialogue(Station& st) {
  tncWrite(st, kControlC);
  waitSeconds(st, kCharacterTime);
  announceSend(st);
  std::string answer = readTncAnswer(st, 1);
  // No text yet need not mean a dead TNC: one already in command mode should answer a bare CR with
  // its prompt, so it gets that second chance before it is reported as not responding.
  if (answer.empty()) {
    tncWrite(st, "\r");
    waitSeconds(st, kCharacterTime);
    answer = readTncAnswer(st, 1);
  }
  // Only the tail is compared, so an echo or other text ahead of the prompt does not matter. A
  // missing prompt is shown and noted, but the dialogue still runs to its end and the beacon is
  // written.
  bool answered = right(rtrim(answer), 4) == "cmd:";
  if (!answered) showStatusField(st, " TNC not responding ", kLightRed);
  noteTncAnswer(st, answered);
  tncSendLine(st, "MYCALL " + ownCall(st));
  readTncAnswer(st, 1);
  tncSendLine(st, "D");
  waitSeconds(st, kCharacterTime);
  readTncAnswer(st, 1);
  // sendPosition leaves its BT command here, because it sends in converse mode where a command
  // would go out as text. There is room for one: a newer command replaces an unsent one, and
  // clearing it keeps it from being repeated with each beacon.
  std::string& pending = st.transmit.pendingTncCommand;
  if (!pending.empty()) {
    tncSendLine(st, pending);
    pending.clear();
    readTncAnswer(st, 1);
  }
  // Converse mode must be entered before the beacon text, or the TNC would take the text for a
  // command. The longer wait gives it time to switch.
  tncSendLine(st, "conv");
  waitSeconds(st, 0.1);
  sendLine(st, beaconText(st));
}

// ---- Position ----

float ownSpeed(const std::string& own) {
  if (flag(own, positionField::tagLetter) == 'P') return 0;  // a PHG tag, no course
  std::string_view speed = field(own, positionField::speed);
  // The field counts as a speed only with "/" in the course column and no "%" in it; otherwise the
  // station is taken as standing still.
  if (speed.find('%') != std::string::npos || flag(own, positionField::courseSlash) != '/') return 0;
  return static_cast<float>(val(speed));
}

// Decides the pace after a changed report: gpsPositPeriod (540 s by default) with one of these
// inputs on, 8 s without. The mouse, DeLorme and HSP settings do not count here.
bool deviceFeedsPosition(const Station& st) {
  const PortState& p = st.ports;
  return p.singlePortGps || p.gpsOnAux || p.aux600Baud || p.dfOnAux || p.wxOnAux;
}

// A hand-placed station keeps its report current; a moving or weather one is only redrawn.
void refreshOwnTime(Station& st) {
  const PortState& p = st.ports;
  // In grid-square mode the time-stamp column holds the "@...]" header from setGridSquareHeader,
  // which a fresh stamp would overwrite. With GPS input the record is likewise left as it is.
  if (p.singlePortGps || p.gpsOnAux || st.transmit.gridSquareMode) return;
  std::string& own = st.lists.positionList[0];
  char symbol = flag(own, positionField::symbol);
  bool automatic = right(rtrim(own), 6) == "(auto)";
  // An "(auto)" record is stamped whatever its speed or symbol; the others need speed 0 and
  // neither of the two weather symbols.
  if (automatic || (ownSpeed(own) == 0 && symbol != symbolWeather && symbol != symbolNwsSite)) {
    // Character 1 of the stamp is the report kind, so the received time takes characters 2 to 7.
    setField(own, positionField::receivedTime, mid(st.time.reportTimeStamp, 2, 6));
    setField(own, positionField::reportTimeStamp, st.time.reportTimeStamp);
  } else if (st.screen.screenCode == ScreenCode::MAP) {
    redrawStation(st, 0);
  }
}

// In grid-square mode the report is the header plus ownText, so both fields must be kept up to
// date for it; otherwise the record's info part is sent as it stands. Trailing padding does not go
// on the air.
std::string positionReport(const Station& st) {
  const std::string& own = st.lists.positionList[0];
  if (st.transmit.gridSquareMode)
    return rtrim(std::string(field(own, positionField::reportTimeStamp)) +
                 std::string(field(own, positionField::ownText)));
  return rtrim(field(own, positionField::info));
}

std::string amtorPosition(const std::string& own) {
  using namespace positionField;
  std::string text = "TARN DE " + std::string(field(own, baseCall)) + flag(own, ssidDigit) + "/";
  text += std::string(field(own, reportTime)) + "/" + std::string(field(own, latitudeNumber));
  // The hemispheres are coded in punctuation: "," for south and "'" for anything else, ")" for
  // east and "(" for anything else. Latitude 3859.11 N with longitude 07629.00 W becomes
  // 3859.11'07629.00( followed by the symbol part.
  text += (flag(own, latitudeHemisphere) == 'S' ? "," : "'") + std::string(field(own, longitudeNumber));
  text += (flag(own, longitudeHemisphere) == 'E' ? ")" : "(") + rtrim(field(own, symbolOnward));
  return text;
}

// The report kind and time (characters 1-7) and characters 42-52 do not make a report new.
bool reportChanged(const std::string& report, const std::string& last) {
  // mid counts from 1: 34 characters from 8 end at 41, and the second comparison starts at 53. Two
  // reports that differ only in their time are thus equal and let the interval grow. Before the
  // first sending the last report is empty, so any report longer than 7 characters counts as new.
  return mid(report, 8, 34) != mid(last, 8, 34) || mid(report, 53) != mid(last, 53);
}

// ---- Messages ----

bool acknowledged(const std::string& slot) { return upper(field(slot, messageField::ackMark)) == ackMark; }

bool isBulletin(const std::string& slot) { return left(slot, 3) == "BLN"; }

// Keeps in `due` the earliest time that still lies ahead; times already past are ignored. At time
// 1000 with due 1600, a next of 1200 is taken, while 900 (past) and then 1300 (later than 1200)
// change nothing.
void trackDue(double& due, double next, double time) {
  if (next - time > 0 && next - time < due - time) due = next;
}

}  // namespace

void announceSend(Station& st) {
  showStatusField(st, " Sending to TNC ", kYellow);
  // checkMissingDigipeat measures its 12 seconds from this stamp, so a sender that skips
  // announceSend gets no check for a missing digipeat.
  st.transmit.lastSendAnnounce = now(st);
  if (!st.settings.quietMode) st.platform.sound(3000, 1);
  waitPlain(st, 0.2);
  warnAboutPath(st);
}

void sendLine(Station& st, std::string_view text) {
  // A control character would act on the TNC (control-C leaves converse mode, DEL erases) instead
  // of going on the air; received text quoted back, such as a message number, may carry one.
  std::string line = withoutControls(text);
  tncSendLine(st, line);
  waitSeconds(st, kCharacterTime);
  // The line is sent a second time on the KAM's other port. The prefix selects that port and the
  // opposite prefix selects the first one again, so that the next sender finds the port it
  // expects. On HF the order is "|a", the line, "~a"; on VHF it is reversed.
  if (!st.transmit.kamBothPorts) return;
  bool hf = st.identity.hfBand;
  tncWrite(st, hf ? "|a" : "~a");
  tncSendLine(st, line);
  waitSeconds(st, kCharacterTime);
  tncWrite(st, hf ? "~a" : "|a");
}

void sendQueuedLines(Station& st) {
  std::vector<std::string>& queue = st.transmit.outgoingLines;
  // A line leaves the queue only once it is sent: a port error or a link lost while it went out
  // leaves it and the ones after it for the next pass (a repeated answer does no harm, a lost one
  // does).
  while (!queue.empty() && st.ports.tnc && !tncLinkDown(st)) {
    sendLine(st, queue.front());
    if (tncLinkDown(st)) return;
    queue.erase(queue.begin());
  }
}

void transmitCheck(Station& st) {
  TransmitState& x = st.transmit;
  StationTables& t = st.lists;
  double time = now(st);
  // The clock counts seconds since midnight, so a smaller value than last time means a new day:
  // 86398, then 3. Due times from the day before could lie hours ahead or past the end of the day,
  // so each schedule restarts one interval after midnight; a beacon interval of 120 gives 120.
  if (x.lastTransmitCheck > time) {
    x.nextBeaconTime = x.beaconInterval;
    x.nextPositTime = x.positInterval;
    for (int i = 1; i <= maxOutgoingMessages; ++i) t.outgoingNextTime[i] = t.outgoingInterval[i];
    for (int i = 0; i <= lastScheduledRow(st); ++i) t.objectNextTime[i] = t.objectInterval[i];
  }
  x.lastTransmitCheck = time;
  setUpRemadeTnc(st);  // a TNC that came back is set up before anything is sent to it
  // Outside the gate below: queued acknowledgements and rejections go out even while
  // transmitEnabled is off.
  sendQueuedLines(st);
  // While the TNC is away what is due stays due, and goes out once it is back.
  if (!tncLinkDown(st) && (forced(st) || st.settings.transmitEnabled)) {
    // The beacon comes before the position, so a BT command that sendPosition leaves behind goes
    // out with the following beacon, not this one.
    sendBeacon(st);
    sendPosition(st);
    sendObjects(st);
    sendMessages(st, "");
  }
  // Ends a forced sending. An "X" left here would force every later check as well.
  st.keyboard.currentKey = "";
}

void sendBeacon(Station& st) {
  TransmitState& x = st.transmit;
  if (!(now(st) > x.nextBeaconTime || forced(st))) return;
  if (x.amtorMode) {
    // Slave mode does not hold back the AMTOR beacon. In packet mode a slave sends nothing, yet
    // its schedule still moves on below.
    sendAmtorBeacon(st);
  } else if (!isSlave(st)) {
    beaconDialogue(st);
  }
  if (forced(st)) return;
  // The interval grows first and is then used. From 120 with maxPositPeriod 1200 it runs 242, 486,
  // 974, 1950 and stays at 2400, twice the position limit.
  x.beaconInterval = std::min(2 + 2 * x.beaconInterval, 2 * x.maxPositPeriod);
  x.nextBeaconTime = now(st) + x.beaconInterval;
}

void sendPosition(Station& st) {
  TransmitState& x = st.transmit;
  if (isSlave(st) || !(now(st) > x.nextPositTime || forced(st))) return;
  // Must come before the report is built, so that the report carries the fresh time.
  refreshOwnTime(st);
  std::string report = positionReport(st);
  announceSend(st);
  const std::string& own = st.lists.positionList[0];
  // A latitude of 0000.00 stands for no position: nothing is transmitted, but the comparison and
  // the schedule below still run.
  if (field(own, positionField::latitudeNumber) != "0000.00") {
    if (x.amtorMode) {
      sendAmtor(st, amtorPosition(own));
    } else {
      sendLine(st, report);
    }
  }
  if (reportChanged(report, x.lastSentReport)) {
    x.positInterval = deviceFeedsPosition(st) ? x.gpsPositPeriod : kChangedPositPeriod;
    // The report's first character gives way to "/". The command waits in pendingTncCommand for
    // the next packet beacon dialogue.
    x.pendingTncCommand = "BT /" + mid(report, 2);
  } else if (!forced(st)) {
    x.positInterval = std::min(2 + 2 * x.positInterval, x.maxPositPeriod);
  }
  x.lastSentReport = report;
  x.nextPositTime = now(st) + x.positInterval;
}

void sendObjects(Station& st) {
  TransmitState& x = st.transmit;
  // Set before the uplink test, so the due time and the pending flag are also reset when no object
  // may be sent. sendObject raises the flag again for each row it considers.
  x.nextObjectDue = now(st) + kObjectPassSpan;
  x.objectsPending = false;
  // Only uplinked and killed objects are scheduled, and none of them while uplinks are off.
  if (!st.settings.uplinksEnabled) return;
  const int last = lastScheduledRow(st);
  for (int i = 1; i <= last; ++i) {
    // Read through the const rows: a read must not make the table's index look at the row again.
    char kind = flag(std::as_const(st.lists.positionList)[i], positionField::kind);
    if (kind == kindUplink) sendObject(st, "+", i);
    if (kind == kindKilling) sendObject(st, "_", i);
  }
}

void sendObject(Station& st, std::string_view mark, int row) {
  if ((mark != "+" && mark != "_") || !st.settings.uplinksEnabled) return;
  // Row 0 is the own station, and rows past the last scheduled one have no entry in the interval
  // and time tables.
  if (row < 1 || row > lastScheduledRow(st)) return;
  TransmitState& x = st.transmit;
  StationTables& t = st.lists;
  double time = now(st);
  x.objectsPending = true;
  // Noted before the due test, so an object that is not sent now still brings the next due time
  // nearer.
  trackDue(x.nextObjectDue, t.objectNextTime[row], time);
  bool due = t.objectNextTime[row] < time && st.settings.transmitEnabled;
  if (!due && !forced(st)) return;
  const std::string& record = t.positionList[row];
  if (st.screen.screenCode == ScreenCode::MAP && st.df.circlePlot != 2) {
    redrawStation(st, row);
  }
  announceSend(st);
  waitPlain(st, 0.4 * st.loop.hfRateFactor);
  // A "+" row goes on the air with "*" after the name, a killed one with "_"; the rest is the
  // record after its kind column.
  sendLine(st, std::string(field(record, positionField::callsign)) + (mark == "+" ? "*" : "_") +
                   rtrim(field(record, positionField::afterKind)));
  if (forced(st)) return;
  // Grows more slowly than the beacon: 8, 14, 23, 36.5 and so on up to maxPositPeriod. A forced
  // sending has returned above and leaves both tables alone.
  t.objectInterval[row] = std::min(1.5f * t.objectInterval[row] + 2, x.maxPositPeriod);
  t.objectNextTime[row] = static_cast<float>(now(st) + t.objectInterval[row]);
  x.nextObjectDue = t.objectNextTime[row];
}

void sendMessages(Station& st, std::string_view answer) {
  if (!forced(st) && !st.settings.transmitEnabled) return;
  TransmitState& x = st.transmit;
  StationTables& t = st.lists;
  x.nextMessageDue = now(st) + kMessagePassSpan;
  x.messagesPending = false;
  std::vector<std::string> served;
  for (int i = 1; i <= lastOutgoingSlot(st); ++i) {
    const std::string slot = t.outgoingMsgs[i];
    std::string addressee(field(slot, messageField::callsign));
    // One message per addressee in a pass: if slots 1 and 3 go to the same station, slot 3 is held
    // until slot 1 is acknowledged. Acknowledged slots are skipped before they can block a later
    // one.
    if (acknowledged(slot) || std::find(served.begin(), served.end(), addressee) != served.end()) continue;
    x.messagesPending = true;
    trackDue(x.nextMessageDue, t.outgoingNextTime[i], now(st));
    bool send = t.outgoingNextTime[i] < now(st) || forced(st);
    // The filters can only hold a message back. One that passes must still be due or forced.
    if (answer == "M" && isBulletin(slot)) send = false;
    if (answer == "U" && !isBulletin(slot)) send = false;
    if (send) {
      sendLine(st, slot);
      announceSend(st);
      if (!forced(st)) {
        t.outgoingInterval[i] = std::min(1.5f * t.outgoingInterval[i] + 2, x.maxPositPeriod);
        t.outgoingNextTime[i] = static_cast<float>(now(st) + t.outgoingInterval[i]);
        x.nextMessageDue = t.outgoingNextTime[i];
      }
    }
    // The own bulletins are filed like those heard, so the bulletin screen shows them too.
    if (isBulletin(slot))
      storeBulletin(st, field(t.positionList[0], positionField::lookupKey), field(slot, messageField::bulletinId), slot,
                    0);
    // Added whether or not the message went out just now, so a later message cannot overtake one
    // that is still waiting for its time.
    served.push_back(addressee);
  }
}

void sendPendingQuery(Station& st) {
  TransmitState& x = st.transmit;
  if (!st.ports.tncPortEnabled || x.queryRepeats <= 0) return;
  announceSend(st);
  tncSendLine(st, st.decode.queryText);
  // Each call that sends uses up one repeat, so a count of 3 gives three sendings. The text goes
  // through tncSendLine and is not repeated on the KAM's other port.
  x.queryRepeats -= 1;
}

void checkMissingDigipeat(Station& st) {
  TransmitState& x = st.transmit;
  double time = now(st);
  // Before the first own packet there is nothing that could have been digipeated.
  if (x.lastSendAnnounce == 0 || time - x.lastSendAnnounce <= 12) return;
  if (!st.settings.transmitEnabled || !st.ports.tncPortEnabled) return;
  const std::string& path = x.unprotoPath;
  if (path.size() < 4 || left(path, 4) == "GATE") return;
  // Puts the stamp 900 seconds ahead, so the test above stays quiet for 912 seconds unless
  // announceSend sets a new stamp sooner. This keeps the notice from coming back on every pass.
  x.lastSendAnnounce = time + 900;
  // Sent at 1000, heard digipeated at 1003 and checked at 1014 gives 11 seconds, so no notice is
  // shown.
  if (time - x.lastOwnDigipeatHeard <= 18) return;
  int row = st.screen.textRows;
  printRow(st, row, 1, " TARN did not see a DIGIpeat of your last packet...  ", st.screen.backgroundColour);
  // The 53 is the length of the text above, at 8 pixels a character; change the two together.
  boxRow(st, row, kLightRed, 0, 53 * 8);
}

void showBeaconText(Station& st) {
  const std::string& own = st.lists.latestList[0];
  int rows = st.screen.textRows;
  // Padding to 80 columns wipes whatever stood on the row before.
  printRow(st, rows - 1, 1, padTo(" Beacon Text is: " + std::string(field(own, latestField::firstRow)), 80),
           st.screen.backgroundColour);
  printRow(st, rows, 1, padTo(std::string(field(own, latestField::beaconTail)) + std::string(26, ' '), 80),
           st.screen.backgroundColour);
  boxRow(st, rows - 1, kLightGreen);
  boxRow(st, rows, kLightGreen);
}

void enterBeaconText(Station& st) {
  showBeaconText(st);
  clearPromptLine(st);
  std::string text = lineInput(st, "Enter new Beacon Text... ", kBeaconTextWidth);
  int promptRow = st.screen.textRows - 2;
  printRow(st, promptRow, 1, std::string(80, ' '), st.screen.backgroundColour);
  boxRow(st, promptRow, st.screen.backgroundColour);
  // An empty entry keeps the old text and schedule; the prompt row has been cleaned up by then.
  if (text.empty()) return;
  std::string& latest = st.lists.latestList[0];
  // The record has fixed columns, so it is brought to full width before its fields are set.
  latest = padTo(latest, latestWidth);
  setField(latest, latestField::lookupKey, ownCall(st));
  setField(latest, latestField::receivedStamp, st.time.receivedStamp);
  // A "]" at the end of the time stamp ends an operator-written header (the grid-square one) that stays.
  if (flag(latest, latestField::timeStampEnd) != ']')
    setField(latest, latestField::reportTimeStamp, st.time.reportTimeStamp);
  setField(latest, latestField::beaconText, text);
  // In grid-square mode the position report is built from ownText, so the new text has to be there
  // as well.
  if (st.transmit.gridSquareMode) setField(st.lists.positionList[0], positionField::ownText, text);
  showBeaconText(st);
  // The beacon falls due at the next check, and the short interval repeats a new text soon: 18
  // seconds after the first sending, then 38, 78 and so on.
  st.transmit.beaconInterval = 8;
  st.transmit.nextBeaconTime = now(st);
  refreshLine(st, 0, " Bcn");
  if (!st.settings.dxMode) appendAll(st, latest);
}

void setGridSquareHeader(Station& st) {
  StationTables& t = st.lists;
  std::string& latest = t.latestList[0];
  std::string& own = t.positionList[0];
  // With the mode off, both own records get the current time stamp back in place of the locator
  // header.
  if (!st.transmit.gridSquareMode) {
    setField(latest, latestField::reportTimeStamp, st.time.reportTimeStamp);
    setField(own, positionField::reportTimeStamp, st.time.reportTimeStamp);
    return;
  }
  std::string header = padTo("@" + redrawGridSquares(st) + "]", latestField::reportTimeStamp.width);
  setField(latest, latestField::reportTimeStamp, header);
  setField(own, positionField::reportTimeStamp, header);
  // The beacon text is copied because positionReport sends header and ownText together in this
  // mode.
  setField(own, positionField::ownText, field(latest, latestField::beaconText));
}
