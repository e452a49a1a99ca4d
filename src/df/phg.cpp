// The power-height-gain and signal-strength entry.

#include <algorithm>
#include <cmath>

#include "core/screen.h"
#include "core/station_state.h"
#include "core/text.h"
#include "df/df_prompts.h"
#include "df/direction_finding.h"

namespace {

int clampDigit(double value, int high = 9) {
  // The negated test also catches NaN, which fails every comparison, so it gives 0 like a negative
  // value.
  if (!(value >= 0)) return 0;
  return static_cast<int>(std::min(std::floor(value), static_cast<double>(high)));
}

int powerDigit(Station& st, PhgMode mode) {
  double value = 0;
  if (mode == PhgMode::Dfs) {
    if (!typedNumber(st, "Enter relative signal strength 0-9 (0 means not heard)", value)) return 0;
    return clampDigit(value);
  }
  if (!typedNumber(st, "Enter your transmitter power in watts (10)", value)) return 3;
  // The square root of the watts, rounded down: 50 W gives 7, and 81 W or more stays at 9.
  return clampDigit(std::sqrt(std::max(value, 0.0)));
}

int heightDigit(Station& st) {
  double feet = 0;
  if (!typedNumber(st, "Enter your antenna Height-Above-Average-Terrain in feet (20)", feet)) return 1;
  if (feet <= 0) return 0;
  // Each step doubles the height from 10 feet at 0: 100 feet gives 3.32 + 0.5, so 3.
  return clampDigit(std::log2(feet / 10) + 0.5);
}

int gainDigit(Station& st) {
  double gain = 0;
  if (!typedNumber(st, "Enter your antenna GAIN in dB (3)", gain)) return 3;
  return gain < 1 ? 0 : clampDigit(gain);
}

int directionDigit(Station& st) {
  double degrees = 0;
  if (!typedNumber(st, "Enter the direction of your best horizon (0=omni, 360=north, etc)", degrees)) return 0;
  // Rounds to the nearest 45-degree step: 100 gives 2.72, so 2; 360 gives 8, because 0 means omni.
  double d = std::floor(degrees / 45 + 0.5);
  return d < 1 ? 0 : clampDigit(d, 8);
}

}  // namespace

void enterPhg(Station& st, PhgMode mode, std::string& record) {
  using namespace positionField;
  int p = powerDigit(st, mode);
  int h = heightDigit(st);
  int g = gainDigit(st);
  int d = directionDigit(st);
  std::string digits = std::to_string(p) + std::to_string(h) + std::to_string(g) + std::to_string(d);
  // With symbol 'l' the answers are dropped and the record stays as it was.
  if (flag(record, symbol) != 'l') {
    std::string_view tag = field(record, dataTag);
    // Text that is neither a PHG, DFS nor course field moves eight columns right to make room;
    // otherwise the new field overwrites the old one.
    if (tag != "PHG" && tag != "DFS" && flag(record, courseSlash) != '/') {
      std::string moved(field(record, afterSymbol));
      setField(record, afterSymbol, std::string(8, ' ') + moved);
    }
    setField(record, phgField, (mode == PhgMode::Phg ? "PHG" : "DFS") + digits + "/");
  }
  clearPromptLine(st);
}
