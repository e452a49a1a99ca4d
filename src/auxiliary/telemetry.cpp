// The telemetry page. A sample is an ALL record whose text begins "T#" with a "," after the
// three-character sequence; its four analog readings are scaled by a*v*v + b*v + c, the fifth
// channel by its own coefficients from the raw value of the fourth, and five of its bits are shown
// by the label of their active sense.

#include "auxiliary/telemetry.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cmath>
#include <optional>

#include "core/screen.h"
#include "core/station_state.h"
#include "core/text.h"

namespace {

constexpr size_t kChannels = 10;  // five analog, five digital
constexpr size_t kAnalog = 5;
constexpr int kMostSamples = 16;
constexpr int kFirstSampleRow = 7;
constexpr std::array<int, kChannels> kCellWidth{9, 9, 7, 7, 7, 7, 7, 7, 5, 5};
constexpr const char* kRuler = "--- ---- -------- -------- ------ ------ ------ ------ ------ ------ ---- ----";
constexpr const char* kInactive = "...    ";

void applyDefinition(TelemetryDefinitions& d, std::string_view tag, std::string_view text) {
  if (tag == "PARM") d.names = text;
  if (tag == "UNIT") d.units = text;
  if (tag == "EQNS") d.equations = text;
  if (tag == "BITS") d.bits = text;
}

bool isSample(const std::string& record) {
  return field(record, allField::textTag) == "T#" && flag(record, allField::telemetrySeparator) == ',';
}

// A scaled value as the page prints it: a blank and the number, or "ovfl" when the equation
// overflows the number form.
std::string scaledText(double value) {
  if (!std::isfinite(static_cast<float>(value))) return " ovfl";
  return " " + numberText(value);
}

// A channel's raw reading; none when the sample lacks it or it is not a number.
std::optional<double> reading(std::string_view text) {
  std::string t = trim(text);
  if (t.empty() || !(std::isdigit(static_cast<unsigned char>(t[0])) || t[0] == '-' || t[0] == '+' || t[0] == '.'))
    return std::nullopt;
  return val(t);
}

void drawFrame(Station& st, bool clearFirst) {
  if (clearFirst) clearTextScreen(st);
  st.screen.screenCode = ScreenCode::TLM;
  int h = st.screen.cellHeight;
  st.platform.fillBox(0, h, 639, 2 * h - 1, kMagenta);
  st.platform.box(0, 0, 639, h * (st.screen.textRows - 2) - 1, kYellow);
}

}  // namespace

TelemetryDefinitions telemetryDefinitions(const Station& st) {
  TelemetryDefinitions d;
  const StationTables& t = st.lists;
  for (int i = 1; i <= mailRingSize; ++i) {
    const std::string& line = t.messageLines[static_cast<size_t>(i)];
    applyDefinition(d, field(line, mailField::telemetryTag), rtrim(field(line, mailField::telemetryDefinition)));
  }
  int outgoing = std::min(t.outgoingCount, maxOutgoingMessages);
  for (int i = 1; i <= outgoing; ++i) {
    const std::string& message = t.outgoingMsgs[static_cast<size_t>(i)];
    applyDefinition(d, field(message, messageField::telemetryTag),
                    rtrim(field(message, messageField::telemetryDefinition)));
  }
  if (d.bits.size() >= 2 && d.bits[d.bits.size() - 2] == '{') d.bits.resize(d.bits.size() - 2);
  return d;
}

std::vector<std::string> telemetryFields(const std::string& list, size_t count) {
  std::string text = list;
  // A message number may follow the list: from its "{" on nothing belongs to the last field.
  size_t brace = text.rfind('{');
  if (brace != std::string::npos && brace + 3 >= text.size()) text.resize(brace);
  std::vector<std::string> fields(count);
  size_t at = 0;
  for (size_t i = 0; i < count && at <= text.size(); ++i) {
    size_t comma = text.find(',', at);
    if (comma == std::string::npos) comma = text.size();
    fields[i] = text.substr(at, comma - at);
    at = comma + 1;
  }
  return fields;
}

void showTelemetryPage(Station& st, bool clearFirst) {
  TelemetryDefinitions d = telemetryDefinitions(st);
  drawFrame(st, clearFirst);
  Platform& p = st.platform;
  int fg = st.screen.textColour;
  int bg = st.screen.backgroundColour;
  p.printAt(2, 3, " TARN TELEMETRY FOR " + mid(d.bits, 7), kWhite, kMagenta);

  std::vector<std::string> channelNames = telemetryFields(d.names, kChannels);
  std::vector<std::string> channelUnits = telemetryFields(d.units, kChannels);
  std::vector<std::string> coefficients = telemetryFields(d.equations, 3 * kAnalog);
  std::array<std::array<double, 3>, kAnalog> channelEquations{};
  for (size_t i = 0; i < 3 * kAnalog; ++i) channelEquations[i / 3][i % 3] = val(coefficients[i]);
  std::array<double, 5> bitSense{};
  for (size_t i = 0; i < 5; ++i) bitSense[i] = val(mid(d.bits, static_cast<int>(i) + 1, 1));

  std::string names = "SER TIME ";
  std::string units(9, ' ');
  for (size_t i = 0; i < kChannels; ++i) {
    names += padTo(channelNames[i], kCellWidth[i]);
    units += padTo(i < kAnalog ? channelUnits[i] : "BIT", kCellWidth[i]);
  }
  p.printAt(4, 1, names, fg, bg);
  p.printAt(5, 1, units, fg, bg);
  p.printAt(6, 1, kRuler, fg, bg);

  const StationTables& t = st.lists;
  int row = kFirstSampleRow;
  int shown = 0;
  for (int i = std::min(t.allCount, maxAllRecords); i >= 1 && shown < kMostSamples; --i) {
    const std::string& record = t.allList[static_cast<size_t>(i)];
    if (!isSample(record)) continue;
    ++shown;
    std::string line = std::string(field(record, allField::telemetrySequence)) + " " +
                       std::string(field(record, allField::receivedHourMinute));
    line = padTo(line, 8);
    std::array<std::optional<double>, kAnalog> raw{reading(field(record, allField::telemetryAnalog1)),
                                                   reading(field(record, allField::telemetryAnalog2)),
                                                   reading(field(record, allField::telemetryAnalog3)),
                                                   reading(field(record, allField::telemetryAnalog4)),
                                                   {}};
    raw[4] = raw[3];  // the fifth channel is computed from the fourth
    for (size_t c = 0; c < kAnalog; ++c) {
      const std::array<double, 3>& e = channelEquations[c];
      std::string cell;
      if (raw[c]) {
        double v = *raw[c];
        cell = scaledText(e[0] * v * v + e[1] * v + e[2]);
      }
      line += padTo(cell, kCellWidth[c]);
    }
    line += " ";
    std::string bits(field(record, allField::telemetryBits));
    for (size_t b = 0; b < 5; ++b) {
      char bit = b < bits.size() ? bits[b] : ' ';
      std::string cell;  // a bit the sample lacks is left blank
      if (bit == '0' || bit == '1') cell = (bit - '0') == bitSense[b] ? channelUnits[kAnalog + b] : kInactive;
      line += padTo(cell, b >= 3 ? 5 : 7);
    }
    p.printAt(row++, 1, line, fg, bg);
  }
}
