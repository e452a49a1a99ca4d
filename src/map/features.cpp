// The FEATURES switches, their menu and the help legend beside the map.

#include "map/features.h"

#include "core/screen.h"
#include "core/station_state.h"
#include "core/text.h"

// Flips the map's display switches and writes what tells the operator about them. The menu takes
// one reply, blanks the prompt and the old note, changes the switches in st.map.features and
// returns a code; the caller does the redrawing. The note of switched-off features and the help
// legend are drawn from the same station state. The legend table is filled from row 1 because a
// legendRow of 0 means that no legend is shown, and its rows are 16 wide so that new text covers
// the old.
std::array<std::string, 40> defaultHelpLegend() {
  static const char* const texts[] = {
      " ON SCREEN HELP", "  use up/down  ", " arrows to see ", " A ALL BCNS/DX ", " B BULLETINS ",   " C CONTROLS   ",
      " D DIGI's/DXmsg", " E Erase MsgsTO", " F FILES Menu ",  " G Goto me/trak", " H Heard log  ",  " I INPUT MENU",
      " J Just 1 type",  " K Kill MsgsFM",  " L LATEST list",  " M MAP Menu",     " N Next WX stn",  " O OPS Menu   ",
      " P POSITIONS  ",  " Q Quit   ",      " R Read Mail  ",  " S Send Traffic", " T Traffic list", " U Unproto Via",
      " V VIEW packets", " W WX Menu    ",  " X XMT now",      " @B Alter BText", " @S Alter SETUP", " @T TELEMETRY  ",
      "TAB shows setup", " F1 Help menu",   " F9 map all stn", "HOME map to cur", "END map to cfig", "+- selects next"};
  std::array<std::string, 40> legend;
  for (auto& row : legend) row = std::string(16, ' ');
  for (int i = 0; i < 36; ++i) legend[i + 1] = padTo(texts[i], 16);
  return legend;
}

namespace {

// Also clears dimMap but leaves tint alone, since tint changes the screen colours through setTint.
void turnAllOn(FeatureFlags& f) {
  f.showVectors = f.showWater = f.showRoads = f.showBorders = true;
  f.showCalls = f.showLabels = f.showHeadings = true;
  f.dimMap = false;
}

// The pair is kept in st.screen as well as given to the platform, because the printing code here
// passes those fields with each text.
void setTint(Station& st, bool on) {
  st.map.features.tint = on;
  st.screen.textColour = on ? kDarkGrey : kWhite;
  st.screen.backgroundColour = on ? kWhite : kBlack;
  st.platform.setColour(st.screen.textColour, st.screen.backgroundColour);
}

}  // namespace

int applyFeatureReply(Station& st, const std::string& reply) {
  FeatureFlags& f = st.map.features;
  if (reply.empty()) return featuresNothing;
  // A full redraw is the default because what is switched off must vanish from the picture. Calls,
  // headings and labels being switched on can simply be added to it.
  int result = featuresRedrawMap;
  if (reply == "D") {
    f.dimMap = !f.dimMap;
  } else if (reply == "W") {
    f.showWater = !f.showWater;
  } else if (reply == "R") {
    f.showRoads = !f.showRoads;
  } else if (reply == "B") {
    f.showBorders = !f.showBorders;
  } else if (reply == "C") {
    f.showCalls = !f.showCalls;
    if (f.showCalls) result = featuresReplotStations;
  } else if (reply == "L") {
    f.showLabels = !f.showLabels;
    if (f.showLabels) result = featuresRedrawLabels;
  } else if (reply == "H") {
    f.showHeadings = !f.showHeadings;
    if (f.showHeadings) result = featuresReplotStations;
  } else if (reply == "T") {
    if (st.screen.displayType != "CGA") setTint(st, !f.tint);
  } else if (reply == "A") {
    // A first A leaves borders, calls and headings as they are; the next one turns on these too,
    // even if they were off before.
    if (f.showVectors) {
      f.showVectors = f.showWater = f.showRoads = f.showLabels = false;
    } else {
      turnAllOn(f);
    }
  }
  return result;
}

int featuresMenu(Station& st) {
  std::string reply = askOnBottomLine(st, "FEATURES: All, Borders, Calls, Dim, Headings, Labels, Roads, Water, Tint");
  // The note takes at most 16 + 7 * 2 = 30 columns, so 32 blanks remove it whichever letters it
  // held.
  st.platform.printAt(1, 18, std::string(32, ' '), st.screen.textColour, st.screen.backgroundColour);
  st.platform.printAt(st.screen.textRows, 1, std::string(80, ' '), st.screen.textColour, st.screen.backgroundColour);
  return applyFeatureReply(st, reply);
}

void showFeaturesOff(Station& st) {
  const FeatureFlags& f = st.map.features;
  std::string off;
  if (!f.showVectors) off += "A ";
  if (!f.showBorders) off += "B ";
  if (!f.showCalls) off += "C ";
  if (!f.showHeadings) off += "H ";
  if (!f.showLabels) off += "L ";
  if (!f.showRoads) off += "R ";
  if (!f.showWater) off += "W ";
  if (off.empty()) return;
  st.platform.printAt(1, 18, " Features OFF = " + off, st.screen.textColour, st.screen.backgroundColour);
  st.platform.box(136, 0, 384, st.screen.cellHeight - 1, kYellow);
}

void showHelpLegend(Station& st) {
  MapState& m = st.map;
  if (m.legendRow == 0) return;
  if (m.legendRow < 0) m.legendRow = 31;
  if (m.legendRow > 33) m.legendRow = 1;
  // A start at 31 shows rows 31 to 33; starts of 32 and 33 draw nothing.
  if (m.legendRow > 31) return;
  for (int i = 0; i < 3; ++i) {
    st.platform.printAt(1 + i, 1, padTo(m.helpLegend[m.legendRow + i], 16), st.screen.textColour,
                        st.screen.backgroundColour);
  }
  st.platform.box(0, 0, 123, 3 * st.screen.cellHeight, kLightRed);
}
