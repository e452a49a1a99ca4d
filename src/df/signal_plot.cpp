// The map's signal-report plot.

#include "core/station_state.h"
#include "df/direction_finding.h"
#include "map/plotting.h"

namespace {

// While the circles are filled only they are drawn; afterwards the stations are drawn over them
// with the signal reports left as they are.
constexpr int kFillingCircles = 2;
constexpr int kCirclesDrawn = 3;

void plotStrength(Station& st, char strength) {
  StationTables& t = st.lists;
  int last = t.positionCount < kTableRows ? t.positionCount : kTableRows - 1;
  for (int i = 0; i <= last; ++i) {
    const std::string& record = t.positionList[i];
    if (field(record, positionField::dataTag) != "DFS" || flag(record, positionField::strengthDigit) != strength)
      continue;
    DrwUnit(st, 0, record, t.specialMark[i], st.ui.showJustText, static_cast<float>(strength - '0'), 0);
  }
}

}  // namespace

void plotSignalReports(Station& st, int mode) {
  st.df.circlePlot = kFillingCircles;
  if (mode == 'D' || mode == 'H') {
    for (char s = '1'; s <= '9'; ++s) plotStrength(st, s);
  }
  if (mode == 'D' || mode == 'N') plotStrength(st, '0');
  st.df.circlePlot = kCirclesDrawn;
}
