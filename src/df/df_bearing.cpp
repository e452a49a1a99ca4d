// Typed DF bearings and signal reports, and the time-out of a temporary bearing.

#include <cmath>

#include "core/screen.h"
#include "core/station_state.h"
#include "core/text.h"
#include "df/df_prompts.h"
#include "df/direction_finding.h"

namespace {

constexpr double kTemporaryBearingSeconds = 10800;

// The bearing typed: true, relative to the own course ("R") or magnetic ("M"), brought into 0-360.
// An answer that is not a number gives 0, which makes no bearing.
int typedBearing(const Station& st, const std::string& answer, const std::string& record) {
  char last = static_cast<char>(std::toupper(static_cast<unsigned char>(answer.back())));
  double value = 0;
  double bearing = 0;
  if (last == 'R' || last == 'M') {
    if (!plainNumber(answer.substr(0, answer.size() - 1), value)) return 0;
    bearing = value + (last == 'R' ? val(field(record, positionField::course)) : st.df.magneticVariation);
  } else if (plainNumber(answer, value)) {
    bearing = value;
  }
  bearing = std::floor(bearing);
  if (bearing > 360) bearing = std::fmod(bearing, 360);
  if (bearing < 0) bearing = 360 + std::fmod(bearing, 360);
  return static_cast<int>(bearing);
}

void stopWeatherReporting(Station& st) {
  if (!st.ports.wxOnAux) return;
  st.ports.wxOnAux = false;
  if (!st.settings.quietMode) st.platform.sound(800, 4);
  clearPromptLine(st);
  st.platform.print("Your WX reporting is NOW OFF.  You must ReSTART TARN to resume WX reporting...");
  if (!st.settings.quietMode) st.platform.sound(800, 4);
}

}  // namespace

void enterDfBearing(Station& st, std::string& record, bool ownStation) {
  using namespace positionField;
  std::string answer = typedAnswer(st, "DF Bearing (0=OMNI, 360=N. End with R if Relative, M if Mag)");
  if (answer.empty() || answer == "0") {
    enterPhg(st, PhgMode::Dfs, record);
    // The comment follows the report, in place of the bearing and quality of an earlier one.
    std::string rest = mid(record, afterSeparator.column);
    if (rest.size() >= 8 && rest[3] == '/' && rest[7] == '/') rest.erase(0, 8);
    setField(record, afterSymbol, std::string(field(record, courseSpeed)) + "/000/000/" + rest);
    return;
  }
  int bearing = typedBearing(st, answer, record);
  if (bearing == 0) {
    clearPromptLine(st);
    return;
  }
  std::string key = promptKey(st, "Enter 1 to 8 Quality (8)? _");
  if (key.empty()) key = "8";
  std::string nrq = key.size() == 1 && key[0] >= '1' && key[0] <= '8' ? "90" + key : "000";
  key = promptKey(st, "(P)ermanent  or  (T)emporary (canceled after 3 hrs)(T)? _");
  // The time-out, the fresh report and the weather station are the own station's: a bearing typed
  // for an object changes none of them.
  if (ownStation && key != "P") st.df.beamHeadingTime = st.platform.timer();
  if (ownStation) {
    st.transmit.nextPositTime = st.platform.timer();
    st.transmit.positInterval = 5;
  }
  std::string frequency = typedAnswer(st, "What frequency", 11);
  std::string comment = "/" + zeroPad(bearing, 3) + "/" + nrq + "/DF-BRG/QAL";
  if (!frequency.empty()) comment += " on " + frequency;
  setFlag(record, symbol, symbolDirectionFinder);
  setField(record, positionField::comment, comment);
  clearPromptLine(st);
  if (ownStation) stopWeatherReporting(st);
}

void cancelTemporaryBearing(Station& st) {
  double& since = st.df.beamHeadingTime;
  if (since == 0 || std::fabs(st.platform.timer() - since) <= kTemporaryBearingSeconds) return;
  setField(st.lists.positionList[0], positionField::afterSymbol, "Beam heading canceled after 3 hours");
  since = 0;
}
