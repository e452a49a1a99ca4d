// The first-time questions, asked when no configuration file exists, and the period questions of
// SETUP POSrate. Every answer is read on the prompt row; an empty answer takes the value offered in
// brackets, and an answer is cut to what its field can hold.

#include <string>

#include "config/config_file.h"
#include "core/screen.h"
#include "core/station_state.h"
#include "core/text.h"
#include "map/cursor.h"

namespace {

std::string ask(Station& st, const std::string& prompt, int maxLength) {
  clearPromptLine(st);
  return trim(lineInput(st, prompt, maxLength));
}

char firstUpper(const std::string& answer) { return answer.empty() ? '\0' : upper(answer.substr(0, 1))[0]; }

void beep(Station& st) {
  if (!st.settings.quietMode) st.platform.sound(800, 4);
}

// The port number of "COMn:", 0 when there is none.
int portNumber(const std::string& name) {
  if (left(name, 3) != "COM") return 0;
  char c = name.size() > 3 ? name[3] : '0';
  return c >= '1' && c <= '4' ? c - '0' : 0;
}

// "1".."4" from an answer; anything else is taken as the first port.
std::string portDigit(const std::string& answer) {
  char c = answer.empty() ? '1' : answer[0];
  return std::string(1, c >= '1' && c <= '4' ? c : '1');
}

void askTnc(Station& st) {
  PortState& p = st.ports;
  std::string answer = ask(st, "Enter TNC COM port (1,2,3,4 or None) [1]", 4);
  if (firstUpper(answer) == 'N') {
    p.tncPortEnabled = false;
    p.tncPortName = "NONE";
    st.settings.transmitEnabled = false;
    return;
  }
  p.tncPortEnabled = true;
  p.tncPortName = "COM" + portDigit(answer) + ":";
  std::string baud = ask(st, "TNC baud rate (9600)", 5);
  if (!baud.empty()) p.tncBaud = baud;
  if (firstUpper(ask(st, "Band HF or VHF (VHF)", 3)) == 'H') {
    st.identity.hfBand = true;
    st.transmit.unprotoPath = "NONE";
  }
  char type = firstUpper(ask(st, "Type of TNC (AEA, KAM or TAPR)", 4));
  if (type == 'A') p.tncIsAea = true;
  if (type == 'K') p.tncIsKam = true;
}

void askClock(Station& st) {
  st.identity.timeZone = -5;
  st.identity.clockIsUtc = false;
  if (firstUpper(ask(st, "PC clock in (Z)ulu or (L)ocal? (L)", 5)) == 'Z') st.identity.clockIsUtc = true;
  std::string zone = ask(st, "Enter Time Zone (-5 if EST, -8 if PST etc)", 6);
  if (zone.empty()) return;
  double hours = val(zone);
  if (hours > -12 && hours < 12) st.identity.timeZone = static_cast<float>(hours);
}

// Asks which device is on the auxiliary port; answers whether the period questions follow.
bool askDevice(Station& st) {
  PortState& p = st.ports;
  char device = firstUpper(ask(st, "Type of device on " + p.auxPortName + " (Wx, Df, Gps, Loran, Mouse)", 6));
  switch (device) {
    case 'W': {
      p.wxOnAux = true;
      p.auxBaud = "2400";
      p.auxPollInterval = 20;
      std::string rain = ask(st, "RainGuage in 100ths, 10ths or none (100,10, or 0)", 4);
      st.weather.rainGaugeUnits = rain == "100" ? 100 : rain == "10" ? 10 : 0;
      return true;
    }
    case 'D':
      p.dfOnAux = true;
      p.auxBaud = "2400";
      p.auxPollInterval = 10;
      if (firstUpper(ask(st, "(D)oppler Systems or RIDGE design", 8)) == 'D') {
        p.auxBaud = "300";
        st.df.dopplerDf = true;
      }
      return true;
    case 'G':
    case 'L':
    case 'O': {
      if (device == 'O')
        p.delormeOnAux = true;
      else
        p.gpsOnAux = true;
      st.transmit.gpsPositPeriod = 180;
      std::string baud = ask(st, " NMEA-0183 baudrate (4800)", 5);
      p.auxBaud = baud.empty() ? "4800" : baud;
      return true;
    }
    case 'M':
      p.mouseOnAux = true;
      p.auxBaud = "1200";
      return false;
    default:
      p.auxPortName = "NONE";
      return true;
  }
}

void askAuxPort(Station& st) {
  PortState& p = st.ports;
  std::string answer = ask(st, "Which port is GPS/LORAN/DF/WX/MOUSE on?  COM (1,2,3,4 or None) [N]", 4);
  if (answer.empty() || firstUpper(answer) == 'N') {
    p.auxPortName = "NONE";
    return;
  }
  p.auxPortName = "COM" + portDigit(answer) + ":";
  int t = portNumber(p.tncPortName);
  int a = portNumber(p.auxPortName);
  // Ports 1 and 3, and 2 and 4, share an interrupt line.
  bool conflict = a == t || (a == 3 && t == 1) || (a == 1 && t == 3) || (a == 4 && t == 2) || (a == 2 && t == 4);
  if (!conflict) {
    if (askDevice(st)) askPeriods(st);
  } else {
    clearPromptLine(st);
    st.platform.print("*** COMM PORT CONFLICT.  GPS/LORAN/WX/DF IGNORED!");
  }
  bool warning = a > 2 || t > 2;
  if (warning) showAlertLine(st, "WARNING!  COM3/4 MUST use the same interrupts as 1/2 for this to work!!!!!!", 12);
  if (!conflict && !warning) return;
  beep(st);
  waitPlain(st, 1);
  beep(st);
  waitPlain(st, 3);
}

}  // namespace

