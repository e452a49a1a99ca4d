// The hooked station: hooking, stepping, the display of the station shown and the commands on it.

#include "stations/hooked_commands.h"

#include <cmath>

#include "core/screen.h"
#include "core/station_state.h"
#include "core/text.h"
#include "map/cursor.h"
#include "map/redraw.h"
#include "nav/nmea_output.h"
#include "stations/list_maintenance.h"
#include "stations/list_screens.h"
#include "stations/position_text.h"
#include "weather/weather_report.h"

namespace {

// Shows one station record on the bottom rows and the map and carries out the operator's keys on
// it. The two menus turn the cursor bar's height into a record index; hooking, stepping, centring
// and the weather search likewise hand an index to showHooked, which moves the map cursor, redraws
// the ring and prints the station's lines. Lookups answer through lists.currentStation and
// lists.currentLatest, not by a return value, so a caller that needs either one across a display
// call keeps its own copy or sets it again.
constexpr int ringRadius = 20;
constexpr const char* homeKey = "\0G";

int fg(const Station& st) { return st.screen.textColour; }

void put(Station& st, int row, int col, std::string_view text) {
  st.platform.printAt(row, col, text, fg(st), st.screen.backgroundColour);
}

// The key's first byte is zero, so the length is given; a conversion without it would stop at that
// byte and lose the G.
bool isHomeKey(const std::string& key) { return key == std::string(homeKey, 2); }

char symbolOf(const std::string& record) { return flag(record, positionField::symbol); }

void setKind(Station& st, int index, char kind) { setFlag(st.lists.positionList[index], positionField::kind, kind); }

char kindOf(const Station& st, int index) {
  const std::string& rec = st.lists.positionList[index];
  return flag(rec, positionField::kind);
}

// Builds ten cells of three characters, newest hour first. With heardSlot 3 the cells show slots
// 3, 2 and 1 and then seven dots, since slot 0 and below count as outside the table.
std::string heardCells(const Station& st, int latest) {
  std::string cells;
  const StationTables& t = st.lists;
  for (int k = 0; k < 10; ++k) {
    int slot = t.heardSlot - k;
    bool inTable = slot >= 1 && slot < heardSlots && latest >= 0 && latest < heardEntries;
    int count = inTable ? t.heardCount[slot][latest] : 0;
    cells += count == 0 ? " . " : right(numberText(count), 2) + " ";
  }
  return cells;
}

// The old ring is wiped by drawing it in black at the saved screen point. ringX and ringY must
// therefore hold what was last drawn, not a point worked out again from a view that may have
// changed.
void drawRing(Station& st, int index, int colour) {
  if (st.screen.screenCode != ScreenCode::MAP) return;
  if (st.ui.hookRingShown)
    st.platform.circle(static_cast<int>(st.ui.ringX), static_cast<int>(st.ui.ringY), ringRadius, kBlack);
  Degrees d = positionToDegrees(st.lists.positionList[index]);
  ScreenPoint p = project(st, d.latitude, d.longitude);
  st.platform.circle(static_cast<int>(p.x), static_cast<int>(p.y), ringRadius, colour);
  st.ui.hookRingShown = true;
  st.ui.ringX = p.x;
  st.ui.ringY = p.y;
}

// The record's row on the position list, reprinted after a command changed it.
void reprintPositionRow(Station& st, int index) {
  if (st.screen.screenCode != ScreenCode::POSITS) return;
  // With positionPage 40, record 43 is on row 9. A record that falls outside rows 6 to 22 gets the
  // whole list printed instead.
  int row = index - st.ui.positionPage + 6;
  if (row < 6 || row > 22) return showPositions(st);
  put(st, row, 1, positionListLine(st, index));
}

void moveBarUp(Station& st, float oldBarY) {
  int h = st.screen.cellHeight;
  float y = oldBarY - h;
  if (y < 4.5f * h) y = 4.5f * h;
  // The black circle goes where the bar is now, which the list's redraw may have moved away from
  // oldBarY.
  st.platform.circle(st.map.barX, static_cast<int>(st.map.barY), 4, kBlack);
  st.map.barY = y;
  st.platform.circle(st.map.barX, static_cast<int>(y), 4, kYellow);
}

}  // namespace

