// The digipeater path dialogues.
#include "tnc/digipeater_paths.h"

#include "core/screen.h"
#include "core/station_state.h"
#include "core/status_lines.h"
#include "core/text.h"
#include "tnc/ports.h"

namespace {

// Shows, changes and keeps the digipeater path, asking the operator on the prompt line and sending
// commands to the TNC. A change goes out as Ctrl-C to reach command mode, an UNPROTO command, then
// "conv" to return to converse mode. editPath reads the setting back from the TNC afterwards,
// while choosePath takes it from the saved row; both leave it in transmit.unprotoPath. The named
// paths are rows 1 to 12 of transmit.digipeaterPaths.
const std::string kControlC = "\x03";
constexpr int kPathRows = 12;
constexpr int kPathWidth = 64;
constexpr int kShortestPath = 5;  // a name, its comma and two characters of digipeaters
// One character is below kShortestPath, so no entry that savePath accepts can be mistaken for an
// empty row.
const std::string kEmptyRow = "*";

std::string askTyped(Station& st, const std::string& prompt, int length) {
  clearPromptLine(st);
  return trim(withoutControls(lineInput(st, prompt, length)));
}

std::string nameOf(const std::string& row) { return left(row, 2); }

// The destination every own packet goes to; the special-event (ignore) mode has its own.
std::string destination(const Station& st) { return st.settings.ignoreMode ? "SPCL" : "TARN"; }

void listPaths(Station& st) {
  clearTextScreen(st);
  st.screen.screenCode = ScreenCode::DIGipath;
  int h = st.screen.cellHeight;
  st.platform.fillBox(0, 0, 639, static_cast<int>(2.3 * h), kLightBlue);
  st.platform.printAt(2, 3, " DIGIPEATER PATHS SAVED ", kWhite, kLightBlue);
  const auto& rows = st.transmit.digipeaterPaths;
  for (int i = 1; i <= kPathRows; ++i) {
    st.platform.printAt(3 + i, 1, rows[i], st.screen.textColour, st.screen.backgroundColour);
  }
}

void deletePath(Station& st) {
  std::string name = upper(askTyped(st, " Delete which TWO letter path name?", 2));
  for (int i = 1; i <= kPathRows; ++i) {
    std::string& row = st.transmit.digipeaterPaths[i];
    // The loop does not stop at a match, so every row under this name is emptied.
    if (row != kEmptyRow && nameOf(row) == name) row = kEmptyRow;
  }
}

// A path under a name already kept replaces it; a new name takes the last empty row, or row 12
// when none is empty.
void savePath(Station& st) {
  showAlertLine(st, " Enter TWO letter path name followed by , and then DIGIPEATER LIST", kYellow);
  std::string entry = upper(askTyped(st, "Path NAME and digipeaters? ", kPathWidth));
  // Too short an entry, an empty answer included, leaves the rows as they were. "AB,CD" has
  // exactly five characters and is taken.
  if (static_cast<int>(entry.size()) < kShortestPath) return;
  auto& rows = st.transmit.digipeaterPaths;
  int target = 0;
  for (int i = 1; i <= kPathRows && target == 0; ++i) {
    if (rows[i] != kEmptyRow && nameOf(rows[i]) == nameOf(entry)) target = i;
  }
  for (int i = kPathRows; i >= 1 && target == 0; --i) {
    if (rows[i] == kEmptyRow) target = i;
  }
  if (target == 0) target = kPathRows;
  rows[target] = left(entry, kPathWidth);
}

void choosePath(Station& st, const std::string& name) {
  const auto& rows = st.transmit.digipeaterPaths;
  for (int i = 1; i <= kPathRows; ++i) {
    // The prompt shows empty rows as "*", and nameOf gives "*" for them too; without the first
    // test, typing "*" would choose one as a path.
    if (rows[i] == kEmptyRow || nameOf(rows[i]) != name) continue;
    // Position 4 is the first after the name and comma: "AB,WIDE" gives "WIDE".
    st.transmit.unprotoPath = rtrim(mid(rows[i], 4));
    tncWrite(st, kControlC);
    waitSeconds(st, 0.1);
    tncSendLine(st, "UNPROTO " + destination(st) + " VIA " + st.transmit.unprotoPath);
    waitSeconds(st, 0.1);
    tncSendLine(st, "conv");
    return;
  }
  clearPromptLine(st);
  st.platform.print("NO Digipath saved under that name.  Use OPS-DIGI-S to save a Digipath.");
}

}  // namespace

// The TNC must already be in command mode, and the caller sends "conv" afterwards. Input still
// waiting is thrown away first, so that an older line is not read as the answer.
void readBackPath(Station& st) {
  waitSeconds(st, 0.02);
  st.loop.rxPartial.clear();
  int waiting = tncWaiting(st);
  if (waiting > 0) tncRead(st, waiting);
  tncSendLine(st, "UN ");
  std::string line = readTncLine(st, 1);
  if (line.size() < 8) line = readTncLine(st, 1);  // that was the command's echo
  std::string word = destination(st);
  int at = instr(4, upper(line), word);
  if (at == 0) {
    // Without the expected destination, all that follows the eight characters of "UNPROTO " is
    // kept.
    st.transmit.unprotoPath = mid(line, 9);
    return;
  }
  // The destination, " VIA " and the path; the destination alone means no digipeater.
  std::string path = rtrim(mid(line, at + 9));
  // In "UNPROTO TARN VIA WIDE" the destination is at 9, so the path starts at 18. "UNPROTO TARN"
  // leaves no path and only the word itself, which gives "NONE".
  st.transmit.unprotoPath = path.empty() && rtrim(mid(line, at)) == word ? "NONE" : path;
}

void editPath(Station& st) {
  tncWrite(st, kControlC);
  drawSettingsLine(st);
  readBackPath(st);
  showAlertLine(st, " Current digipeater path is " + st.transmit.unprotoPath, kYellow);
  std::string answer = askTyped(st, "Enter a new path, or NONE? ", kPathWidth);
  clearPromptLine(st);
  st.transmit.lastPathAnswer = answer;
  if (!answer.empty()) {
    std::string command = "UNPROTO " + destination(st);
    tncSendLine(st, upper(answer) == "NONE" ? command : command + " VIA " + answer);
    waitSeconds(st, 0.2);
    // The pause grows with the text sent: 20 characters add 0.06 seconds.
    waitSeconds(st, 0.003 * static_cast<double>(answer.size()));
    readBackPath(st);
  }
  waitSeconds(st, 0.02);
  tncSendLine(st, "conv");
  drawSettingsLine(st);
}

void pathList(Station& st) {
  std::string names;
  for (int i = 1; i <= kPathRows; ++i)
    names += " " + nameOf(st.transmit.digipeaterPaths[i]) + (i < kPathRows ? "," : "");
  std::string answer = upper(askTyped(st, "SELECT:  [List/Save/Del] or" + names, 2));
  if (answer == "D") deletePath(st);
  if (answer == "S") savePath(st);
  // One-letter commands cannot hide a saved path, whose name takes two characters. Listing after a
  // save or delete shows the operator the result.
  if (answer == "D" || answer == "S" || answer == "L") return listPaths(st);
  if (!answer.empty()) choosePath(st, answer);
  drawCountdownLine(st);
}
