// DoRcvPkt: the echo of every received line, its classification (TNC notice, GPS data, monitored
// frame), the header analysis of a frame and the dispatch of a TARN packet to its decoder.
#include "decode/receive.h"

#include <algorithm>
#include <cmath>

#include "core/screen.h"
#include "core/station_state.h"
#include "core/text.h"
#include "decode/decoder.h"
#include "decode/dx.h"
#include "decode/encodings.h"
#include "decode/messages.h"
#include "decode/objects.h"
#include "decode/positions.h"
#include "decode/queries.h"
#include "nav/arnav.h"
#include "nav/nmea_input.h"
#include "stations/list_maintenance.h"
#include "tnc/ports.h"
#include "tnc/tnc_dialogue.h"

namespace {

constexpr const char* junkText = "Embedded Ctrl-Chars.  Packet not displayed";
constexpr char kStx = 2;
constexpr char kEtx = 3;
constexpr char kCompressedType = 28;

// The destinations whose first two letters make a frame a TARN packet: TARN, beacons, mail,
// identification, CQ, DF, SKYWARN, QST, GPS, weather, special events, tests and drills.
constexpr char tarnPrefixes[][2] = {{'T', 'A'}, {'B', 'E'}, {'M', 'A'}, {'I', 'D'}, {'C', 'Q'}, {'D', 'F'}, {'S', 'K'},
                                    {'Q', 'S'}, {'G', 'P'}, {'W', 'X'}, {'S', 'P'}, {'T', 'E'}, {'D', 'R'}};

char at(std::string_view s, int col) { return columnChar(s, col); }

void setLine(DecodeState& d, std::string_view text) {
  d.line.assign(text.data(), text.size());
  d.lineLength = static_cast<int>(d.line.size());
}

bool viewShowing(const Station& st) { return st.screen.screenCode == ScreenCode::VIEW; }

bool soundsOn(const Station& st) { return !st.settings.quietMode; }

// The VIEW screen lists every line as it arrives at the row above the bottom, the older lines
// scrolling up; its legend stays on the bottom row.
void viewEcho(Station& st) {
  Platform& p = st.platform;
  int rows = st.screen.textRows;
  std::string legend = p.textRow(rows);
  p.locate(rows, 1);
  p.print("", true);
  p.printAt(rows - 1, 1, padTo(" " + left(st.decode.line, 78), 80), st.screen.textColour, st.screen.backgroundColour);
  p.printAt(rows, 1, padTo(legend, 80), st.screen.textColour, st.screen.backgroundColour);
  boxRow(st, rows, kLightRed);
}

// The shared port carries the TNC while DTR is high; lines read while it carries the GPS are not
// echoed. Without an open port nothing switches it, so it counts as the TNC's.
bool tncHasLine(Station& st) {
  if (!st.ports.tnc) return true;
  return (st.ports.tnc->modemControl() & 1) != 0;
}

// GPS sentences and ARNAV data arriving on the TNC's own serial line. True when the line was taken.
bool gpsOnTncLine(Station& st) {
  DecodeState& d = st.decode;
  if (!st.ports.singlePortGps) return false;
  if (at(d.line, 1) == '$' && st.loop.pendingTime == 0 && at(d.line, 7) == ',') {
    st.lists.currentStation = 0;
    st.nav.fixTaken = false;
    st.nav.courseTaken = false;
    parseNmeaSentence(st, d.line, 0, std::string(field(st.lists.positionList[0], positionField::lookupKey)),
                      d.decodedRecord);
    return true;
  }
  if (!st.nav.arnavMode) return false;
  int s = instr(d.line, std::string_view(&kStx, 1));
  int e = instr(d.line, std::string_view(&kEtx, 1));
  if (s < 1 || s >= 8 || !(s == 1 || s == e + 1)) return false;
  const std::string& own = st.lists.positionList[0];
  st.lists.currentStation = 0;
  setLine(d, padTo(field(own, positionField::callsign), 9) + ">TARN:" + mid(d.line, s));
  d.infoStart = 15;
  std::string extraLine;
  parseArnavData(st, d.line, d.infoStart, extraLine);
  setLine(d, d.line);
  if (!extraLine.empty()) st.loop.pendingLine = extraLine;
  d.decodedRecord = std::string(field(own, positionField::lookupKey)) +
                    std::string(field(own, positionField::receivedStamp)) + mid(d.line, d.infoStart + 1);
  d.commitNow = true;
  d.lastEventTag = "ARN:" + d.decodedRecord;
  return true;
}

// A VTG sentence completing a GPS fix that waits for its course and speed.
bool pendingFixCourse(Station& st) {
  if (leftView(st.decode.line, 7) != "$GPVTG," || st.loop.pendingStation < 0) return false;
  setText(st.decode.lastEventTag, "LN2:");
  int pending = st.loop.pendingStation;
  st.lists.currentStation = pending;
  if (pending >= kTableRows) return true;
  std::string callsign(field(st.lists.positionList[pending], positionField::lookupKey));
  parseNmeaSentence(st, st.decode.line, 0, callsign, st.decode.decodedRecord);
  return true;
}

bool isTarnPrefix(std::string_view prefix) {
  if (prefix.size() != 2) return false;
  for (const char* p : tarnPrefixes) {
    if (prefix[0] == p[0] && prefix[1] == p[1]) return true;
  }
  return false;
}

void dgpsNotice(Station& st) {
  DecodeState& d = st.decode;
  showStatusField(st, " DGPS ACTIVE ON FREQ", kLightCyan);
  if (st.nav.dgpsRelay && st.ports.gpsOnAux) auxWrite(st, mid(d.line, d.infoStart + 1) + "\r\n");
  if (at(d.line, d.infoStart + 20) == '.') d.packetClass = 1;
}

// The destination, path and information field of a frame whose source was accepted.
void classifyFrame(Station& st) {
  DecodeState& d = st.decode;
  if (st.settings.gateFilter && instr(d.sourceEnd, d.line, "GATE") > 0) {
    setText(d.lastEventTag, "GFL*");
    frameViewLine(st, kLightRed);
    return;
  }
  // An AEA TNC prints the digipeaters between source and destination, each behind a ">".
  if (st.ports.tncIsAea) {
    for (;;) {
      int next = instr(d.sourceEnd + 5, d.line, ">");
      if (next == 0 || next - 1 > d.infoStart) break;
      d.sourceEnd = next - 1;
    }
  }
  d.destPrefix.put(midView(d.line, d.sourceEnd + 2, 2));
  std::string_view destination = midView(d.line, d.sourceEnd + 2, d.infoStart - d.sourceEnd - 2);
  if (leftView(destination, 4) == "DGPS") dgpsNotice(st);
  if (isTarnPrefix(d.destPrefix.view())) d.packetClass = 1;
  if (st.settings.ignoreMode) {
    d.packetClass = 0;
    if (leftView(destination, 4) == "SPCL" || sameUpper(midView(d.line, d.infoStart + 10, 4), ":ACK"))
      d.packetClass = 1;
  }
  if (!st.settings.logBeacons) d.packetClass = 1;
  d.dataType = at(d.line, d.infoStart + 1);
  if (d.dataType == kCompressedType && (d.lineLength == d.infoStart + 7 || at(d.line, d.infoStart + 8) == '*')) {
    d.packetClass = 99;
  }
  if (d.packetClass != 0) {
    setText(d.lastEventTag, "TRN");
    d.tarnPacket = true;
  }
}

// The header record and heard count of the sending station.
void recordHeader(Station& st) {
  DecodeState& d = st.decode;
  StationTables& t = st.lists;
  if (t.currentLatest == -1) addLatest(st, d.callsign10);
  int i = t.currentLatest;
  if (i < 0 || i >= kTableRows) return;
  if (!st.settings.dxMode) {
    std::string& header = t.headerList[i];
    header.resize(headerWidth, ' ');
    // The monitor header and 30 blanks after it; the rest of the field keeps what it had.
    std::string_view frameHeader = leftView(d.line, d.infoStart);
    PaddedText<headerField::header.width> blankedHeader(frameHeader);
    overwriteField(header, headerField::header, blankedHeader.view().substr(0, frameHeader.size() + 30));
    // Only the header's stars are digipeater marks: objects and many texts carry "*" as well.
    int firstStar = instr(frameHeader, "*");
    if (firstStar == 0 || firstStar < d.sourceEnd) setFlag(header, headerField::directMark, '*');
  }
  if (i > 0 && i < heardEntries && t.heardSlot >= 0 && t.heardSlot < heardSlots) {
    int16_t& count = t.heardCount[t.heardSlot][i];
    if (count < maxHeardCount) count += 1;
  }
}

bool latestEndsNew(const Station& st) {
  int i = st.lists.currentLatest;
  if (i < 0 || i >= kTableRows) return false;
  return rightView(rtrimView(st.lists.latestList[i]), 3) == "NEW";
}

void pingTones(Station& st) {
  for (double f : {1000.0, 2500.0, 1500.0, 3000.0}) st.platform.sound(f, 2);
}

// The information field of a TARN packet, handed to the decoder of its kind.
void dispatch(Station& st) {
  DecodeState& d = st.decode;
  StationTables& t = st.lists;
  findPosition(st, d.callsign10);
  d.dataType = at(d.line, d.infoStart + 1);
  if (d.dataType == kStx && st.nav.arnavMode) {
    std::string extraLine;
    parseArnavData(st, d.line, d.infoStart, extraLine);
    setLine(d, d.line);
    if (!extraLine.empty()) st.loop.pendingLine = extraLine;
  }
  if (d.packetClass == 99) decodeCompressed(st, mid(d.line, d.sourceEnd + 2, 6));
  std::string_view info = midView(d.line, d.infoStart + 1);
  if (sameUpper(leftView(info, 6), "?TARN?")) {
    answerQuery(st, true, false);
    return;
  }
  if (leftView(info, 4) == "?WX?") {
    answerWeatherQuery(st);
    return;
  }
  if (leftView(info, 7) == "!TARN1<" && d.lineLength == d.infoStart + 24) d.symbolBySsid = mid(info, 8, 17);
  if (leftView(info, 6) == "Ping! ") {
    double now = st.platform.timer();
    if (std::fabs(now - d.lastPingTime) > 15 && soundsOn(st)) {
      d.lastPingTime = now;
      pingTones(st);
      d.packetClass = 0;
      return;
    }
  }
  if (d.dataType == '#' || (d.dataType == '*' && d.lineLength - d.infoStart == 14)) {
    remoteWeather(st);
    return;
  }
  setText(d.path, midView(d.line, d.sourceEnd + 2, d.infoStart - d.sourceEnd - 2));
  d.tenthChar = at(d.line, d.infoStart + 10);
  if (d.tenthChar == '_') setMid(d.line, d.infoStart + 10, "-");
  findLatest(st, d.callsign10);
  if (!(d.tenthChar == '_' && t.currentLatest == -1)) recordHeader(st);
  if (d.destPrefix.view() == "ID" && !latestEndsNew(st)) {
    setText(d.lastEventTag, "ID: ");
    return;
  }
  if (d.tenthChar == ':') {
    receiveMessage(st);
    return;
  }
  if (d.tenthChar == '*' || d.tenthChar == '_') decodeObject(st);
  if (d.tenthChar == '_' && t.currentStation == -1) {
    setText(d.lastEventTag, "Kld:");
    return;
  }
  decodePosition(st);
}

void resetLineState(DecodeState& d) {
  setText(d.lastEventTag, "Hrd:");
  d.packetClass = 0;
  d.sourceEnd = 0;
  d.infoStart = 0;
  d.callsign10.clear();
  d.senderCallsign10.clear();
  d.destPrefix.clear();
  d.dataType = 0;
  d.tenthChar = 0;
  d.path.clear();
  d.beaconText.clear();
  d.latestUpdateWanted = false;
}

// The steps before the header analysis. True when the line was dealt with (or must not be decoded).
bool notAFrame(Station& st) {
  DecodeState& d = st.decode;
  if (leftView(d.line, 7) == "*** CON") {
    tncTerminal(st, "T", d.line);
    return true;
  }
  if (d.lineLength > maxDecodedLine) {
    setText(d.lastEventTag, "Long");
    return true;
  }
  // A line of the DX cluster's mail directory is kept and not decoded further.
  if (midView(d.line, 46, 2) == "Z " && storeDxMail(st, d.line)) return true;
  if (gpsOnTncLine(st)) return true;
  return pendingFixCourse(st);
}

}  // namespace

