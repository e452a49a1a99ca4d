#pragma once
// The list screens: the position, latest, heard, digipeater (or DX mail), ALL, VIEW and MAIL
// screens, each a title band, a column header and one record per text row from row 6, paged 16
// records at a time; and the in-place rewrite of a changed record.
//
// Invariants: every drawing first brings its page start back into 0..count (past the end means the
// first page) and shows records pageStart..pageEnd, at most 17; a screen sets screenCode before
// it prints, so the decoder's refreshLine sees which screen is up.

#include <string>
#include <string_view>

struct Station;

// Brings `pageStart` into range, sets ui.pageEnd and, when `count` exceeds 16, prints the
// "Pg n of m" indicator at row 5, column 71.
void pageIndicator(Station& st, int& pageStart, int count);

void showPositions(Station& st);
void showLatest(Station& st);
void showHeardLog(Station& st);
void showHeaders(Station& st);  // "LSD", or "DXmsgs" in DX mode
void showAll(Station& st);
// The VIEW screen; `listRing` (the VIEW command) also prints the last received lines.
void showView(Station& st, bool listRing);
void showMail(Station& st);
// Record `index` as the position list prints it: columns 1-9, the marker, columns 11-80.
std::string positionListLine(const Station& st, int index);
// The position list limited to the SHOW JUST selection ("POSITS-J").
void showJust(Station& st);

// True on the screens whose paging keys page a list ("LS...", "DXmsgs", "POSITS", "ALL").
bool isPagedList(const Station& st);
// PgUp (direction -1) or PgDn (+1) on the list showing: its page start moves by 16 and it is
// redrawn. Answers false (nothing done) when no paged list is showing.
bool pageList(Station& st, int direction);
// Redraws the list screen that is showing.
void redrawList(Station& st);

// Rewrites record `index` of the position list (kind " Pos") or the latest list (" Bcn") on its
// row when that list is showing, else shows it as a one-line notice above the bottom row.
void refreshLine(Station& st, int index, std::string_view kind);