void showBeaconLines(Station& st, int latest) {
  StationTables& t = st.lists;
  int rows = st.screen.textRows;
  if (latest < 0 || latest > t.latestCount) {
    put(st, rows - 1, 1, std::string(80, ' '));
    put(st, rows - 3, 42, std::string(38, ' '));
    return;
  }
  put(st, rows - 1, 1, padTo(" Bcn:" + left(field(t.latestList[latest], latestField::text), 74), 80));
  const std::string& header = t.headerList[latest];
  int gt = instr(header, ">");
  // In DX mode the header table holds the mail directory, so no path is taken from it. The 24
  // columns from 18 end at 41, just before the heard counts.
  if (!st.settings.dxMode && gt > 0) put(st, rows - 3, 18, padTo(mid(header, gt, 24), 24));
  // Eight characters and ten cells of three fill the same 38 columns that the blank case wipes.
  put(st, rows - 3, 42, " Heard: " + heardCells(st, latest));
}

void showHooked(Station& st, int index) {
  StationTables& t = st.lists;
  if (index < 0 || index > t.positionCount) return;
  const std::string rec = t.positionList[index];
  Degrees d = positionToDegrees(rec);
  MapView& v = st.map.view;
  // Latitude and longitude both zero stand for a record without a position; the cursor then goes
  // to the map's centre.
  bool noPosition = d.latitude == 0 && d.longitude == 0;
  v.cursorLat = noPosition ? v.centreLat : d.latitude;
  v.cursorLon = noPosition ? v.centreLon : d.longitude;
  if (st.screen.screenCode == ScreenCode::MAP) PlotCur(st);

  bool hooked = index == t.hookedStation;
  int colour = hooked ? kYellow : kLightGreen;
  char symbol = symbolOf(rec);
  // The weather colour replaces yellow or green even on a hooked station; the label and the
  // command row still tell that it is hooked.
  if (symbol == '_' || symbol == 'W') colour = kLightBlue;
  drawRing(st, index, colour);
  int rows = st.screen.textRows;
  // Printed before showBeaconLines, because the trailing blanks that clear an older text run over
  // the columns where the path goes.
  put(st, rows - 3, 1,
      std::string(hooked ? " Hooked " : " Cursr@ ") + std::string(field(rec, positionField::callsign)) +
          std::string(24, ' '));
  put(st, rows - 2, 1, " Pos:" + padTo(field(rec, positionField::info), 75));

  // Changes lists.currentLatest, to -1 when the station has no latest record, which blanks the
  // beacon line below.
  findLatest(st, field(rec, positionField::lookupKey));
  showBeaconLines(st, t.currentLatest);
  // Column 8 is the blank between the label and the callsign.
  if (t.currentLatest >= 0)
    put(st, rows - 3, 8, std::string(1, flag(t.headerList[t.currentLatest], headerField::directMark)));
  for (int r = rows - 3; r <= rows - 1; ++r) boxRow(st, r, colour);
  if (hooked) {
    put(st, rows, 1, " HOOKED CMDS:  All-bcns,  Delete,  Kill,  Move cursr & INS,  ENTER to unhook ");
    boxRow(st, rows, kYellow);
  } else {
    put(st, rows, 1, std::string(80, ' '));
  }
}

void hookAtCursor(Station& st) {
  StationTables& t = st.lists;
  const MapView& v = st.map.view;
  // In degrees, the same for latitude and longitude: a scale of 64 gives 0.0512.
  float reach = v.scale * 0.0008f;
  // Runs from the newest index down, so of several stations within reach the one with the highest
  // index is taken.
  for (int i = t.positionCount; i >= 0; --i) {
    Degrees d = positionToDegrees(t.positionList[i]);
    if (std::fabs(d.latitude - v.cursorLat) >= reach || std::fabs(d.longitude - v.cursorLon) >= reach) continue;
    if (t.hookedStation != i) {
      t.hookedStation = i;
    } else {
      // Hooking the hooked station again lets it go and silences a raised alarm; alarmStation
      // itself stays set.
      t.hookedStation = -1;
      t.alarmRaised = false;
      t.alarmShown = false;
    }
    // Comes after the change of hookedStation, from which showHooked picks its label, colour and
    // command row.
    showHooked(st, i);
    return;
  }
  int rows = st.screen.textRows;
  put(st, rows - 3, 1, padTo("Nothing found...", 80));
  boxRow(st, rows - 3, kLightGreen);
  t.hookedStation = -1;
  put(st, rows, 1, std::string(80, ' '));
}

