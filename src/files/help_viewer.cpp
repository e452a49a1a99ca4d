// The help screens and the text pager.

#include "files/help_viewer.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "core/recovery.h"
#include "core/screen.h"
#include "core/station_state.h"
#include "core/status_lines.h"
#include "core/text.h"
#include "map/features.h"
#include "map/symbols.h"

namespace {

// A full page. The pager stops for a key once this many lines have gone out since the last page
// key; Down sets the count to 22, so just one more line follows.
constexpr int pageLines = 23;
constexpr double idleSeconds = 75;
constexpr int footerColour = kLightCyan;
constexpr const char* footer = " F1(HELP)-FILES:   Use Down arrow key and PgDN to scroll.  Q to QUIT.          ";

// A negative colour stands for the screen's current text or background colour; 0 is a real colour,
// so it cannot be the default.
void put(Station& st, int row, int col, std::string_view text, int fg = -1, int bg = -1) {
  st.platform.printAt(row, col, text, fg < 0 ? st.screen.textColour : fg, bg < 0 ? st.screen.backgroundColour : bg);
}

// Tabs become blanks up to the next multiple of eight; the rest of a line prints as it stands.
std::string expandTabs(const std::string& line) {
  // The column is the length of the output so far, so the result must start at the left edge:
  // "ab", a tab and "c" put "c" after eight characters.
  std::string out;
  for (char c : line) {
    if (c != '\t') {
      out += c;
      continue;
    }
    // The blank is added before the test, so a tab that already stands on a multiple of eight
    // still moves on by eight.
    do out += ' ';
    while (out.size() % 8 != 0);
  }
  return out;
}

// The text area above the footer: lines are printed one under another and scroll up at its end.
struct PagerArea {
  // Holds the lines now on the screen, at most `rows` of them; shown[0] is on row 1.
  Station& st;
  int rows;
  std::vector<std::string> shown;

  // Padding to 80 columns lets a short line wipe what a longer one left on the same row.
  void add(const std::string& line) {
    shown.push_back(padTo(expandTabs(line), 80));
    if (static_cast<int>(shown.size()) <= rows) {
      put(st, static_cast<int>(shown.size()), 1, shown.back());
      return;
    }
    // Once the area is full the oldest line is dropped and all rows are printed again from the
    // copy in `shown`.
    shown.erase(shown.begin());
    for (int r = 0; r < rows; ++r) put(st, r + 1, 1, shown[r]);
  }
};

// Only one-character keys are put in upper case. Extended keys are a NUL and a code byte, and
// changing the case of that byte would turn one key into another: NUL "p" would pass for NUL "P",
// the Down arrow.
std::string keyOf(Station& st) {
  std::string key = st.platform.inkey();
  if (key.size() == 1) key = upper(key);
  return key;
}

}  // namespace

// "SUMMARY.sys" has 11 characters, so the search starts at the 7th and finds the dot at the 8th:
// "SYSTEM\SUMMARY.sys". "INTRO" has no dot and becomes "README\INTRO.TXT" when fromReadme is set.
std::string textFileName(const std::string& name, int fromReadme) {
  int start = std::max(1, static_cast<int>(name.size()) - 4);
  std::string full = name;
  if (instr(start, name, ".") == 0) full += ".TXT";
  return (fromReadme != 0 ? "README\\" : "SYSTEM\\") + full;
}

