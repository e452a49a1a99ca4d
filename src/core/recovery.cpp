// Recovery from trapped run-time errors: what the operator sees and what becomes of the step.

#include "core/recovery.h"

#include <algorithm>
#include <new>

#include "core/station_state.h"
#include "core/text.h"
#include "files/backup.h"

namespace {

constexpr int kDeviceIo = 57;
constexpr int kBufferOverflow = 69;
constexpr int kOutOfMemory = 7;
constexpr int kFatalExitStatus = 1;

// Prints at the cursor; what does not fit on the row goes on at the start of the next one.
void printAtCursor(Station& st, std::string_view text) {
  Platform& p = st.platform;
  p.setColour(st.screen.textColour, st.screen.backgroundColour);
  while (!text.empty()) {
    size_t room = static_cast<size_t>(std::max(81 - p.cursorCol(), 1));
    p.print(text.substr(0, room));
    text.remove_prefix(std::min(room, text.size()));
    if (!text.empty()) p.print("", true);
  }
}

void printLine(Station& st, std::string_view text) {
  st.platform.setColour(st.screen.textColour, st.screen.backgroundColour);
  st.platform.print(text, true);
}

// The report goes on the screen and, line by line, on standard error: an unattended station's
// journal is where someone will read it.
void reportLine(Station& st, std::string_view text) {
  printLine(st, text);
  if (!text.empty() && text != "***") st.platform.logEvent("fatal: " + std::string(text));
}

std::string numbers(std::initializer_list<double> values) {
  std::string text;
  for (double v : values) text += numberText(v) + " ";
  return rtrim(text);
}

// What was going on when the program failed, for the operator to write down.
void printDump(Station& st) {
  const StationTables& lists = st.lists;
  const MapView& view = st.map.view;
  reportLine(st, "LM,PM:" + numbers({double(lists.currentLatest), double(lists.currentStation)}));
  reportLine(st, "a,I,J,K,fdx,LDx:" +
                     numbers({double(lists.positionCount), double(lists.latestCount), double(lists.allCount),
                              double(lists.heardSlot), double(st.errors.packetCount), double(st.loop.rawLineIndex)}));
  reportLine(st, "X,Y,X1,Y1" + numbers({view.cursorX, view.cursorY, view.cursorLat, view.cursorLon}));
  reportLine(st, "A$ " + st.loop.rxLine);
  reportLine(st, "c$ " + st.transmit.lastPathAnswer);
  reportLine(st, "ES$ " + st.errors.traceText);
}

// Nobody can press Enter in a run without a window once its key script is done.
bool canWaitForEnter(Station& st) { return !st.platform.headless() || !st.platform.scriptFinished(); }

void waitForEnter(Station& st) {
  while (canWaitForEnter(st)) {
    std::string key = st.platform.inkey();
    if (key == "\r") return;
    if (key.empty()) st.platform.waitForInput(0.05, 60, {});
  }
}

// The tables are all the station has heard; they are kept before the program ends. Before the
// main loop they are not the station's yet, and BACKUP.BK keeps what it holds.
void keepTables(Station& st) {
  if (!st.loop.started) return;
  try {
    writeQuitBackup(st);
  } catch (const std::bad_alloc&) {
    st.platform.logEvent("fatal: no memory left to write the backup");
  }
}

[[noreturn]] void endFatally(Station& st, int code) {
  st.platform.logEvent("fatal run-time error " + std::to_string(code) + ", the program ends");
  printLine(st, "");
  printLine(st, "***");
  if (code == kOutOfMemory) {
    reportLine(st, "OUT OF MEMORY!  TRY ELIMINATING SOME TSR's...");
  } else {
    printDump(st);
  }
  printLine(st, "OOOPS! ERR number " + std::to_string(code));
  keepTables(st);
  if (canWaitForEnter(st)) {
    printLine(st, "  Hit ENTER to return to DOS");
    try {
      waitForEnter(st);
    } catch (const EndProgram&) {
      // The window closed or a signal came while the report was up: still a failed run.
    }
  }
  throw EndProgram{kFatalExitStatus};
}

void errorBeep(Station& st) {
  if (st.settings.quietMode) return;
  st.platform.sound(800, 3);
  st.platform.sound(400, 3);
}

// A file step: its name and what went wrong with it, then the step is skipped.
Recovery skipFile(Station& st, std::string_view what) {
  printAtCursor(st, st.errors.currentFileName + std::string(what));
  return Recovery::Skip;
}

}  // namespace

Recovery recover(Station& st, const TrappedError& error) {
  st.errors.errorCode = error.code;
  st.platform.locate(1, 52);
  st.errors.errorCount += 1;
  if (error.code == kDeviceIo) {
    printAtCursor(st, "  I/O-glitch-");
    return Recovery::Retry;
  }
  if (error.code == kBufferOverflow) {
    if (!st.ports.gpsOnAux) printAtCursor(st, " Comm-buffer-overflow");
    if (st.errors.traceText != "TNCcomms") return Recovery::Retry;
    st.errors.traceText.clear();
    return Recovery::Skip;
  }
  errorBeep(st);
  switch (error.code) {
    case 53:
      return skipFile(st, "-NotFound");
    case 52:
      return skipFile(st, "-Bad#");
    case 64:
      return skipFile(st, "-BadName");
    case 62:
      return Recovery::Skip;
    case 76:
      printAtCursor(st, "ERROR! Check your TARN SUBDIRECTORIES");
      return Recovery::Skip;
    case 2:
      printAtCursor(st, "SYNTAX-error");
      break;
    default:
      break;
  }
  endFatally(st, error.code);
}

bool fileTooLarge(Station& st, const std::string& dosName) {
  long long size = st.platform.fileSize(dosName);
  if (size <= kMaxStationFileBytes) return false;
  st.platform.logEvent(dosName + " not read: " + std::to_string(size) + " bytes is more than the " +
                       std::to_string(kMaxStationFileBytes) + " a station file can be");
  st.platform.locate(1, 52);
  st.errors.errorCount += 1;
  errorBeep(st);
  printAtCursor(st, dosName + "-TooBig");
  return true;
}

bool runTrapped(Station& st, const std::function<void()>& step) {
  int retries = 0;  // of this step: a trapped step inside it keeps its own count
  for (;;) {
    Recovery answer = Recovery::Skip;
    try {
      step();
      return true;
    } catch (const TrappedError& error) {
      answer = recover(st, error);
    } catch (const std::bad_alloc&) {
      answer = recover(st, TrappedError{kOutOfMemory});
    }
    if (answer == Recovery::Fatal) throw EndProgram{kFatalExitStatus};
    if (answer == Recovery::Skip) return false;
    st.errors.consecutiveRetries = ++retries;
    if (retries > kMaxRetries) {
      st.platform.locate(1, 52);
      printAtCursor(st, " Gave up after " + std::to_string(kMaxRetries) + " tries");
      return false;
    }
  }
}

std::string writeFailureText(const Station& st, const std::string& dosName) {
  std::string reason = " (" + st.platform.lastWriteError() + ")";
  if (!st.platform.lastWriteDirectoryUnwritable()) return "writing " + dosName + " failed" + reason;
  size_t slash = dosName.rfind('\\');
  std::string dir = slash == std::string::npos || slash == 0 ? "" : dosName.substr(0, slash);
  if (dir.empty() || dir == "..") return "station directory cannot be written" + reason;
  return "directory " + dir + " cannot be written" + reason;
}