void stepStation(Station& st, int delta) {
  StationTables& t = st.lists;
  int& i = st.ui.stepIndex;
  // Steps in a ring that includes record 0: with positionCount 12, "+" from 12 gives 0 and "-"
  // from 0 gives 12. The hook is left alone.
  i += delta;
  if (i > t.positionCount) i = 0;
  if (i < 0) i = t.positionCount;
  showHooked(st, i);
  Degrees d = positionToDegrees(t.positionList[i]);
  const MapView& v = st.map.view;
  // At scale 64 the note appears beyond about 1.16 degrees of latitude or 1.68 of longitude from
  // the centre. It must follow showHooked, which writes the bottom row too.
  bool off = std::fabs(d.latitude - v.centreLat) > v.scale / 55 || std::fabs(d.longitude - v.centreLon) > v.scale / 38;
  if (off) {
    put(st, st.screen.textRows, 1, " NOTE:  STATION IS OFF SCREEN.   HIT HOME KEY TO RE-CENTER and RE-DRAW MAP     ");
    boxRow(st, st.screen.textRows, kYellow);
  }
  sendNmeaPosition(st, i);
}

int rowToIndex(const Station& st, int pageStart) {
  float h = static_cast<float>(st.screen.cellHeight);
  // The 2 forgives a bar slightly above its row: with cells of 16, barY 86 and 88 both give row 6,
  // the first record of the page.
  int r = 5 + static_cast<int>(std::floor((st.map.barY - 4.5f * h + 2) / h));
  if (r < 6 || r > 22) return -2;
  return pageStart + r - 6;
}

void killStation(Station& st, int index) {
  // Other kinds are left as they are. A kill takes the next time from the timer's present reading,
  // so it is due at once.
  if (kindOf(st, index) != kindUplink) return;
  setKind(st, index, kindKilling);
  st.lists.objectInterval[index] = 8;
  st.lists.objectNextTime[index] = static_cast<float>(st.platform.timer());
}

void uplinkStation(Station& st, int index) {
  setKind(st, index, kindUplink);
  // The kind is set even when nothing is scheduled; the index test keeps the writes below inside
  // the shorter schedule tables.
  if (!st.settings.uplinksEnabled || index >= objectScheduleRows) return;
  st.lists.objectInterval[index] = 8;
  st.lists.objectNextTime[index] = static_cast<float>(st.platform.timer());
}

void quitUplink(Station& st, int index) {
  if (kindOf(st, index) == kindUplink) setKind(st, index, kindObject);
}

void positionCommands(Station& st) {
  StationTables& t = st.lists;
  if (st.screen.screenCode != ScreenCode::POSITS) return;
  int i = rowToIndex(st, st.ui.positionPage);
  if (i < 0 || i > t.positionCount) return;
  showHooked(st, i);
  std::string key = askOnBottomLine(st, "CMDS: Alarm, Change, Delete, HOME, Kill, Move, QuitUP, Track, UPlink, #Mark");
  bool redrawn = false;
  if (key == "C" || key == "M") {
    redrawTheMap(st);
    t.hookedStation = i;
  } else if (key == "H" || isHomeKey(key)) {
    // The scale is set first because centreOnStation redraws the map with it.
    zoomForSymbol(st, symbolOf(t.positionList[i]));
    t.currentStation = i;
    centreOnStation(st);
  } else if (key == "Q") {
    quitUplink(st, i);
  } else if (key == "K") {
    killStation(st, i);
  } else if (key == "#") {
    t.specialMark[i] = t.specialMark[i] != 0 ? 0 : -1;
  } else if (key == "U") {
    uplinkStation(st, i);
  } else if (key == "T") {
    t.trackedStation = t.trackedStation == i ? -1 : i;
  } else if (key == "A") {
    if (t.alarmStation == i) {
      t.alarmStation = -1;
      t.alarmRaised = false;
    } else {
      t.alarmStation = i;
    }
  } else if (key == "D" && i > 0) {
    float oldBar = st.map.barY;
    // False when the deletion was refused, as for an uplinked object; the row is then merely
    // reprinted below.
    if (deletePosition(st, i)) {
      showPositions(st);
      moveBarUp(st, oldBar);
      redrawn = true;
    }
  }
  st.keyboard.currentKey = "";
  put(st, st.screen.textRows, 1, std::string(80, ' '));
  // After a key that led to another screen this prints nothing, since reprintPositionRow checks
  // for the position list.
  if (!redrawn && i <= t.positionCount) reprintPositionRow(st, i);
}