void firstTimeQuestions(Station& st, const std::string& version) {
  showStatusField(st, "", 0);
  std::string call = upper(ask(st, "Enter your radio CALLSIGN ?  ", 9));
  st.identity.ownCallsign = padTo(call.size() < 3 ? "NOCALL" : call, 9);
  st.ports.tncBaud = "9600";
  st.ports.tncModeWord = "TNC";
  st.transmit.unprotoPath = "RELAY";
  askTnc(st);
  askClock(st);
  askAuxPort(st);
  st.screen.screenCode = "MAP";
  PlotCur(st);
  std::string head = st.identity.ownCallsign + " " + st.time.receivedStamp + st.time.reportTimeStamp;
  st.lists.positionList[0] = padTo(head + "0000.00N/00000.00W/NewUser", positionWidth);
  st.lists.latestList[0] = padTo(head + "TARN " + version + " on line.", latestWidth);
  st.map.view.centreLat = 0;
  st.map.view.centreLon = 0;
  st.map.view.scale = 8192;
  st.settings.ownPositionUnset = true;
  st.settings.loggingEnabled = false;
  st.decode.queryText = "?TARN?";
  st.transmit.queryRepeats = 2;
  st.platform.locate(st.screen.textRows, 1);
}

void askPeriods(Station& st) {
  PortState& p = st.ports;
  TransmitState& tx = st.transmit;
  if (!(p.singlePortGps && !p.hspMode)) {
    std::string prompt =
        "Enter desired GPS/LORAN/WX/DF screen refresh period in secs (" + numberText(p.auxPollInterval) + ") ";
    std::string answer = ask(st, prompt, 6);
    if (!answer.empty()) p.auxPollInterval = static_cast<float>(val(answer));
    if (p.dfOnAux && p.auxPollInterval < 1) p.auxPollInterval = 1;
    bool slow = p.wxOnAux || p.gpsOnAux || st.settings.streetOutput;
    if (slow && p.auxPollInterval < 5) p.auxPollInterval = 5;
  }
  std::string prompt =
      "Enter transmit period for your GPS/WX/DF packet in secs (" + numberText(tx.gpsPositPeriod) + ") ";
  std::string answer = ask(st, prompt, 6);
  if (!answer.empty()) {
    tx.gpsPositPeriod = static_cast<float>(val(answer));
    if (tx.gpsPositPeriod < 10) tx.gpsPositPeriod = 10;
    tx.nextPositTime = st.platform.timer();
    tx.positInterval = static_cast<float>(static_cast<int>(tx.gpsPositPeriod / 2));
  }
  if (tx.gpsPositPeriod < 10) tx.gpsPositPeriod = 10;
  st.platform.printAt(st.screen.textRows - 2, 1, std::string(79, ' '), st.screen.textColour,
                      st.screen.backgroundColour);
}
