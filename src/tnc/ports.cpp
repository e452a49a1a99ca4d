// Opening the two serial ports, the primitives over them, and the terminal onto the auxiliary port.

#include "tnc/ports.h"

#include <algorithm>

#include "core/screen.h"
#include "core/station_state.h"
#include "core/status_lines.h"
#include "core/text.h"
#include "map/zoom.h"
#include "tnc/tnc_dialogue.h"

namespace {

constexpr double kAuxLineTimeout = 1.0;
// The terminal onto the auxiliary port looks at the clock at least this often on the real clock.
constexpr double kTerminalLook = 60;
const std::string kEsc = "\x1b";

// "COM1:" for any spelling of the first port; other names as configured.
std::string portLabel(const std::string& name) {
  int n = comPortNumber(name);
  return n == 0 ? trim(name) : "COM" + std::to_string(n) + ":";
}

// Opens COMn for channel 1 (the TNC) or channel 2. When it cannot be opened it is reported, the
// result is null and `error` says why.
std::unique_ptr<SerialPort> openChannel(Station& st, const std::string& name, const std::string& baud, bool isTnc,
                                        std::string& error) {
  error.clear();
  int n = comPortNumber(name);
  if (n == 0) {
    error = name + " is not a port name (COM1: to COM4:)";
    reportPortTrouble(st, portLabel(name), "", "not opened", "not a port name (COM1: to COM4:)");
    return nullptr;
  }
  std::string label = portLabel(name);
  std::string binding = st.platform.comSpec(n);
  auto port = st.platform.openComPort(n, static_cast<int>(val(baud)), isTnc, error);
  if (port) {
    reportPortOpened(st, label, binding);
    return port;
  }
  if (error.empty()) error = label + " cannot be opened";
  // The platform says "COMn: (binding) why"; the notice wants only the why.
  std::string prefix = label + " (" + binding + ") ";
  std::string reason = error.rfind(prefix, 0) == 0 ? error.substr(prefix.size()) : error;
  reportPortTrouble(st, label, binding, "not opened", reason);
  return nullptr;
}

void clearNoticeOf(Station& st, const std::string& portName) {
  PortState& p = st.ports;
  if (p.portNoticePort != portName) return;
  bool shown = portNoticeShowing(st);
  p.portNotice.clear();
  p.portNoticePort.clear();
  if (shown) erasePortNotice(st);
}

// `name` is the port's configured name; the label is made only when there is something to say.
void watchPort(Station& st, SerialPort* port, const std::string& name, bool& up) {
  if (!port) return;
  bool now = port->connected();
  if (now == up) return;
  up = now;
  std::string portName = portLabel(name);
  if (!now) {
    std::string why = port->trouble();
    reportPortTrouble(st, portName, port->description(), "lost", why.empty() ? "gone" : why);
    return;
  }
  st.platform.logEvent(portName + " (" + port->description() + ") restored");
  clearNoticeOf(st, portName);
}

void setUpTnc(Station& st) {
  st.ports.tncOpenings = st.ports.tnc->openings();
  initTnc(st);
}

// A port that could not be opened is tried again, quietly (its notice already stands), each time
// waiting longer, up to a minute. True when it opened this time.
bool retryOpen(Station& st, const std::string& portName, const std::string& baud, bool isTnc,
               std::unique_ptr<SerialPort>& port, std::string& openError, double& retryTime, double& retryDelay) {
  if (port || openError.empty()) return false;
  int n = comPortNumber(portName);
  if (n == 0) return false;
  double now = st.platform.timer();
  // A retry time past midnight is still ahead, not long gone.
  if (now < retryTime && retryTime - now <= 60) return false;
  std::string error;
  port = st.platform.openComPort(n, static_cast<int>(val(baud)), isTnc, error);
  if (!port) {
    retryTime = now + retryDelay;
    retryDelay = std::min(retryDelay * 2, 60.0);
    return false;
  }
  openError.clear();
  retryDelay = 5;
  reportPortOpened(st, portLabel(portName), st.platform.comSpec(n));
  return true;
}

void retryTncOpen(Station& st) {
  PortState& p = st.ports;
  if (!p.tncPortEnabled) return;
  if (!retryOpen(st, p.tncPortName, p.tncBaud, true, p.tnc, p.tncOpenError, p.tncRetryTime, p.tncRetryDelay)) return;
  p.tncUp = true;
  setUpTnc(st);
}

bool anyAuxDevice(const PortState& p);

// A GPS, weather station or DF unit that was not there at start (unplugged, powered later) is
// taken up when it appears, as the TNC is.
void retryAuxOpen(Station& st) {
  PortState& p = st.ports;
  if (!anyAuxDevice(p)) return;
  if (retryOpen(st, p.auxPortName, p.auxBaud, false, p.aux, p.auxOpenError, p.auxRetryTime, p.auxRetryDelay)) {
    p.auxUp = true;
  }
}

bool anyAuxDevice(const PortState& p) {
  return p.wxOnAux || p.gpsOnAux || p.dfOnAux || p.aux600Baud || p.mouseOnAux || p.delormeOnAux;
}

// Prints what arrived from the device at the cursor; CR ends a row, LF is dropped.
void printArrived(Station& st, const std::string& bytes) {
  std::string row;
  for (char c : bytes) {
    if (c == '\r') {
      st.platform.print(row, true);
      row.clear();
    } else if (c != '\n') {
      row += c;
    }
  }
  if (!row.empty()) st.platform.print(row);
}

}  // namespace