// `name` is replaced before the file is read, so it holds the full name even after a failure.
// Passing the same variable in again would add the directory twice.
void viewTextFile(Station& st, std::string& name, int fromReadme) {
  name = textFileName(name, fromReadme);
  st.errors.currentFileName = name;
  std::vector<std::string> lines;
  int rows = st.screen.textRows;
  // The file is read whole before the screen is cleared, so a failure leaves the old screen in
  // place except for its bottom row.
  if (!st.platform.readLines(name, lines)) {
    recover(st, TrappedError{53});
    put(st, rows, 1, std::string(80, ' '));
    return;
  }
  clearTextScreen(st);
  put(st, 1, 1, "Loading " + name + "...");
  put(st, rows, 1, footer);
  boxRow(st, rows, footerColour);
  st.platform.locate(1, 1);

  // One row fewer than the screen has, so that scrolling does not touch the footer.
  PagerArea area{st, rows - 1, {}};
  // Lines printed since the last page key, not since the start of the file.
  int shown = 0;
  double lastKey = st.platform.timer();
  size_t next = 0;
  // A pass prints at most one line and then polls the keyboard, so Q also works in the middle of a
  // page.
  while (next < lines.size()) {
    if (shown < pageLines) {
      area.add(lines[next]);
      st.errors.traceText = "Last line read:" + lines[next];
      ++next;
      ++shown;
    }
    std::string key = keyOf(st);
    double now = st.platform.timer();
    if (!key.empty()) lastKey = now;
    // The string needs its length of 2, as the NUL would otherwise end it at once. Pressed after
    // 10 lines of a page, these keys start a new count and 23 more lines follow.
    if (key == std::string("\0Q", 2) || key == "\r" || key == " ") shown = 0;
    if (key == std::string("\0P", 2)) shown = pageLines - 1;
    if (key == "Q" || std::fabs(now - lastKey) > idleSeconds) break;
    // Waits only on a full page with no key pending; the test above has already left the loop if
    // the idle time is used up, so the time left is not negative.
    if (key.empty() && shown >= pageLines) st.platform.waitForInput(0.01, idleSeconds - std::fabs(now - lastKey), {});
  }
  put(st, rows, 1, std::string(80, ' '));
}

void showHelpMenu(Station& st) {
  std::string a = askOnBottomLine(st, "HELPs:  Digi, Files, Help, NEW, On-screen, Symbols");
  if (a == "D") {
    st.screen.screenCode = ScreenCode::VIA;
    std::string name = "UNPROTO.sys";
    viewTextFile(st, name, 0);
    drawControlsLine(st);
  } else if (a == "F") {
    showFilesPage(st);
  } else if (a == "H") {
    showHelpPage(st);
  } else if (a == "N") {
    // Has its own wait for a key, so the page can be read before the pager clears the screen for
    // the summary.
    showNewUserHelp(st);
    std::string name = "SUMMARY.sys";
    viewTextFile(st, name, 0);
  } else if (a == "O") {
    st.map.legendRow = 1;
    showHelpLegend(st);
  } else if (a == "S") {
    drawSymbolChart(st);
  }
}

void showFilesPage(Station& st) {
  clearTextScreen(st);
  st.platform.locate(1, 1);
  for (const char* line : {"The following TXT files are available in the TARN\\README directory.  You may",
                           "select any of these files to review and use the PageDOWN and the DOWN arrow",
                           "keys to scan through the file.  Although you can scan forward at will, you",
                           "cannot scan backward but one full page."})
    st.platform.print(line, true);
  st.platform.print("", true);
  std::vector<std::string> names = st.platform.listFiles("README\\*.*");
  // The empty directory is reported, but the prompt below still comes.
  if (names.empty()) recover(st, TrappedError{53});
  std::string row;
  for (const std::string& n : names) {
    // Five names padded to 16 columns fill a row of 80; with seven names, the last two are printed
    // after the loop.
    row += padTo(n, 16);
    if (row.size() < 80) continue;
    st.platform.print(row, true);
    row.clear();
  }
  if (!row.empty()) st.platform.print(row, true);
  st.platform.print("", true);
  clearPromptLine(st);
  // Upper case makes "end" leave as well as "END".
  std::string answer = upper(trim(lineInput(st, "Enter filename (or END)", 64)));
  if (answer == "END") return;
  viewTextFile(st, answer, 1);
}

void showNewUserHelp(Station& st) {
  std::string name = "HELPNEW.sys";
  // The pager leaves its last lines on the screen, and the heading and frame below are drawn over
  // them.
  viewTextFile(st, name, 0);
  int h = st.screen.cellHeight;
  st.platform.fillBox(0, 0, 639, static_cast<int>(2.6 * h), kYellow);
  put(st, 2, 3, " SIMPLIFIED HELP FOR NEW USERS ", kBlue, kYellow);
  st.screen.screenCode = ScreenCode::HELPNEW;
  st.platform.box(0, 0, 639, 23 * h, kWhite);
  put(st, 25, 1, " Hit any key to continue...");
  double mark = st.platform.timer();
  // Ends on a key, which is used up here, or after 20 seconds without one.
  while (std::fabs(st.platform.timer() - mark) < 20) {
    if (!st.platform.inkey().empty()) break;
    st.platform.waitForInput(0.01, 20 - std::fabs(st.platform.timer() - mark), {});
  }
}

