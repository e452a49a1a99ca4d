// The first-time questions, asked when no configuration file exists, and the period questions of
// SETUP POSrate. Every answer is read on the prompt row; an empty answer takes the value offered in
// brackets, and an answer is cut to what its field can hold. An answer that makes no sense for its
// question (a port 7, letters for a time zone) is not turned into some value: the question is asked
// again, with a one-line hint under it.

#include <string>

#include "config/config_file.h"
#include "core/screen.h"
#include "core/station_state.h"
#include "core/text.h"
#include "map/cursor.h"

namespace {

// Blanks are trimmed, so an answer of blanks alone counts as empty and takes the offered value.
std::string ask(Station& st, const std::string& prompt, int maxLength) {
  clearPromptLine(st);
  return trim(lineInput(st, prompt, maxLength));
}

// A decimal number: an optional sign, digits, an optional fraction; nothing else.
bool isNumber(const std::string& text) {
  // One leading sign is skipped, then digits and at most one point may follow. At least one digit
  // is required: "-5", "5." and ".5" pass, while "-", "." and "1.2.3" do not. Being strict here
  // lets the callers hand the text to val without a further check.
  size_t i = text.empty() || (text[0] != '-' && text[0] != '+') ? 0 : 1;
  bool digits = false;
  bool point = false;
  for (; i < text.size(); ++i) {
    char c = text[i];
    if (c >= '0' && c <= '9') {
      digits = true;
    } else if (c == '.' && !point) {
      point = true;
    } else {
      return false;
    }
  }
  return digits;
}

// Any word beginning with N counts as none, but a port must be one single digit: "2" passes, "12"
// and "COM2" are refused. portDigit relies on this when it takes the first character.
bool portAnswer(const std::string& a) {
  return a.empty() || (a[0] == 'N' || a[0] == 'n') || (a.size() == 1 && a[0] >= '1' && a[0] <= '4');
}
// Compares text, not values, because the answer is stored as typed in the baud setting: "09600" is
// refused although it is the same number.
bool baudAnswer(const std::string& a) {
  static const char* const rates[] = {"300",  "600",   "1200",  "2400",  "4800",
                                      "9600", "19200", "38400", "57600", "115200"};
  if (a.empty()) return true;
  for (const char* rate : rates) {
    if (a == rate) return true;
  }
  return false;
}
// Both limits are excluded, so 12 and -12 are refused; fractions such as 5.5 pass, as the zone is
// a float.
bool zoneAnswer(const std::string& a) { return a.empty() || (isNumber(a) && val(a) > -12 && val(a) < 12); }
// Zero passes here; askPeriods raises periods that are too short afterwards.
bool secondsAnswer(const std::string& a) { return a.empty() || (isNumber(a) && val(a) >= 0); }
bool numberAnswer(const std::string& a) { return a.empty() || isNumber(a); }

const char* const kPortHint = "Type 1, 2, 3 or 4 for COM1: to COM4:, or N for none.";
const char* const kBaudHint = "Type a speed such as 1200, 4800 or 9600 (300 to 115200).";
const char* const kZoneHint = "Type the hours from UTC, more than -12 and less than 12: -5 for EST, 1 for CET.";
const char* const kSecondsHint = "Type a number of seconds.";

// Asks until `sensible` takes the answer. A refused answer leaves the hint on the alert row under
// the prompt; it is cleared again once an answer is taken.
std::string askAgain(Station& st, const std::string& prompt, int maxLength, bool (*sensible)(const std::string&),
                     const char* hint) {
  // The checks used with this function all accept an empty answer, so Enter alone leaves the loop
  // and the caller supplies the default. Typing 7 for a port shows the hint and asks again; typing
  // 2 then clears the hint and returns "2". The alert row is left alone when no hint was shown.
  std::string answer = ask(st, prompt, maxLength);
  bool hinted = false;
  while (!sensible(answer)) {
    showAlertLine(st, hint, kLightRed);
    hinted = true;
    answer = ask(st, prompt, maxLength);
  }
  if (hinted) showAlertLine(st, "", kBlack);
  return answer;
}

// An empty answer gives the zero character, which matches no letter, so the comparisons in the
// callers fall through to their defaults.
char firstUpper(const std::string& answer) { return answer.empty() ? '\0' : upper(answer.substr(0, 1))[0]; }

void beep(Station& st) {
  if (!st.settings.quietMode) st.platform.sound(800, 4);
}

// The port number of "COMn:", 0 when there is none.
int portNumber(const std::string& name) {
  // "COM3:" gives 3, while "NONE", a bare "COM" and a digit outside 1 to 4 give 0.
  if (left(name, 3) != "COM") return 0;
  char c = name.size() > 3 ? name[3] : '0';
  return c >= '1' && c <= '4' ? c - '0' : 0;
}

// "1".."4" from an answer that portAnswer took; empty is the first port.
std::string portDigit(const std::string& answer) { return answer.empty() ? "1" : answer.substr(0, 1); }

// Relies on the defaults firstTimeQuestions set beforehand: an empty baud answer keeps the speed
// already stored, and an HF station replaces the path. With no TNC there is nothing to transmit
// through, so transmitting is switched off and the remaining questions are skipped.
void askTnc(Station& st) {
  PortState& p = st.ports;
  std::string answer = askAgain(st, "Enter TNC COM port (1,2,3,4 or None) [1]", 4, portAnswer, kPortHint);
  if (firstUpper(answer) == 'N') {
    p.tncPortEnabled = false;
    p.tncPortName = "NONE";
    st.settings.transmitEnabled = false;
    return;
  }
  p.tncPortEnabled = true;
  p.tncPortName = "COM" + portDigit(answer) + ":";
  std::string baud = askAgain(st, "TNC baud rate (9600)", 6, baudAnswer, kBaudHint);
  if (!baud.empty()) p.tncBaud = baud;
  if (firstUpper(ask(st, "Band HF or VHF (VHF)", 3)) == 'H') {
    st.identity.hfBand = true;
    st.transmit.unprotoPath = "NONE";
  }
  char type = firstUpper(ask(st, "Type of TNC (AEA, KAM or TAPR)", 4));
  // Any other type, TAPR included, sets neither flag.
  if (type == 'A') p.tncIsAea = true;
  if (type == 'K') p.tncIsKam = true;
}

void askClock(Station& st) {
  // The defaults are stored before the questions because askTimeZone keeps the current zone when
  // the answer is empty.
  st.identity.timeZone = -5;
  st.identity.clockIsUtc = false;
  if (firstUpper(ask(st, "PC clock in (Z)ulu or (L)ocal? (L)", 5)) == 'Z') st.identity.clockIsUtc = true;
  askTimeZone(st, "Enter Time Zone (-5 if EST, -8 if PST etc)");
}

// Asks which device is on the auxiliary port; answers whether the period questions follow.
bool askDevice(Station& st) {
  PortState& p = st.ports;
  // Each device sets its own speed and starting periods here; askPeriods then offers those as the
  // values in brackets, so it has to run after this. A mouse has no period to ask about, hence the
  // false answer.
  char device = firstUpper(ask(st, "Type of device on " + p.auxPortName + " (Wx, Df, Gps, Loran, Mouse)", 6));
  switch (device) {
    case 'W': {
      p.wxOnAux = true;
      p.auxBaud = "2400";
      p.auxPollInterval = 20;
      std::string rain =
          askAgain(st, "RainGuage in 100ths, 10ths or none (100,10, or 0)", 4, numberAnswer, "Type 100, 10 or 0.");
      // The check lets any number through, but just the exact texts "100" and "10" select a gauge;
      // 50 or an empty answer counts as 0.
      st.weather.rainGaugeUnits = rain == "100" ? 100 : rain == "10" ? 10 : 0;
      return true;
    }
    case 'D':
      p.dfOnAux = true;
      p.auxBaud = "2400";
      p.auxPollInterval = 10;
      // The Doppler choice lowers the speed set just above from 2400 to 300, and the flag is what
      // makes configLines store the device as 99.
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
      std::string baud = askAgain(st, " NMEA-0183 baudrate (4800)", 6, baudAnswer, kBaudHint);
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
  std::string answer =
      askAgain(st, "Which port is GPS/LORAN/DF/WX/MOUSE on?  COM (1,2,3,4 or None) [N]", 4, portAnswer, kPortHint);
  // Here an empty answer means no port, unlike the TNC question, where it means port 1.
  if (answer.empty() || firstUpper(answer) == 'N') {
    p.auxPortName = "NONE";
    return;
  }
  p.auxPortName = "COM" + portDigit(answer) + ":";
  // With no TNC, t is 0. The auxiliary port is 1 to 4 at this point, so it cannot conflict with 0.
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
  // Independent of the conflict: TNC on 1 and auxiliary on 3 shows both messages, 2 and 3 just
  // this one. The beeps and waits below give time to read them before the screen moves on.
  bool warning = a > 2 || t > 2;
  if (warning)
    showAlertLine(st, "WARNING!  COM3/4 MUST use the same interrupts as 1/2 for this to work!!!!!!", kLightRed);
  if (!conflict && !warning) return;
  beep(st);
  waitPlain(st, 1);
  beep(st);
  waitPlain(st, 3);
}

}  // namespace

void firstTimeQuestions(Station& st, const std::string& version) {
  showStatusField(st, "", kBlack);
  std::string call = upper(ask(st, "Enter your radio CALLSIGN ?  ", 9));
  // A call of fewer than three characters becomes NOCALL. The padding to nine keeps the fields
  // that follow it in the records below at their fixed places.
  st.identity.ownCallsign = padTo(call.size() < 3 ? "NOCALL" : call, 9);
  // These must precede askTnc, which overwrites them for some answers and otherwise leaves them
  // standing.
  st.ports.tncBaud = "9600";
  st.ports.tncModeWord = "TNC";
  st.transmit.unprotoPath = "RELAY";
  askTnc(st);
  askClock(st);
  askAuxPort(st);
  st.screen.screenCode = ScreenCode::MAP;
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

void askTimeZone(Station& st, const std::string& prompt) {
  std::string zone = askAgain(st, prompt, 6, zoneAnswer, kZoneHint);
  if (!zone.empty()) st.identity.timeZone = static_cast<float>(val(zone));
}

void askPeriods(Station& st) {
  PortState& p = st.ports;
  TransmitState& tx = st.transmit;
  // The refresh question is skipped when a single-port GPS is used without hspMode; the transmit
  // period is asked in either case.
  if (!(p.singlePortGps && !p.hspMode)) {
    std::string prompt =
        "Enter desired GPS/LORAN/WX/DF screen refresh period in secs (" + numberText(p.auxPollInterval) + ") ";
    std::string answer = askAgain(st, prompt, 6, secondsAnswer, kSecondsHint);
    if (!answer.empty()) p.auxPollInterval = static_cast<float>(val(answer));
    // The minimum also applies to a value kept by an empty answer. An answer of 0 becomes 1 for
    // DF, and an answer of 2 becomes 5 with weather, GPS or street output; when both rules hold,
    // the 5 wins because it comes second.
    if (p.dfOnAux && p.auxPollInterval < 1) p.auxPollInterval = 1;
    bool slow = p.wxOnAux || p.gpsOnAux || st.settings.streetOutput;
    if (slow && p.auxPollInterval < 5) p.auxPollInterval = 5;
  }
  std::string prompt =
      "Enter transmit period for your GPS/WX/DF packet in secs (" + numberText(tx.gpsPositPeriod) + ") ";
  std::string answer = askAgain(st, prompt, 6, secondsAnswer, kSecondsHint);
  if (!answer.empty()) {
    tx.gpsPositPeriod = static_cast<float>(val(answer));
    // Raised before the halving below, so the interval is at least 5. An answer of 180 gives an
    // interval of 90, and 25 gives 12, the fraction being cut.
    if (tx.gpsPositPeriod < 10) tx.gpsPositPeriod = 10;
    tx.nextPositTime = st.platform.timer();
    tx.positInterval = static_cast<float>(static_cast<int>(tx.gpsPositPeriod / 2));
  }
  // Covers the empty answer, where the period kept may be below 10; the next transmit time and
  // interval are then left as they were.
  if (tx.gpsPositPeriod < 10) tx.gpsPositPeriod = 10;
  st.platform.printAt(st.screen.textRows - 2, 1, std::string(79, ' '), st.screen.textColour,
                      st.screen.backgroundColour);
}
