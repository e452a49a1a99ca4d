// The list screens. Each one clears the text page, fills its title band, prints its header on rows
// 4 and 5 and then one record per row from row 6; the page start it uses is kept between drawings
// so the operator comes back to the page last seen.

#include "stations/list_screens.h"

#include <algorithm>

#include "core/screen.h"
#include "core/station_state.h"
#include "core/status_lines.h"
#include "core/text.h"
#include "map/symbols.h"

namespace {

// A page shows the records from its start to 16 beyond it, so it takes 17 rows (6 to 22) and its
// last record is repeated as the first of the next page: 0..16, then 16..32.
constexpr int firstRecordRow = 6;
constexpr int pageStep = 16;

int fg(const Station& st) { return st.screen.textColour; }
int bg(const Station& st) { return st.screen.backgroundColour; }

void put(Station& st, int row, int col, std::string_view text, int colour = -1) {
  st.platform.printAt(row, col, text, colour < 0 ? fg(st) : colour, bg(st));
}

// Clears the page, sets the screen code and fills the title band behind row 2.
void beginList(Station& st, ScreenCode code, int colour) {
  clearTextScreen(st);
  st.screen.screenCode = code;
  int h = st.screen.cellHeight;
  st.platform.fillBox(0, h, 639, 2 * h - 1, colour);
  // Multiplying before halving keeps the half cell: with 8-pixel cells the frame ends at 180, half
  // a cell below row 22, the last record row of a page.
  if (st.screen.textRows == 43) st.platform.box(0, 0, 639, h * 45 / 2, colour);
}

void title(Station& st, int col, std::string_view text, int band) { st.platform.printAt(2, col, text, kWhite, band); }

// The cursor bar's mark: lists of one station per row put it on the first row of the page.
void placeBar(Station& st, int markX) {
  int h = st.screen.cellHeight;
  st.map.barY = 4.5f * h;
  st.map.barX = markX;
  st.platform.circle(markX, static_cast<int>(st.map.barY), 4, kYellow);
}

// The last test that holds wins, so a station that is marked, alarmed and tracked shows T. The
// result is one character, a blank when nothing applies, because positionListLine puts it in
// column 10.
std::string positionMarker(const Station& st, int i) {
  std::string marker = " ";
  if (st.lists.specialMark[i] != 0) marker = "#";
  if (i == st.lists.alarmStation) marker = "A";
  if (i == st.lists.trackedStation) marker = "T";
  return marker;
}

int kindColour(const Station& st, const std::string& record) {
  char kind = flag(record, positionField::kind);
  if (kind == kindObject) return kLightMagenta;
  if (kind == kindUplink) return kYellow;
  return fg(st);
}

// Sets the screen code to POSITS whichever list calls it, so showJust has to put in its own code
// afterwards.
void positionHeader(Station& st) {
  int band = st.settings.fineFilter != 0 ? kBlue : kCyan;
  beginList(st, ScreenCode::POSITS, band);
  if (st.settings.fineFilter != 0)
    title(st, 3, " P-Filter=30 ft and all WX/DF data will be saved ", band);
  else
    title(st, 3, " POSITIONS  (80 yard Pos filter is on)  ", band);
  if (st.transmit.gridSquareMode) {
    boxRow(st, 2, kLightRed);
    title(st, 2, "  POSIT VIA GRIDSQUARE  (", band);
  }
  title(st, 54, " Hook with cursr & Enter ", band);
  put(st, 4, 1, "UNIT      RECVED ENTERED   LAT      LONG    CSE SPD Comments ");
  put(st, 5, 1, "--------- ------ ------- ------------------$--- --- ----------------------------");
}

void positionFooter(Station& st) {
  int rows = st.screen.textRows;
  put(st, rows, 54, "Track Memory is" + numberText(st.lists.trackCount / 2) + "% full.");
  boxRow(st, rows, kRed, 424, 639);
  put(st, rows - 2, 1, " ! fixed site,   @/z Local/Zulu time,    # Markd for spcl dsply  |  T Tracking ");
  boxRow(st, rows - 2, kLightCyan);
  put(st, rows - 1, 1, " * objs(violet), +   Your UPLINKs(yel),  / TNC only    - Killed  |  A Alarm set");
  boxRow(st, rows - 1, kLightCyan);
}

// Prints `text` from `row` on, wrapping every 80 characters; answers the next free row.
int putWrapped(Station& st, int row, const std::string& text) {
  int last = st.screen.textRows - 3;
  std::string rest = text;
  // The body runs at least once, so an empty text still takes a row. A text of 170 characters
  // takes three rows, of 80, 80 and 10 characters; what would go below `last` is dropped.
  do {
    if (row > last) return row;
    put(st, row++, 1, padTo(left(rest, 80), 80));
    rest = rest.size() > 80 ? rest.substr(80) : "";
  } while (!rest.empty());
  return row;
}

std::string heardCell(int count) { return count == 0 ? " . " : right(numberText(count), 2) + " "; }

int newestSlot(const Station& st) { return std::clamp(st.lists.heardSlot, 0, heardSlots - 1); }
// At most 23 slots are shown: 10 columns of name and 23 cells of three columns make 79, inside an
// 80-column row. A newest slot of 23 gives 23 down to 1. Slot 0 is left out, so while it is the
// newest no hour column appears.
int oldestShownSlot(const Station& st) { return std::max(1, newestSlot(st) - 22); }

bool selectedBySymbol(const Station& st, int i) {
  return matchesShowJust(std::string(1, flag(st.lists.positionList[i], positionField::symbol)), st.ui.showJustText);
}

}  // namespace

