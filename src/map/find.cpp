// The Find command.

#include "map/find.h"

#include <cmath>

#include "core/screen.h"
#include "core/station_state.h"
#include "core/text.h"
#include "decode/encodings.h"
#include "map/cursor.h"
#include "map/overlays.h"
#include "map/redraw.h"
#include "stations/hooked_commands.h"
#include "stations/list_screens.h"
#include "stations/position_text.h"

namespace {

// The last record of 1..count whose first characters, upper-cased, are the answer; -1 when none.
int lastMatch(const RecordTable& list, int count, const std::string& answer) {
  // The scan begins at 1 to pass over the own station and runs to the end, so a later match
  // replaces an earlier one: with K4AB in row 1 and K4XY in row 3, the answer K4 gives 3. An empty
  // answer matches every record and gives the last.
  int found = -1;
  int n = static_cast<int>(answer.size());
  // Keeps the index inside the table when count has reached its size.
  int last = count < kTableRows ? count : kTableRows - 1;
  for (int i = 1; i <= last; ++i) {
    if (upper(left(list[i], n)) == answer) found = i;
  }
  return found;
}

void findOnList(Station& st) {
  StationTables& t = st.lists;
  MapState& m = st.map;
  ScreenCode screen = st.screen.screenCode;
  // A position match is preferred on the positions screen; elsewhere it serves only when the
  // latest list has no match.
  if (t.currentStation >= 0 && (screen == ScreenCode::POSITS || t.currentLatest == -1)) {
    // Pages hold 16 records and the first stands at findRow 5. Station 37 gives page 32 and
    // findRow 37 - 32 + 5 = 10.
    st.ui.positionPage = t.currentStation / 16 * 16;
    m.findRow = t.currentStation - st.ui.positionPage + 5;
    m.findResult = foundOnPositionList;
    return;
  }
  // With no match in either list findResult keeps the foundNothing set by findAnswer, which brings
  // up the message.
  if (t.currentLatest < 0) return;
  st.ui.latestPage = t.currentLatest / 16 * 16;
  m.findRow = t.currentLatest - st.ui.latestPage + 5;
  m.findResult =
      screen == ScreenCode::LSH ? foundOnHeardList : (screen == ScreenCode::LSD ? foundOnDigiList : foundOnLatestList);
}

// A station known only from its beacons: its call, beacon, path and heard counts on the rows of
// the hooked-station display, every column rewritten so no line of a station shown before stays.
void showLatestOnMap(Station& st) {
  StationTables& t = st.lists;
  int rows = st.screen.textRows;
  Platform& p = st.platform;
  int fg = st.screen.textColour, bg = st.screen.backgroundColour;
  p.printAt(rows - 3, 1, padTo(" CALL:  " + padTo(field(t.latestList[t.currentLatest], latestField::callsign), 9), 80),
            fg, bg);
  p.printAt(rows - 2, 1, std::string(80, ' '), fg, bg);
  // A frame in the background colour wipes out an earlier one on this row, such as the red frame
  // of notFound.
  boxRow(st, rows - 2, bg);
  showBeaconLines(st, t.currentLatest);
  boxRow(st, rows - 3, kLightGreen);
  boxRow(st, rows - 1, kLightGreen);
}

void findOnTheMap(Station& st) {
  StationTables& t = st.lists;
  // A record with a position is only noted here and shown later by showFindResult. One known from
  // the latest list alone is written at once, as showFindResult has no case for it.
  if (t.currentStation >= 0) {
    st.map.findResult = foundOnMap;
    return;
  }
  if (t.currentLatest < 0) return;
  st.map.findResult = foundLatestOnMap;
  showLatestOnMap(st);
}

void findGridSquare(Station& st, const std::string& answer) {
  // The answer still has its opening bracket: "[FM19" becomes "[FM19]", and the four characters
  // from the second on give FM19.
  std::string square = answer + "]";
  // The square between the brackets; the decoder spreads stations by call sign.
  GridPosition g = parseGridSquare(st, mid(square, 2, static_cast<int>(square.size()) - 2), "ABCD      ");
  // positionToDegrees is otherwise given whole position-list records, so the square's position is
  // put behind 24 characters of leading text.
  Degrees d = positionToDegrees("abcdefghi 123456 @123456" + g.position);
  MapView& v = st.map.view;
  if (!g.position.empty()) {
    v.centreLat = d.latitude;
    v.centreLon = d.longitude;
  }
  // Scales below 128 become 64 and those above 512 become 512; 200 stays as it is.
  if (v.scale < 128) v.scale = 64;
  if (v.scale > 512) v.scale = 512;
  st.map.findResult = foundGridSquare;
}

void notFound(Station& st, const std::string& answer) {
  clearPromptLine(st);
  int row = st.screen.textRows - 2;
  st.platform.printAt(row, 2, "STATION " + answer + " NOT FOUND!", st.screen.textColour, st.screen.backgroundColour);
  if (!st.settings.quietMode) st.platform.sound(800, 4);
  boxRow(st, row, kLightRed);
}

// The found row boxed in yellow and the cursor bar moved onto it.
void frameFoundRow(Station& st) {
  MapState& m = st.map;
  int h = st.screen.cellHeight;
  // findRow counts from 0 in pixels while printAt counts rows from 1, so findRow 5 frames text row
  // 6.
  st.platform.box(0, m.findRow * h, 639, (m.findRow + 1) * h, kYellow);
  // The old bar mark must be painted out before barY changes, since its place is known only from
  // barY.
  st.platform.circle(m.barX, static_cast<int>(m.barY), 4, kBlack);
  m.barY = (static_cast<float>(m.findRow) + 0.5f) * h;
  st.platform.circle(m.barX, static_cast<int>(m.barY), 4, kYellow);
}

}  // namespace

