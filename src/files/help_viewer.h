#pragma once
// The station's help: the HELPs menu, the command-summary page, the help for new users, the list
// of README documents, and the pager that shows any text file a page of 23 lines at a time.
//
// Invariants: the pager never waits at the end of a file; it returns on Q, at the end, or 75 s
// after the last key, and leaves the lines it showed on the screen with its footer blanked. While
// it runs nothing else does: the ports are not read.

#include <string>

struct Station;

// The full name the pager opens for `name`: ".TXT" is added when no "." stands among its last five
// characters, then "README\" (fromReadme non-zero) or "SYSTEM\" goes in front.
std::string textFileName(const std::string& name, int fromReadme);
// Shows the file; on return `name` holds the full name it opened.
void viewTextFile(Station& st, std::string& name, int fromReadme);
void showHelpMenu(Station& st);     // "?" and F1
void showHelpPage(Station& st);     // the command summary
void showNewUserHelp(Station& st);  // the simplified help
void showFilesPage(Station& st);    // the README documents