std::string positionListLine(const Station& st, int i) {
  const std::string& rec = st.lists.positionList[i];
  return padTo(std::string(field(rec, positionField::callsign)) + positionMarker(st, i) +
                   std::string(field(rec, positionField::afterMarker)),
               80);
}

void pageIndicator(Station& st, int& pageStart, int count) {
  count = std::clamp(count, 0, kTableRows - 1);  // a page never reads past the tables
  // Paging relies on this reset: PgUp from the first page arrives as -16 and becomes 0, and PgDn
  // past the end goes round to the first page. With a count of 40, a start of 32 is kept and 48
  // becomes 0.
  if (pageStart > count || pageStart < 0) pageStart = 0;
  st.ui.pageEnd = std::min(pageStart + pageStep, count);
  if (count <= pageStep) return;
  // A start of 16 gives (16 + 14) / 16 + 1 = 2, and 32 gives 3. A count of 40 makes 3 pages; a
  // count of 32 does too, since a page starting at record 32 is still in range.
  int page = (pageStart + 14) / 16 + 1;
  int total = count / 16 + 1;
  put(st, 5, 71, "Pg" + numberText(page) + " of" + numberText(total) + " ");
}

void showPositions(Station& st) {
  positionHeader(st);
  // Comes after the header, whose dashes on row 5 would cover the page indicator, and before the
  // loop, which needs the corrected page start and pageEnd.
  pageIndicator(st, st.ui.positionPage, st.lists.positionCount);
  int row = firstRecordRow;
  for (int i = st.ui.positionPage; i <= st.ui.pageEnd; ++i)
    put(st, row++, 1, positionListLine(st, i), kindColour(st, st.lists.positionList[i]));
  // After a full page this blank row is row 23, which on a 25-row screen belongs to the footer, so
  // the footer has to be drawn later.
  if (st.ui.pageEnd == st.lists.positionCount) put(st, row, 1, std::string(80, ' '));
  positionFooter(st);
  placeBar(st, 131);
}

void showJust(Station& st) {
  positionHeader(st);
  // Replaces the POSITS that positionHeader has just set. Under this code pageList does nothing
  // and refreshLine shows a notice, since a record's row does not follow from its index once
  // others are left out.
  st.screen.screenCode = ScreenCode::POSITS_J;
  if (st.ui.showJustText == "DoL") {
    showAlertLine(st, "Feature not yet implemented", kYellow);
    return;
  }
  int row = firstRecordRow;
  for (int i = 0; i <= st.lists.positionCount && row <= st.screen.textRows - 3; ++i)
    if (selectedBySymbol(st, i)) put(st, row++, 1, positionListLine(st, i), kindColour(st, st.lists.positionList[i]));
  showAlertLine(st, " Just the selected station or object types are shown...", kYellow);
}