void latestCommands(Station& st) {
  StationTables& t = st.lists;
  int index = rowToIndex(st, st.ui.latestPage);
  if (index < 0 || index > t.latestCount) return;
  t.currentLatest = index;
  findPosition(st, field(t.latestList[index], latestField::lookupKey));
  // Kept because later calls may change currentStation; -1 means the station heard has no position
  // record.
  int station = t.currentStation;
  if (station >= 0) showHooked(st, station);
  t.currentLatest = index;  // the display looked the station up again by its call
  std::string key = askOnBottomLine(st, "L-LIST HOOKED COMMANDS:   All beacons,  Create posit,  Delete,  HOMEmap");
  if (key == "D" && index > 0) {
    float oldBar = st.map.barY;
    // Works on currentLatest, so that must still name the record under the bar.
    deleteLatest(st);
    redrawList(st);
    moveBarUp(st, oldBar);
  } else if ((key == "H" || isHomeKey(key)) && station >= 0) {
    t.currentStation = station;
    centreOnStation(st);
  } else if (key == "A") {
    if (station >= 0) t.hookedStation = station;
    showAll(st);
  } else if (key == "C") {
    if (station >= 0) {
      t.currentStation = station;
      centreOnStation(st);
    } else {
      addPosition(st, std::string(field(t.latestList[index], latestField::lookupKey)));
      redrawTheMap(st);
      // Set last: on a full table addPosition deletes record 1, which clears hookedStation.
      t.hookedStation = t.currentStation;
    }
  }
  st.keyboard.currentKey = "";
  put(st, st.screen.textRows, 1, std::string(80, ' '));
}

// Pulls the scale into the symbol's range and leaves it alone when already inside: for 'q' 64
// becomes 128, 300 stays and 1024 becomes 512.
void zoomForSymbol(Station& st, char symbol) {
  float low = 8, high = 64;
  if (symbol == 'c') low = 1024, high = 1024;
  if (symbol == 'i') low = 512, high = 1024;
  if (symbol == 'q') low = 128, high = 512;
  float& scale = st.map.view.scale;
  if (scale > high) scale = high;
  if (scale < low) scale = low;
}

void centreOnStation(Station& st) {
  StationTables& t = st.lists;
  int i = t.currentStation;
  if (i < 0 || i > t.positionCount) return;
  MapView& v = st.map.view;
  Degrees d = positionToDegrees(t.positionList[i]);
  if (d.latitude != 0 || d.longitude != 0) {
    v.cursorLat = d.latitude;
    v.cursorLon = d.longitude;
  }
  // With "G" as the current key the map is neither recentred nor redrawn; just the cursor and the
  // station display follow.
  if (st.keyboard.currentKey != "G") {
    v.centreLat = v.cursorLat;
    v.centreLon = v.cursorLon;
    redrawTheMap(st);
  }
  showHooked(st, i);
}

void autotrack(Station& st, int index, float lat, float lon, bool forced) {
  // An index of -1 would equal trackedStation when nothing is tracked, hence the separate test.
  if (!forced && (index < 0 || index != st.lists.trackedStation)) return;
  MapView& v = st.map.view;
  // A zero cosine would divide by zero in the next line, so 1 stands in.
  float cosLat = v.cosCentreLat != 0 ? v.cosCentreLat : 1;
  float hLon = v.scale / (75 * cosLat);
  float hLat = 0.7f * v.scale / 75;
  auto sign = [](float x) { return x > 0 ? 1.0f : (x < 0 ? -1.0f : 0.0f); };
  bool moved = false;
  if (std::fabs(v.centreLon - lon) > hLon) {
    float side = sign(v.centreLon - lon);
    v.centreLat = lat;
    // Puts the centre beyond the station on the side it left by. With hLon 1, centre 0 and the
    // station at 1.2, the new centre is 2.0, leaving 1.8 degrees before the next move in that
    // direction.
    v.centreLon = lon - 0.8f * hLon * side;
    moved = true;
  } else if (std::fabs(v.centreLat - lat) > hLat) {
    float side = sign(v.centreLat - lat);
    v.centreLat = lat - 0.8f * hLat * side;
    v.centreLon = lon;
    moved = true;
  }
  if (moved) {
    // Behind another screen the map is redrawn around the new centre when it comes back.
    if (st.screen.screenCode == ScreenCode::MAP)
      redrawTheMap(st);
    else
      st.screen.mapPageStale = true;
  }
  // Sent for each report that gets this far, whether or not the view moved.
  sendNmeaPosition(st, index);
}

void nextWeatherStation(Station& st) {
  StationTables& t = st.lists;
  int& s = st.ui.weatherSearch;
  // Resumes after the last hit. With weather stations at 4 and 9, successive calls show 4, then 9,
  // then blank the readout and reset, then show 4 again.
  for (int i = s + 1; i <= t.positionCount; ++i) {
    char symbol = symbolOf(t.positionList[i]);
    if (symbol != '_' && symbol != 'W') continue;
    s = i;
    t.hookedStation = i;
    showHooked(st, i);
    showWeatherReadout(st, i);
    return;
  }
  s = -1;
  put(st, 1, 17, std::string(34, ' '));
}