void showBottomLine(Station& st, int col, std::string_view text) {
  if (viewShowing(st) || st.lists.hookedStation >= 0 || st.map.bordersMode) return;
  if (col < 1) col = 1;
  std::string_view shown = text;
  if (st.decode.junkFilter) {
    for (char c : shown) {
      if (static_cast<unsigned char>(c) < ' ') {
        shown = junkText;
        break;
      }
    }
  }
  shown = shown.substr(0, static_cast<size_t>(std::max(0, 80 - col)));
  Platform& p = st.platform;
  if (col <= 2) {
    p.printAt(st.screen.textRows, col, shown, st.screen.textColour, st.screen.backgroundColour);
    return;
  }
  // Clearing the row first and printing the text are one print: the row is drawn once.
  PaddedText<80> row;
  row.put(col, shown);
  p.printAt(st.screen.textRows, 1, row, st.screen.textColour, st.screen.backgroundColour);
}

void frameViewLine(Station& st, int colour) {
  if (viewShowing(st)) boxRow(st, st.screen.textRows - 1, colour);
}

void ownPacketDigipeated(Station& st) {
  TransmitState& x = st.transmit;
  double now = st.platform.timer();
  x.lastOwnDigipeatHeard = now;
  if (!x.spaceMode) return;
  int row = st.screen.textRows - 2;
  st.platform.printAt(row, 1, " CONGRATS!!!   YOUR PACKET WAS DIGIPEATED!!   EVERYONE ELSE SHOULD SEE YOU TOO! ",
                      st.screen.textColour, st.screen.backgroundColour);
  boxRow(st, row, kLightMagenta);
  if (soundsOn(st)) {
    for (int i = 0; i < 5; ++i) {
      st.platform.sound(800, 3);
      st.platform.sound(1600, 3);
    }
  }
  x.positInterval = x.maxPositPeriod;
  x.beaconInterval = x.maxPositPeriod;
  x.nextPositTime = now + x.maxPositPeriod;
  x.nextBeaconTime = now + x.maxPositPeriod;
}