void showLatest(Station& st) {
  beginList(st, ScreenCode::LSL, kGreen);
  title(st, 5, st.settings.dxMode ? " LATEST  packet  from  each  station  " : " LATEST BCNS time of latest receipt ",
        2);
  title(st, 54, " Hook with cursr & Enter ", 2);
  put(st, 4, 1, "UNIT      RECVED BEACON  TEXT               (Use > key to see full length lines)");
  put(st, 5, 1, "--------  ------ ---------------------------------------------------------------");
  pageIndicator(st, st.ui.latestPage, st.lists.latestCount);
  int row = firstRecordRow;
  for (int i = st.ui.latestPage; i <= st.ui.pageEnd; ++i) {
    const std::string& rec = st.lists.latestList[i];
    // Full lines can take several rows each, so 17 records may run past the screen. putWrapped
    // then prints no more, and the row it answers makes the blank line below be skipped.
    if (st.ui.fullLines)
      row = putWrapped(st, row, rtrim(rec));
    else
      put(st, row++, 1, padTo(left(rec, 80), 80));
  }
  if (st.ui.pageEnd == st.lists.latestCount && row <= st.screen.textRows - 3) put(st, row, 1, std::string(80, ' '));
  placeBar(st, 131);
}

void showHeardLog(Station& st) {
  beginList(st, ScreenCode::LSH, kRed);
  title(st, 5, " HEARD LOG (per hour for last 24 hrs) ", 4);
  title(st, 60, " Use F1 for HELP ", 4);
  put(st, 5, 1, "--------- ----------------------------------------------------------------------");
  pageIndicator(st, st.ui.latestPage, st.lists.latestCount);
  const StationTables& t = st.lists;
  std::string labels = "Time(Hrs) ";
  // Entry 0 of a slot holds the hour label, not a station's count. This loop and the one for the
  // records must visit the same slots in the same order, or counts would stand under the wrong
  // hour.
  for (int s = newestSlot(st); s >= oldestShownSlot(st); --s) labels += right(numberText(t.heardCount[s][0]), 2) + " ";
  put(st, 4, 1, labels);
  int row = firstRecordRow;
  for (int i = st.ui.latestPage; i <= st.ui.pageEnd; ++i, ++row) {
    // Entry 0 holds the labels, so its row stays empty; the row number still advances, which keeps
    // record i on row i - latestPage + 6.
    if (i == 0) continue;
    std::string line = padTo(field(t.latestList[i], latestField::lookupKey), 10);
    // Records from heardEntries on have no place in the heard table and get empty cells instead of
    // a read past its end.
    for (int s = newestSlot(st); s >= oldestShownSlot(st); --s)
      line += heardCell(i < heardEntries ? t.heardCount[s][i] : 0);
    put(st, row, 1, line);
  }
  placeBar(st, 76);
}

// Both screens read headerList; dxMode decides whether it is shown as DX mail, with its own page
// and count, or as packet headers. A redraw therefore follows the current mode, not the screen
// code that was showing.
void showHeaders(Station& st) {
  const StationTables& t = st.lists;
  if (st.settings.dxMode) {
    beginList(st, ScreenCode::DXmsgs, kBrown);
    title(st, 5, " DX Active MAIL MESSAGES accumulated  ", 6);
    put(st, 4, 1, "MSG     SIZE      TO        FROM  DATE   TIME  SUBJECT    ");
    put(st, 5, 1, std::string(80, '-'));
    pageIndicator(st, st.ui.dxMailPage, t.dxMailCount);
    int row = firstRecordRow;
    for (int i = st.ui.dxMailPage; i <= st.ui.pageEnd; ++i) put(st, row++, 1, rtrim(left(t.headerList[i], 80)));
    return;
  }
  beginList(st, ScreenCode::LSD, kBrown);
  title(st, 5, " DIGIPEATERS USED (raw packet headers) ", 6);
  put(st, 4, 1, "*FROM     >TO..,DIGI-1,DIGI-2*,DIGI-3....:   (* shows last digi heard by you)");
  put(st, 5, 1, std::string(80, '-'));
  pageIndicator(st, st.ui.latestPage, t.latestCount);
  st.ui.dxMailPage = st.ui.latestPage;
  int row = firstRecordRow;
  for (int i = st.ui.latestPage; i <= st.ui.pageEnd; ++i, ++row) {
    const std::string& rec = t.headerList[i];
    int gt = instr(rec, ">");
    // Without a ">" the row stays empty, and later rows still match their index. In AAAA>BBBB the
    // mark is at 5: the four characters before it are padded to 10, so >BBBB starts at column 11,
    // under the ">" of the header.
    if (gt == 0) continue;
    put(st, row, 1, padTo(left(rec, gt - 1), 10) + rtrim(mid(rec, gt, 70)));
  }
  placeBar(st, 76);
  drawCountdownLine(st);
}

