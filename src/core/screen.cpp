// The screen helpers every subsystem uses and the program's waits. Each wait looks again every
// 10 ms of the virtual clock, so scripted keys arrive and the clock moves as they always did; on
// the real clock it sleeps until a key, a port's data or its end, so an idle wait never spins a
// core and the window stays alive.
#include "core/screen.h"

#include <algorithm>

#include "core/station_state.h"
#include "core/text.h"
#include "map/mouse.h"

namespace {

constexpr double kWaitStep = 0.01;
// A wait with no end of its own looks at the clock at least this often on the real clock.
constexpr double kLongestLook = 60;

void printRow(Station& st, int row, int col, std::string_view text) {
  st.platform.printAt(row, col, text, st.screen.textColour, st.screen.backgroundColour);
}

// Seconds from `mark` to now on the midnight clock; a clock seen going backwards (midnight) moves the
// mark to the new reading so that the wait goes on from there.
double sinceMark(Station& st, double& mark) {
  double now = st.platform.timer();
  if (now < mark) mark = now;
  return now - mark;
}

int baudFactor(const Station& st) {
  double baud = val(st.ports.tncBaud);
  if (baud >= 9600) return 1;
  if (baud >= 4800) return 2;
  if (baud >= 2400) return 4;
  return 8;
}

// The key as a menu answer: a letter upper-cased, Enter none.
std::string menuAnswer(const std::string& key) {
  if (key == "\r") return "";
  if (key.size() == 1) return upper(key);
  return key;
}

}  // namespace

void boxRow(Station& st, int row, int colour, int x1, int x2) {
  int top = (row - 1) * st.screen.cellHeight;
  int bottom = row * st.screen.cellHeight;
  // The last two rows are boxed one pixel higher so that the bottom box stays on the screen.
  if (row >= st.screen.textRows - 1) bottom -= 1;
  st.platform.box(x1, top, x2, bottom, colour);
}

void showStatusField(Station& st, std::string_view text, int colour) {
  printRow(st, 1, 60, padTo(text, 20));
  boxRow(st, 1, colour, 404, 639);
}

void showAlertLine(Station& st, std::string_view text, int colour) {
  int row = st.screen.textRows - 1;
  // Blanking the row and printing the text are one print, so each cell is drawn once; a text of
  // the whole row's width (a notice) is printed as it is.
  if (text.size() >= 80) {
    printRow(st, row, 1, text.substr(0, 80));
  } else {
    printRow(st, row, 1, PaddedText<80>(text));
  }
  boxRow(st, row, colour);
}

void clearPromptLine(Station& st) {
  int row = st.screen.textRows - 2;
  printRow(st, row, 1, std::string(79, ' '));
  boxRow(st, row, kYellow);
  st.platform.locate(row, 2);
}

std::string askOnBottomLine(Station& st, std::string_view prompt) {
  int row = st.screen.textRows;
  std::string question = " " + std::string(prompt) + " ? _" + std::string(40, ' ');
  printRow(st, row, 1, left(question, 80));
  boxRow(st, row, kYellow);
  std::string key;
  double mark = st.platform.timer();
  while (key.empty() && sinceMark(st, mark) < 20) {
    key = st.platform.inkey();
    // A click of the mouse answers too; its movements mean nothing to a question.
    if (key.empty() && st.ports.mouseOnAux) key = readMouse(st).key;
    if (key.empty()) {
      SerialPort* mouse = st.ports.mouseOnAux ? st.ports.aux.get() : nullptr;
      st.platform.waitForInput(kWaitStep, 20 - sinceMark(st, mark), {mouse});
    }
  }
  std::string answer = menuAnswer(key);
  if (!key.empty()) st.keyboard.lastKeyTime = st.platform.timer();
  st.keyboard.currentKey = answer;
  printRow(st, row, 1, std::string(80, ' '));
  return answer;
}

std::string lineInput(Station& st, std::string_view prompt, int maxLength) {
  int row = st.platform.cursorRow();
  int col = st.platform.cursorCol();
  printRow(st, row, col, prompt);
  int start = col + static_cast<int>(prompt.size());
  std::string typed;
  st.platform.showTextCursor(true);
  for (;;) {
    std::string key = st.platform.inkey();
    if (key.empty()) {
      st.platform.waitForInput(kWaitStep, kLongestLook, {});
      continue;
    }
    st.keyboard.lastKeyTime = st.platform.timer();
    if (key == "\r") break;
    if (key == "\x1b") {
      typed.clear();
      break;
    }
    if (key == "\b") {
      if (!typed.empty()) typed.pop_back();
    } else if (key.size() == 1 && static_cast<unsigned char>(key[0]) >= 32 && key[0] != 127 &&
               static_cast<int>(typed.size()) < maxLength) {
      typed += key;
    }
    printRow(st, row, start, typed + " ");
    st.platform.locate(row, start + static_cast<int>(typed.size()));
  }
  st.platform.showTextCursor(false);
  return typed;
}

void waitPlain(Station& st, double seconds) {
  double mark = st.platform.timer();
  for (;;) {
    double left = seconds - sinceMark(st, mark);
    if (left <= 0) return;
    st.platform.sleep(st.platform.virtualClock() ? std::min(kWaitStep, left) : left);
  }
}

void waitSeconds(Station& st, double seconds) {
  if (seconds < 0.1) seconds *= baudFactor(st);
  waitPlain(st, seconds);
}

void clearTextScreen(Station& st) {
  st.platform.setPages(0, 0);
  st.screen.displayPage = 0;
  st.platform.clearScreen();
}