void showHelpPage(Station& st) {
  static const char* const rowsText[] = {
      " DISPLAY SCREENS:    OTHER COMMANDS:       SPECIAL FUNCTIONS:",
      " A - ALL BCNS        G - Goto TRACK        TAB - Shows CONTROLS and SETUP",
      " B - BULLETINS       J - Just one symbol   ",
      " D - Digi's used     N - Next WX stn       F1  - HELP menu (or ?) ",
      " H - HEARD log       Q - Quit              F7  - Toggle VGA/EGA mode",
      " L - LATEST Bcns     U - Unproto via digi  F9  - Center Map on all stations",
      " P - POSITIONS       X - XMT packets       ",
      " V - VIEW Packets    Y - Yaxis to 3D       DX cluster mode in alt-SETUP menu",
      " MAJOR MENUS:        MSG TRAFFIC CMDS:     ALTERNATE KEYS:      ",
      " C - CONTROLS        E - Erase TO          alt-A ALL DX call areas",
      " F - FILES           K - Kill FROM         alt-B Alter BEACON text",
      " I - INPUT POS/DF    S - Send              alt-S SETUP and CONFIG save",
      " M - MAP FUNCTIONS   R - READ Messages     alt-T TELEMETRY PAGE",
      " O - OPERATIONS      T - Traffic    ",
      " W - WEATHER CMDS        ",
      " SpaceBar # or * - Display MAP (#/* will display only OBJ's marked on P-List) ",
      " White Arrows    - Move cursor (shift moves 5 times faster)    ",
      " Home            - Home screen to cursor.   ESC - Escape cursor to center     ",
      " PgDn/Up  (ctrl) - ZOOM in/out (ctrl zooms by factor of 8)     ",
      " End (or 1,3...9)- Draw Map in Ur configFile or saved in keys 1,3,5,7 and 9 ",
      " ENTER or (+/-)  - Hook/Unhook (select) station. (+/- cycle through all objects)"};
  clearTextScreen(st);
  int h = st.screen.cellHeight;
  st.platform.fillBox(0, 0, 639, static_cast<int>(1.3 * h), kYellow);
  st.screen.screenCode = ScreenCode::HELP;
  put(st, 1, 3, " HELP vr " + st.identity.versionText + " ", kBlue, kYellow);
  int row = 3;
  // The 21 texts fill rows 3 to 23. The lines drawn below rely on this: 10 cells down is just
  // above "MAJOR MENUS" on row 11, and 17 cells down is just below the "W" row.
  for (const char* text : rowsText) put(st, row++, 1, text);
  put(st, row, 1, std::string(45, ' '));
  st.platform.line(0, 10 * h, 639, 10 * h, kWhite);
  st.platform.line(0, 17 * h, 639, 17 * h, kWhite);
  st.platform.line(330, h, 330, 17 * h, kWhite);
  // The free record rows of the station tables stand for the memory figures of the text page.
  int freePositions = maxStations - st.lists.positionCount;
  int freeAll = maxAllRecords - st.lists.allCount;
  put(st, 1, 52, " Memory:" + numberText(freePositions) + " " + numberText(freeAll) + " ", kBlue, kYellow);
  st.platform.box(0, 0, 639, 23 * h, kWhite);
  if (!st.settings.dxMode) return;
  // In DX mode these go over entries already printed, by fixed row: the "A" text is second in the
  // table and so on row 4. A row added to or removed from the table moves them off their entries.
  put(st, 4, 2, "A - ALL DX spots");
  put(st, 6, 2, "D - DX Message List");
  put(st, 16, 44, "alt-F Filter DX spots");
}