void showAll(Station& st) {
  beginList(st, ScreenCode::ALL, kLightRed);
  const StationTables& t = st.lists;
  if (st.settings.dxMode) {
    title(st, 3, " ALL DX SPOTS, ANNOUNCEMENTS & WEATHER  ", 12);
    put(st, 4, 1, "DX de SPOTTER    FREQ     DX STATION   COMMENTS                       TIME       ");
    put(st, 5, 1, "---------------  -------  ------------ ------------------------------ -----      ");
    int filter = st.decode.dxSpotFilter;
    // This adds a label only; the loops below print records without looking at the spot filter.
    if (filter == 1 || filter == 2) title(st, 60, std::string(filter == 1 ? " HF " : " VHF") + " spots only! ", 12);
  } else {
    title(st, 4, " ALL BEACONS, SHOWN AT TIME OF FIRST RECEIPT ", 12);
    put(st, 4, 1, "STATION   RECVED BEACON TEXT                      ");
    put(st, 5, 1, "--------  ------ ---------------------------------------------------------------");
    if (!st.settings.logBeacons) put(st, 3, 30, "[*** While OTHERpkts is on, LOG is not updated ***]");
  }
  pageIndicator(st, st.ui.allPage, t.allCount);
  int row = firstRecordRow;
  int hooked = t.hookedStation;
  // With a station hooked, the whole ALL list is searched for it from record 1 and the page limits
  // are ignored, until the rows run out. An index outside 0..positionCount, such as -1, gives the
  // normal list.
  if (hooked >= 0 && hooked <= t.positionCount) {
    std::string call(field(t.positionList[hooked], positionField::callsign));
    int h = st.screen.cellHeight;
    st.platform.fillBox(0, h, 639, 2 * h - 1, kLightGreen);
    st.platform.printAt(2, 18, "ONLY FROM THE STATION " + rtrim(call), kBlack, kLightGreen);
    for (int i = 1; i <= t.allCount; ++i)
      if (field(t.allList[i], allField::callsign) == call) row = putWrapped(st, row, rtrim(t.allList[i]));
    if (row <= st.screen.textRows - 3) put(st, row, 1, std::string(80, ' '));
    return;
  }
  for (int i = st.ui.allPage; i <= st.ui.pageEnd; ++i) put(st, row++, 1, padTo(left(t.allList[i], 80), 80));
  put(st, row, 1, std::string(80, ' '));
  st.ui.allNextRow = row;
}

void showView(Station& st, bool listRing) {
  // When VIEW is already up, the lines on it stay, so a call from redrawList renews just the
  // bottom row.
  if (st.screen.screenCode != ScreenCode::VIEW) clearTextScreen(st);
  st.screen.screenCode = ScreenCode::VIEW;
  int rows = st.screen.textRows;
  put(st, rows, 1, " VIEW MODE!  Colors show results of TARN parsing.  CANCEL WITH ANY OTHER SCREEN.");
  boxRow(st, rows, kLightRed);
  if (!listRing) return;
  int ringSize = rawLineSlots;
  // Caption and ring end just above the bottom row: on 25 rows a ring of 12 puts the caption on
  // row 12 and the lines on 13 to 24. The screen needs at least ringSize + 2 rows.
  int row = rows - 1 - ringSize;
  put(st, row, 1, padTo(" *** LAST 12 packets in VIEW BUFFER:", 80));
  boxRow(st, row, kLightRed);
  for (int k = 0; k < ringSize; ++k) {
    const std::string& line = st.loop.rawLineHistory[(st.loop.rawLineIndex + k) % ringSize];
    put(st, ++row, 1, padTo(" " + left(line, 79), 80));
  }
}