void headerAnalysis(Station& st) {
  DecodeState& d = st.decode;
  d.packetClass = 0;
  setText(d.lastEventTag, "To?");
  d.sourceEnd = instr(4, d.line, ">") - 1;
  // A 9-character callsign may carry the TNC's "*" behind it.
  bool starredNine = d.sourceEnd == 10 && midView(d.line, 10, 1) == "*";
  if (d.sourceEnd < 3 || (d.sourceEnd > 9 && !starredNine)) {
    setText(d.lastEventTag, "No>:");
    return;
  }
  std::string_view source = leftView(d.line, d.sourceEnd);
  if (source.ends_with('*')) source.remove_suffix(1);
  assignPadded(d.callsign10, 10, {source});
  setText(d.senderCallsign10, d.callsign10);
  if (d.callsign10 == PaddedText<10>(field(st.lists.positionList[0], positionField::lookupKey)).view() &&
      st.settings.masterSlave == 0) {
    setText(d.lastEventTag, "My:");
    ownPacketDigipeated(st);
    return;
  }
  d.infoStart = instr(7, d.line, ":");
  if (d.infoStart < 7 || d.infoStart > d.lineLength - 3) {
    setText(d.lastEventTag, "Hdr?");
    return;
  }
  classifyFrame(st);
}

void DoRcvPkt(Station& st, const std::string& line) {
  DecodeState& d = st.decode;
  setText(st.errors.traceText, "In DoRcvPkt");
  resetLineState(d);
  setLine(d, line);
  if (d.line.starts_with("cmd:") || d.line.starts_with("pms:")) setLine(d, midView(d.line, 5));
  if (viewShowing(st)) viewEcho(st);
  if (d.lineLength > 12 && tncHasLine(st)) showBottomLine(st, 6, d.line);
  if (!notAFrame(st)) {
    if (leftView(d.line, 7) == "TARN DE") convertTarnDe(st);
    headerAnalysis(st);
    if (d.packetClass != 0) dispatch(st);
  }
  if (d.lineLength > 12) showBottomLine(st, 2, d.lastEventTag);
  setText(st.errors.traceText, "Finished RcvPkt");
}