void findAnswer(Station& st, const std::string& typed) {
  StationTables& t = st.lists;
  MapState& m = st.map;
  m.findResult = foundNothing;
  if (left(typed, 1) != "[") {
    std::string answer = upper(typed);
    // Both indexes are overwritten by each call-sign search, with -1 where that list has no match.
    t.currentLatest = lastMatch(t.latestList, t.latestCount, answer);
    t.currentStation = lastMatch(t.positionList, t.positionCount, answer);
    if (st.screen.screenCode != ScreenCode::MAP) {
      findOnList(st);
    } else {
      findOnTheMap(st);
    }
  } else if (typed.size() > 3) {
    findGridSquare(st, typed);
  }
  // List matches give 5 to 20, so this limit acts on a value left from before, when the present
  // search set no row.
  if (m.findRow < 4 || m.findRow > 24) m.findRow = 4;
  if (m.findResult == foundNothing) notFound(st, typed);
}

void showFindResult(Station& st) {
  MapState& m = st.map;
  StationTables& t = st.lists;
  switch (m.findResult) {
    case foundOnLatestList:
    case foundOnHeardList:
    case foundOnDigiList:
      if (m.findResult == foundOnLatestList) showLatest(st);
      if (m.findResult == foundOnHeardList) showHeardLog(st);
      if (m.findResult == foundOnDigiList) showHeaders(st);
      frameFoundRow(st);
      // wired when a hook of the latest-list record under the cursor bar exists (shown as Part of
      // the list commands)
      break;
    case foundOnPositionList:
      showPositions(st);
      frameFoundRow(st);
      positionCommands(st);
      break;
    case foundOnMap: {
      Degrees d = positionToDegrees(t.positionList[t.currentStation]);
      // A latitude or longitude of exactly 0 counts as no position: the cursor stays put, but the
      // station is still hooked and shown.
      if (d.latitude != 0 && d.longitude != 0) {
        m.view.cursorLat = d.latitude;
        m.view.cursorLon = d.longitude;
        PlotCur(st);
      }
      t.hookedStation = t.currentStation;
      showHooked(st, t.currentStation);
      break;
    }
    case foundGridSquare:
      // The lattice is drawn after the map, which would otherwise paint over it.
      redrawMap(st);
      drawGridSquares(st);
      break;
    default:
      break;
  }
  st.platform.printAt(st.screen.textRows, 1, std::string(80, ' '), st.screen.textColour, st.screen.backgroundColour);
}

void findStation(Station& st) {
  clearPromptLine(st);
  std::string answer = lineInput(st, "Enter CALLSIGN or [GridSquare");
  findAnswer(st, answer);
  st.keyboard.currentKey = "G";
  showFindResult(st);
}