void showMail(Station& st) {
  clearTextScreen(st);
  st.screen.screenCode = ScreenCode::MAIL;
  int row = 1;
  for (int k = 1; k <= mailRingSize; ++k) {
    // Slots count from 1, so 1 is added back after the remainder. In a ring of 20 with mailNext at
    // 5 the order is 6 to 20, then 1 to 5.
    int slot = (st.lists.mailNext + k - 1) % mailRingSize + 1;
    put(st, row++, 1, rtrim(st.lists.messageLines[slot]));
  }
  int rows = st.screen.textRows;
  if (rows == 43) st.platform.box(0, 0, 639, st.screen.cellHeight * 47 / 2, kLightMagenta);
  showAlertLine(st, "          READING THE MAIL ...    (TARN processing continues)", kLightMagenta);
}

bool isPagedList(const Station& st) {
  ScreenCode code = st.screen.screenCode;
  return onLatestList(code) || code == ScreenCode::DXmsgs || code == ScreenCode::POSITS || code == ScreenCode::ALL;
}

bool pageList(Station& st, int direction) {
  if (!isPagedList(st)) return false;
  ScreenCode code = st.screen.screenCode;
  // The new start is not checked here; the redraw brings it into range through pageIndicator.
  int step = direction * pageStep;
  if (code == ScreenCode::POSITS)
    st.ui.positionPage += step;
  else if (code == ScreenCode::DXmsgs)
    st.ui.dxMailPage += step;
  else if (code == ScreenCode::ALL)
    st.ui.allPage += step;
  else
    st.ui.latestPage += step;
  redrawList(st);
  return true;
}

void redrawList(Station& st) {
  ScreenCode code = st.screen.screenCode;
  if (code == ScreenCode::POSITS) return showPositions(st);
  if (code == ScreenCode::POSITS_J) return showJust(st);
  if (code == ScreenCode::LSL) return showLatest(st);
  if (code == ScreenCode::LSH) return showHeardLog(st);
  if (code == ScreenCode::LSD || code == ScreenCode::DXmsgs) return showHeaders(st);
  if (code == ScreenCode::ALL) return showAll(st);
  if (code == ScreenCode::MAIL) return showMail(st);
  if (code == ScreenCode::VIEW) return showView(st, false);
}

void refreshLine(Station& st, int index, std::string_view kind) {
  bool beacon = kind == " Bcn";
  if (index < 0 || index >= kTableRows) return;
  const StationTables& t = st.lists;  // only read: the tables' indexes need not look at the row again
  const std::string& rec = beacon ? t.latestList[index] : t.positionList[index];
  ScreenCode screen = beacon ? ScreenCode::LSL : ScreenCode::POSITS;
  int colour = beacon ? kLightGreen : kLightCyan;
  if (st.screen.screenCode == screen) {
    int page = beacon ? st.ui.latestPage : st.ui.positionPage;
    // With a page start of 16, record 20 belongs on row 10. Records that would fall below row 22
    // are skipped, and so are rows from 24 less the message count on: with 3 messages, rows 21 and
    // 22 are left alone.
    int row = index - page + firstRecordRow;
    int messageRows = st.lists.incomingCount + st.lists.outgoingCount;
    if (row < 1 || row > 22 || 24 - messageRows <= row) return;
    // The list stands on page 0. While another page is displayed, printing is switched to page 0
    // without changing what is seen, and then back.
    bool otherPage = st.screen.hasSecondPage && st.screen.displayPage != 0;
    if (otherPage) st.platform.setPages(0, st.screen.displayPage);
    put(st, row, 1, PaddedText<80>(rec), beacon ? fg(st) : kindColour(st, rec));
    if (otherPage) st.platform.setPages(st.screen.displayPage, st.screen.displayPage);
    return;
  }
  if (st.screen.screenCode == ScreenCode::VIEW) {
    boxRow(st, st.screen.textRows - 1, colour);
    return;
  }
  // The kind, ":" and the start of the record, in the row as it is shown.
  PaddedText<80> alert(kind);
  // For " Pos" the colon goes to column 5 and the record to columns 6 to 79.
  int afterKind = static_cast<int>(kind.size()) + 1;
  alert.put(afterKind, ":").put(afterKind + 1, std::string_view(rec).substr(0, 74));
  showAlertLine(st, alert, colour);
}