int comPortNumber(std::string_view name) {
  std::string u = upper(trim(name));
  if (!u.empty() && u.back() == ':') u.pop_back();
  if (u.size() != 4 || u.substr(0, 3) != "COM" || u[3] < '1' || u[3] > '4') return 0;
  return u[3] - '0';
}

int modemControlAddress(int comNumber) {
  static const int addresses[] = {0, 1020, 764, 1004, 748};
  return comNumber >= 1 && comNumber <= 4 ? addresses[comNumber] : 0;
}

void openPorts(Station& st) {
  setHomeView(st);
  PortState& p = st.ports;
  if (p.tncPortEnabled) {
    p.modemControlPort = modemControlAddress(comPortNumber(p.tncPortName));
    p.tnc = openChannel(st, p.tncPortName, p.tncBaud, true, p.tncOpenError);
    p.tncUp = p.tnc != nullptr;
    p.tncRetryTime = st.platform.timer() + p.tncRetryDelay;
    // A port that did not open keeps its report on the status line rather than the set-up notice.
    if (p.tnc) setUpTnc(st);
  }
  if (p.aux600Baud) p.auxBaud = "600";
  if (anyAuxDevice(p)) {
    p.aux = openChannel(st, p.auxPortName, p.auxBaud, false, p.auxOpenError);
    p.auxUp = p.aux != nullptr;
    p.auxRetryTime = st.platform.timer() + p.auxRetryDelay;
  }
  double now = st.platform.timer();
  st.transmit.nextBeaconTime = now + 2;
  st.transmit.nextPositTime = now + 2;
}

void reportPortTrouble(Station& st, const std::string& portName, const std::string& binding, const std::string& what,
                       const std::string& reason) {
  PortState& p = st.ports;
  std::string where = binding.empty() ? portName : portName + " (" + binding + ")";
  st.platform.logEvent(where + " " + what + ": " + reason);
  // The TNC port's trouble matters most: one of the auxiliary port does not hide it.
  bool tncShown = portNoticeShowing(st) && p.portNoticePort == portLabel(p.tncPortName);
  if (tncShown && portName != p.portNoticePort) return;
  p.portNotice = portName + " " + what + ": " + reason;
  p.portNoticePort = portName;
  p.portNoticeKeyTime = st.keyboard.lastKeyTime;
  drawPortNotice(st);  // now, not only at the next housekeeping pass
}

void reportPortOpened(Station& st, const std::string& portName, const std::string& binding) {
  if (binding != "none") st.platform.logEvent(portName + " (" + binding + ") opened");
  clearNoticeOf(st, portName);
}

void watchPorts(Station& st) {
  PortState& p = st.ports;
  retryTncOpen(st);
  watchPort(st, p.tnc.get(), p.tncPortName, p.tncUp);
  setUpRemadeTnc(st);
  retryAuxOpen(st);
  watchPort(st, p.aux.get(), p.auxPortName, p.auxUp);
}

void noteDroppedFrames(Station& st) {
  PortState& p = st.ports;
  std::string label = portLabel(p.tncPortName);
  if (p.tnc && p.tnc->dropped() != p.tncDroppedNoted) {
    long count = p.tnc->dropped() - p.tncDroppedNoted;
    p.tncDroppedNoted = p.tnc->dropped();
    st.platform.logEvent(label + " (" + p.tnc->description() + ") dropped " + std::to_string(count) +
                         " unreadable: " + p.tnc->lastDropped());
  }
  LoopState& l = st.loop;
  if (l.heldLost > 0) {
    st.platform.logEvent(label + " " + std::to_string(l.heldLost) + " lines heard during a TNC dialogue were lost");
    l.heldLost = 0;
  }
}

void setUpRemadeTnc(Station& st) {
  PortState& p = st.ports;
  // A TNC behind a link made again may have restarted with its own settings (as NOCALL).
  if (p.tnc && p.tnc->connected() && p.tnc->openings() != p.tncOpenings) setUpTnc(st);
}

