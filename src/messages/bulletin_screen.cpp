// The bulletin screen.
#include "messages/bulletin_screen.h"

#include <algorithm>

#include "core/screen.h"
#include "core/station_state.h"
#include "core/text.h"

namespace {

// Draws the filed bulletins below a two-colour title band, one to a row, and empties the list on
// request. Erasing only resets the count and the notice, then draws again, so the count alone
// decides which lines are in use.
constexpr int kBand = kMagenta;
constexpr int kInnerBand = kGreen;
constexpr int kInset = 5;  // pixels between the two bands
constexpr int kFirstRow = 4;
constexpr int kRowsForGaps = 22;  // bulletins and separators that fit under the title in 25 rows
constexpr int kSenderColumns = 4;

void drawTitle(Station& st) {
  int h = st.screen.cellHeight;
  // The band runs from the middle of row 1 to the middle of row 3, centring the title on row 2.
  int top = h / 2, bottom = 5 * h / 2;
  st.platform.fillBox(0, top, 639, bottom, kBand);
  st.platform.fillBox(kInset, top + kInset, 639 - kInset, bottom - kInset, kInnerBand);
  st.platform.printAt(2, 3, " BULLETINS OF GENERAL INTEREST  ", kWhite, kInnerBand);
  st.platform.printAt(2, 52, " alt-E to ERASE Bltns ", kWhite, kInnerBand);
}

}  // namespace

void showBulletins(Station& st) {
  StationTables& t = st.lists;
  MessageState& ms = st.messages;
  int count = std::clamp(t.bulletinCount, 0, maxBulletins);
  // The separator count comes from the last spaced drawing: 18 bulletins with 5 gaps make 23, so
  // they are drawn without gaps.
  bool gaps = ms.bulletinGaps + count <= kRowsForGaps || st.screen.textRows == 43;
  if (gaps) ms.bulletinGaps = 0;
  st.platform.printAt(1, 18, std::string(63, ' '), st.screen.textColour, st.screen.backgroundColour);
  clearTextScreen(st);
  st.screen.screenCode = ScreenCode::BLTNS;
  drawTitle(st);
  int row = kFirstRow;
  std::string previous;
  for (int i = 1; i <= count; ++i) {
    const std::string& line = t.bulletinLines[i];
    std::string sender = left(field(line, bulletinField::key), kSenderColumns);
    if (gaps && sender != previous) {
      // The previous sender starts empty, so the first named sender also gets a gap and its line
      // lands on row 5.
      ++row;
      ms.bulletinGaps += 1;
    }
    previous = sender;
    st.platform.printAt(row++, 1, left(line, bulletinWidth), st.screen.textColour, st.screen.backgroundColour);
  }
  ms.newBulletin = false;
}

void eraseBulletins(Station& st) {
  st.lists.bulletinCount = 0;
  st.messages.newBulletin = false;
  showBulletins(st);
}
