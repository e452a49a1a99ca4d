// The text pager and the help pages, read from the text shadow.

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "core/text.h"
#include "files/help_viewer.h"
#include "ui/keyed_station.h"

namespace {

// Each line carries its own number, so the text found on a screen row tells which line of the file
// the pager has put there.
std::string numberedLines(int n) {
  std::string text;
  for (int i = 1; i <= n; ++i) text += "line " + std::to_string(i) + "\r\n";
  return text;
}

// Binary mode keeps the line ends as they were written. A file that cannot be opened gives an
// empty string, not an error.
std::string readHostFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// The row of a text-shadow dump (rows joined by line ends).
std::string dumpRow(const std::string& dump, int row) {
  std::stringstream s(dump);
  std::string line;
  // Rows count from 1. The count is tested before getline, so the loop ends with the wanted row
  // still in line: for row 3 it reads three lines and leaves the fourth alone.
  for (int r = 1; r <= row && std::getline(s, line); ++r) {
  }
  return rtrim(line);
}

}  // namespace

TEST(HelpViewer, FileNames) {
  struct Case {
    const char* name;
    int readme;
    // A nonzero readme flag selects README, zero SYSTEM. The short endings .DOC, .B and .sys are
    // kept, but the eight letters after the dot in MY.LONGNAME do not count as an extension, so
    // .TXT is added.
    const char* full;
  } cases[] = {{"GPS", 1, "README\\GPS.TXT"}, {"NOTES.DOC", 1, "README\\NOTES.DOC"},
               {"A.B", 1, "README\\A.B"},     {"MY.LONGNAME", 1, "README\\MY.LONGNAME.TXT"},
               {"", 1, "README\\.TXT"},       {"UNPROTO.sys", 0, "SYSTEM\\UNPROTO.sys"}};
  for (const Case& c : cases) EXPECT_EQ(textFileName(c.name, c.readme), c.full) << c.name;
}

TEST(HelpViewer, ShortFileIsShownAndLeftAtOnce) {
  KeyedStation k("");
  k.writeFile("SYSTEM/TEN.TXT", numberedLines(10));
  // The name is passed in and out: the viewer replaces it with the full path.
  std::string name = "TEN";
  double start = k.st.platform.timer();
  viewTextFile(k.st, name, 0);
  EXPECT_EQ(name, "SYSTEM\\TEN.TXT");
  EXPECT_LT(k.st.platform.timer() - start, 1.0);
  EXPECT_EQ(rtrim(k.row(1)), "line 1");
  EXPECT_EQ(rtrim(k.row(10)), "line 10");
  EXPECT_EQ(rtrim(k.row(k.rows())), "");  // the footer is gone
}

TEST(HelpViewer, LongFilePagesWithSpaceDownAndPgDn) {
  std::filesystem::path dumps = TestStation::makeStationDir();
  std::string a = (dumps / "a.txt").string();
  std::string b = a + ".b", c = a + ".c";
  // The viewer keeps control until it returns, so the key script itself must dump the screen
  // between keys. The bare blank after the first dump is the Space key.
  KeyedStation k("{wait 2}{text " + a + "} {wait 2}{text " + b + "}{Down}{wait 2}{text " + c + "}{PgDn}");
  k.writeFile("SYSTEM/FIFTY.TXT", numberedLines(50));
  std::string name = "FIFTY";
  viewTextFile(k.st, name, 0);
  std::string first = readHostFile(a), second = readHostFile(b), third = readHostFile(c);
  EXPECT_EQ(dumpRow(first, 1), "line 1");
  EXPECT_EQ(dumpRow(first, 23), "line 23");
  EXPECT_EQ(dumpRow(first, 24), "");
  EXPECT_EQ(dumpRow(first, 25), rtrim(" F1(HELP)-FILES:   Use Down arrow key and PgDN to scroll.  Q to QUIT."));
  EXPECT_EQ(dumpRow(second, 24), "line 46");  // Space: 23 more lines
  EXPECT_EQ(dumpRow(third, 24), "line 47");   // Down: exactly one more
  // No dump follows PgDn: the end of the file ends the viewer, and the last page is read from the
  // live screen.
  EXPECT_EQ(rtrim(k.row(24)), "line 50");     // PgDn: the rest, then back
  EXPECT_EQ(rtrim(k.row(25)), "");
  std::filesystem::remove_all(dumps);
}

TEST(HelpViewer, QuitAndIdleTimeOut) {
  KeyedStation k("{wait 1}q");
  k.writeFile("SYSTEM/FIFTY.TXT", numberedLines(50));
  std::string name = "FIFTY";
  viewTextFile(k.st, name, 0);
  EXPECT_EQ(rtrim(k.row(23)), "line 23");
  EXPECT_EQ(rtrim(k.row(24)), "");

  // With no keys scripted, 50 lines cannot fit on one page, so only the idle limit of about 76
  // seconds on the station's clock ends the viewer.
  KeyedStation idle("");
  idle.writeFile("SYSTEM/FIFTY.TXT", numberedLines(50));
  double start = idle.st.platform.timer();
  // The first call left the full path in name, so the bare name must be set again.
  name = "FIFTY";
  viewTextFile(idle.st, name, 0);
  double waited = idle.st.platform.timer() - start;
  EXPECT_GT(waited, 75);
  EXPECT_LT(waited, 77);
  EXPECT_EQ(rtrim(idle.row(23)), "line 23");
  EXPECT_EQ(rtrim(idle.row(25)), "");
}

TEST(HelpViewer, MissingFileShowsNothing) {
  KeyedStation k("");
  std::string name = "NOSUCH";
  viewTextFile(k.st, name, 1);
  EXPECT_EQ(name, "README\\NOSUCH.TXT");
  EXPECT_NE(k.row(1).find("-NotFound"), std::string::npos);
}

TEST(HelpViewer, HelpPageInDxMode) {
  KeyedStation k("");
  showHelpPage(k.st);
  EXPECT_EQ(k.st.screen.screenCode, ScreenCode::HELP);
  EXPECT_EQ(mid(k.row(1), 3, 13), " HELP vr 7.b ");
  EXPECT_EQ(rtrim(k.row(4)), " A - ALL BCNS        G - Goto TRACK        TAB - Shows CONTROLS and SETUP");
  k.st.settings.dxMode = true;
  showHelpPage(k.st);
  // The longer DX label takes up its own padding, so the columns to its right stay in place.
  EXPECT_EQ(rtrim(k.row(4)), " A - ALL DX spots    G - Goto TRACK        TAB - Shows CONTROLS and SETUP");
  EXPECT_EQ(rtrim(k.row(6)), " D - DX Message List N - Next WX stn       F1  - HELP menu (or ?)");
  EXPECT_EQ(rtrim(k.row(16)), " O - OPERATIONS      T - Traffic           alt-F Filter DX spots");
  EXPECT_EQ(rtrim(k.row(23)), " ENTER or (+/-)  - Hook/Unhook (select) station. (+/- cycle through all objects)");
}

TEST(HelpViewer, FilesPageListsTheDocumentsAndOpensTheAnswer) {
  // The answer is typed in lower case and without an extension, yet opens GPS.TXT. One line fits
  // the page, so no further key is needed to leave.
  KeyedStation k("gps{Enter}");
  k.writeFile("README/GPS.TXT", "Connecting a GPS\r\n");
  k.writeFile("README/KEYS.TXT", "The keys\r\n");
  showFilesPage(k.st);
  EXPECT_EQ(k.st.errors.currentFileName, "README\\GPS.TXT");
  EXPECT_EQ(rtrim(k.row(1)), "Connecting a GPS");
}