bool tncLinkDown(Station& st) {
  const PortState& p = st.ports;
  return p.tncPortEnabled && (!p.tnc || !p.tnc->connected());
}

void noteTncAnswer(Station& st, bool answered) {
  PortState& p = st.ports;
  // With no port there is no TNC to answer: the port's own notice says so.
  if (!p.tnc || answered == !p.tncSilent) return;
  p.tncSilent = !answered;
  std::string port = portLabel(p.tncPortName);
  st.platform.logEvent(answered ? "TNC on " + port + " answering again" : "TNC on " + port + " not responding");
}

int tncWaiting(Station& st) { return st.ports.tnc ? st.ports.tnc->waiting() : 0; }

std::string tncRead(Station& st, int maxBytes) { return st.ports.tnc ? st.ports.tnc->read(maxBytes) : ""; }

void tncReadInto(Station& st, std::string& to, int maxBytes) {
  if (st.ports.tnc) st.ports.tnc->readInto(to, maxBytes);
}

void tncWrite(Station& st, std::string_view bytes) {
  if (st.ports.tnc) st.ports.tnc->write(bytes);
}

void tncSendLine(Station& st, std::string_view line) { tncWrite(st, std::string(line) + "\r"); }

int tncModemControl(Station& st) { return st.ports.tnc ? st.ports.tnc->modemControl() : 0; }

void setTncModemControl(Station& st, int value) {
  if (st.ports.tnc) st.ports.tnc->setModemControl(value);
}

int auxWaiting(Station& st) {
  int waiting = st.ports.aux ? st.ports.aux->waiting() : 0;
  return waiting + static_cast<int>(st.ports.auxPartial.size());
}

std::string auxRead(Station& st, int maxBytes) {
  std::string& partial = st.ports.auxPartial;
  std::string bytes = partial.substr(0, static_cast<size_t>(std::max(maxBytes, 0)));
  partial.erase(0, bytes.size());
  int more = maxBytes - static_cast<int>(bytes.size());
  if (more > 0 && st.ports.aux) bytes += st.ports.aux->read(more);
  return bytes;
}

std::string auxReadLine(Station& st) {
  std::string& partial = st.ports.auxPartial;
  double start = st.platform.timer();
  for (;;) {
    size_t cr = partial.find('\r');
    if (cr != std::string::npos) {
      std::string line = partial.substr(0, cr);
      partial.erase(0, cr + 1);
      return line;
    }
    int waiting = st.ports.aux ? st.ports.aux->waiting() : 0;
    if (waiting > 0) {
      partial += st.ports.aux->read(waiting);
      continue;
    }
    double now = st.platform.timer();
    if (!st.ports.aux || now < start || now - start >= kAuxLineTimeout) break;
    st.platform.waitForInput(0.01, kAuxLineTimeout - (now - start), {st.ports.aux.get()}, false);
  }
  std::string line;
  line.swap(partial);
  return line;
}

void auxWrite(Station& st, std::string_view bytes) {
  if (st.ports.aux) st.ports.aux->write(bytes);
}

void auxTerminal(Station& st) {
  Platform& p = st.platform;
  const PortState& ports = st.ports;
  if (!ports.gpsOnAux && !ports.wxOnAux && !ports.dfOnAux) {
    clearPromptLine(st);
    p.print("COMM port not activated for that device...");
    return;
  }
  int bottom = st.screen.textRows;
  clearTextScreen(st);
  p.printAt(bottom, 41, "[ ***  Hit ESC to return to TARN *** ]", st.screen.textColour, st.screen.backgroundColour);
  p.locate(1, 1);
  bool typing = false;
  int echoColumn = 1;
  for (;;) {
    std::string key = p.inkey();
    if (key == kEsc) break;
    if (key.empty()) {
      int waiting = typing ? 0 : auxWaiting(st);
      if (waiting > 0) {
        printArrived(st, auxRead(st, waiting));
      } else {
        p.waitForInput(0.02, kTerminalLook, {st.ports.aux.get()});
      }
      continue;
    }
    if (key.size() != 1) continue;  // extended keys mean nothing to the device
    if (key == "\r") {
      auxWrite(st, "\r\n");
      typing = false;
      p.locate(bottom - 1, 1);
      continue;
    }
    if (!typing) {
      p.printAt(bottom, 1, std::string(80, ' '), st.screen.textColour, st.screen.backgroundColour);
      echoColumn = 1;
      typing = true;
    }
    auxWrite(st, key);
    p.printAt(bottom, echoColumn, key, st.screen.textColour, st.screen.backgroundColour);
    if (echoColumn < 80) ++echoColumn;
  }
  clearTextScreen(st);
  p.print("Enter next TARN command...");
}
