// Reading and writing the configuration file, line by line in its fixed order.
//
// Value lines hold comma-separated fields: strings in double quotes, numbers in their shortest
// form that reads back to the same single-precision value, flags as -1 (true) and 0 (false).
// A field that is missing or does not hold a number keeps the setting's current value.

#include "config/config_file.h"

#include <cctype>
#include <charconv>
#include <cmath>
#include <string>
#include <vector>

#include "core/recovery.h"
#include "core/screen.h"
#include "core/station_state.h"
#include "core/status_lines.h"
#include "core/text.h"
#include "map/zoom.h"

namespace {

// configLines builds exactly this many lines and applyConfigLines numbers them from 1, so the
// position of a line is its sole identity: nothing in the file names a setting. A new setting must
// go into the writer and into readLine or readValues under the same number and in the same field
// order. A line inserted in the middle would shift the meaning of all later lines in files already
// saved.
constexpr int configLineCount = 41;
constexpr int pathWidth = 64;
constexpr int portNameWidth = 5;  // "COM1:" or "NONE"
constexpr int baudWidth = 6;
constexpr int aliasWidth = 11;
constexpr int mapListWidth = 12;

// ---- writing ----

// The shortest text that reads back to the same single-precision value.
std::string numberField(double value) {
  // Settings are held mostly as float, so narrowing first keeps the text short: 0.1f is written as
  // 0.1 and not with the digits a double would show. An infinity or NaN is written as 0, because
  // the reader takes a field for a number by its first character and would refuse those words.
  float f = static_cast<float>(value);
  if (!std::isfinite(f)) f = 0;
  char buf[32];
  auto result = std::to_chars(buf, buf + sizeof buf, f);
  return std::string(buf, result.ptr);
}

// Fields::flag takes any nonzero number as true, so -1 here and a hand-typed 1 read back alike.
std::string flagField(bool on) { return on ? "-1" : "0"; }

// The format has no escape for a quote: splitFields ends a quoted field at the next quote it
// meets. A quote inside the text would cut the field short, and a line end would shift all the
// numbered lines below it, so those characters are dropped. Commas may stay, since the quotes
// protect them.
std::string stringField(const std::string& text) {
  std::string clean;
  for (char c : text)
    if (c != '"' && c != '\r' && c != '\n') clean += c;
  return "\"" + clean + "\"";
}

std::string join(const std::vector<std::string>& fields) {
  std::string line;
  for (size_t i = 0; i < fields.size(); ++i) line += (i ? "," : "") + fields[i];
  return line;
}

// ---- reading ----

// One value line split into its fields; a quoted field keeps its quotes so readers can tell.
std::vector<std::string> splitFields(const std::string& line) {
  // The loop runs while i <= size, not <, so that the empty field after a last comma is kept: "5,"
  // gives "5" and "", and an empty line gives one empty field. Both branches leave i at size + 1
  // when no comma follows, which ends the loop.
  std::vector<std::string> fields;
  size_t i = 0;
  while (i <= line.size()) {
    std::string field;
    if (i < line.size() && line[i] == '"') {
      // A comma between the quotes belongs to the field. Without a closing quote the field runs to
      // the end of the line, and anything between the closing quote and the next comma is dropped.
      size_t close = line.find('"', i + 1);
      if (close == std::string::npos) close = line.size();
      field = line.substr(i, close - i + 1);
      i = close + 1;
      size_t comma = line.find(',', i);
      i = comma == std::string::npos ? line.size() + 1 : comma + 1;
    } else {
      size_t comma = line.find(',', i);
      if (comma == std::string::npos) comma = line.size();
      field = line.substr(i, comma - i);
      i = comma + 1;
    }
    fields.push_back(field);
  }
  return fields;
}

// The first character that is not a blank decides. A quoted field, a word or an empty field is
// refused here, which keeps the current setting from being overwritten by whatever val would make
// of it; what follows the first character is not examined.
bool holdsNumber(const std::string& field) {
  for (char c : field) {
    if (c == ' ') continue;
    return std::isdigit(static_cast<unsigned char>(c)) || c == '-' || c == '+' || c == '.';
  }
  return false;
}

struct Fields {
  std::vector<std::string> items;
  size_t next = 0;

  const std::string* take() { return next < items.size() ? &items[next++] : nullptr; }
  void number(float& target) {
    const std::string* f = take();
    if (!f || !holdsNumber(*f)) return;
    // The limit is tested on the double, before narrowing, so that a huge number in the file
    // cannot become an infinite float setting.
    double v = val(*f);
    if (std::isfinite(v) && std::fabs(v) < 1e30) target = static_cast<float>(v);
  }
  // Starts from the current value, so a missing or refused field gives that value back. The range
  // test comes before the conversion because turning a float too large for an int into one is
  // undefined. Fractions are cut towards zero: 2.9 becomes 2.
  void integer(int& target) {
    float v = static_cast<float>(target);
    number(v);
    if (std::fabs(v) < 1e9) target = static_cast<int>(v);
  }
  void flag(bool& target) {
    float v = target ? -1.0f : 0.0f;
    number(v);
    target = v != 0;
  }
  // Quotes are optional and are removed one at each end, so a field whose closing quote is missing
  // is still read. An absent field keeps the current text, but a field that is present and empty,
  // such as "", clears it.
  void text(std::string& target, int width) {
    const std::string* f = take();
    if (!f) return;
    std::string s = *f;
    if (!s.empty() && s.front() == '"') s = s.substr(1);
    if (!s.empty() && s.back() == '"') s.pop_back();
    target = left(s, width);
  }
};

// askConfigExtension pads the extension to three characters, so a short one leaves blanks at the
// end of the name; they are removed before the name goes to the platform.
std::string hostName(const Station& st) { return rtrim(st.settings.configFileName); }

// Handles the lines made of comma-separated fields; readLine deals with the others itself. The
// comma operators matter: they run the readers from left to right, which is the order of the
// fields.
void readValues(Station& st, int lineNo, const std::string& line) {
  Fields f{splitFields(line)};
  PortState& p = st.ports;
  Settings& s = st.settings;
  MapView& v = st.map.view;
  WeatherState& w = st.weather;
  switch (lineNo) {
    case 4:
      f.text(p.tncPortName, portNameWidth), f.text(p.tncModeWord, 3);
      break;
    case 5:
      f.flag(p.tncIsAea), f.flag(p.tncIsKam);
      break;
    case 6:
      f.flag(p.tncPortEnabled), f.text(p.tncBaud, baudWidth), f.flag(p.aux600Baud);
      break;
    case 7:
      f.number(v.centreLat), f.number(v.centreLon), f.number(v.scale);
      break;
    case 10:
      f.flag(st.identity.hfBand);
      break;
    case 11:
      f.flag(p.gpsOnAux), f.text(p.auxPortName, portNameWidth);
      break;
    case 12:
      f.flag(p.singlePortGps), f.flag(p.hspMode), f.text(p.auxBaud, baudWidth);
      break;
    case 13:
      f.flag(p.wxOnAux), f.number(w.rainGaugeUnits);
      break;
    case 14: {
      // One number carries two flags: 0 for no DF on the port, 99 for Doppler DF and another
      // nonzero value for the other kind. The current flags are first packed the same way so that
      // a missing field changes nothing. "99,0,-1" sets dfOnAux and dopplerDf, clears streetOutput
      // and sets delormeOnAux.
      float df = p.dfOnAux ? (st.df.dopplerDf ? 99.0f : -1.0f) : 0.0f;
      f.number(df);
      p.dfOnAux = df != 0;
      st.df.dopplerDf = df == 99;
      f.flag(s.streetOutput), f.flag(p.delormeOnAux);
      break;
    }
    case 15:
      f.number(p.auxPollInterval), f.number(st.transmit.gpsPositPeriod);
      break;
    case 16:
      f.flag(st.nav.dgpsRelay), f.flag(st.nav.arnavMode);
      break;
    case 17:
      f.number(st.identity.timeZone), f.flag(st.identity.clockIsUtc), f.flag(s.logBeacons);
      break;
    case 18:
      f.flag(s.quietMode), f.flag(st.screen.screenSaverEnabled);
      break;
    case 19:
      f.flag(s.dxMode), f.number(st.auxiliary.cwSpeed);
      break;
    case 20:
      f.flag(st.decode.dxFreqDisplay), f.integer(st.decode.dxSpotFilter);
      break;
    case 21:
      f.flag(st.transmit.amtorMode), f.number(st.df.magneticVariation), f.number(st.df.ownGroundLevel);
      break;
    case 22:
      f.number(w.highTempLimit), f.number(w.lowTempLimit), f.number(w.rainLimit);
      f.number(w.windAlarmThreshold), f.flag(w.metricWeather), f.number(w.alarmRange);
      break;
    case 23: {
      f.text(s.myAlias, aliasWidth);
      int rows = st.screen.maxTextRows;
      f.integer(rows);
      // The file may come from another machine: never promise more rows than this display has.
      if ((rows == 25 || rows == 43) && rows <= st.screen.maxTextRows) st.screen.maxTextRows = rows;
      break;
    }
    case 25:
      f.number(st.nav.surveyedLatitude), f.number(st.nav.surveyedLongitude);
      break;
    default:
      break;
  }
}

void readPreset(Station& st, int view, const std::string& line) {
  Fields f{splitFields(line)};
  PresetView& p = st.map.presetViews[view];
  f.number(p.lat), f.number(p.lon), f.number(p.scale);
}

// Sends one line, numbered from 1, to its reader. Lines holding whole records, names or paths are
// taken as they are, because a comma in them is part of the text; what remains goes to readValues.
void readLine(Station& st, int lineNo, const std::string& raw) {
  // A line never holds a line end; a stray CR or LF in a damaged file is only noise.
  std::string line;
  for (char c : raw)
    if (c != '\r' && c != '\n') line += c;
  Settings& s = st.settings;
  if (lineNo == 1) {
    // The record was saved without its trailing blanks and is padded back, since its fields are
    // found by fixed position. Its received time dates from the earlier session and is replaced by
    // the current one. The own callsign has no line of its own: it comes from this record, so it
    // must be read after the padding.
    st.lists.positionList[0] = padTo(line, positionWidth);
    setField(st.lists.positionList[0], positionField::receivedTime, left(st.time.receivedStamp, 6));
    st.identity.ownCallsign = field(st.lists.positionList[0], positionField::callsign);
  } else if (lineNo == 2) {
    st.lists.latestList[0] = padTo(line, latestWidth);
  } else if (lineNo == 3) {
    s.mapListName = left(line, 7) == "MAPLIST" ? left(rtrim(line), mapListWidth) : "MAPLIST.USA";
  } else if (lineNo == 8) {
    // configLines puts an explanatory text after the number. The check looks no further than the
    // start, so "600 , Maximum..." passes and val reads the 600.
    if (holdsNumber(line)) st.transmit.maxPositPeriod = static_cast<float>(val(line));
  } else if (lineNo == 9) {
    st.transmit.unprotoPath = left(line, pathWidth);
  } else if (lineNo == 24) {
    if (holdsNumber(line)) st.ports.mouseOnAux = val(line) != 0;
  } else if (lineNo >= 26 && lineNo <= 37) {
    st.transmit.digipeaterPaths[lineNo - 25] = left(rtrim(line), pathWidth);
  } else if (lineNo >= 38 && lineNo <= 41) {
    readPreset(st, 3 + 2 * (lineNo - 38), line);
  } else {
    readValues(st, lineNo, line);
  }
}

void reportFileError(Station& st, int code) { recover(st, TrappedError{code}); }

// Admits letters, digits and a few signs, so a path separator, a colon or a second dot is refused.
// The blank is allowed because a short extension is padded with blanks.
bool extensionIsSafe(const std::string& ext) {
  for (char c : ext) {
    bool ok = std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '-' || c == '$' || c == ' ';
    if (!ok) return false;
  }
  return true;
}

}  // namespace

// The mirror of readLine: the Nth push here is line N there. The call order below is the file
// format, so a push may not be moved, skipped or made conditional; an unused setting still writes
// its line, as the empty digipeater paths do.
std::vector<std::string> configLines(Station& st) {
  const PortState& p = st.ports;
  const Settings& s = st.settings;
  const MapView& v = st.map.view;
  const WeatherState& w = st.weather;
  const auto n = numberField;
  const auto b = flagField;
  const auto q = stringField;
  std::vector<std::string> lines;
  lines.push_back(rtrim(st.lists.positionList[0]));
  lines.push_back(rtrim(st.lists.latestList[0]));
  lines.push_back(s.mapListName);
  lines.push_back(join({q(p.tncPortName), q(p.tncModeWord)}));
  lines.push_back(join({b(p.tncIsAea), b(p.tncIsKam)}));
  lines.push_back(join({b(p.tncPortEnabled), q(p.tncBaud), b(p.aux600Baud)}));
  lines.push_back(join({n(v.centreLat), n(v.centreLon), n(v.scale)}));
  lines.push_back(numberText(st.transmit.maxPositPeriod) + " , Maximum time period between packets");
  lines.push_back(st.transmit.unprotoPath);
  lines.push_back(join({b(st.identity.hfBand)}));
  lines.push_back(join({b(p.gpsOnAux), q(p.auxPortName)}));
  lines.push_back(join({b(p.singlePortGps), b(p.hspMode), q(p.auxBaud)}));
  lines.push_back(join({b(p.wxOnAux), n(w.rainGaugeUnits)}));
  std::string df = p.dfOnAux ? (st.df.dopplerDf ? "99" : "-1") : "0";
  lines.push_back(join({df, b(s.streetOutput), b(p.delormeOnAux)}));
  lines.push_back(join({n(p.auxPollInterval), n(st.transmit.gpsPositPeriod)}));
  lines.push_back(join({b(st.nav.dgpsRelay), b(st.nav.arnavMode)}));
  lines.push_back(join({n(st.identity.timeZone), b(st.identity.clockIsUtc), b(s.logBeacons)}));
  lines.push_back(join({b(s.quietMode), b(st.screen.screenSaverEnabled)}));
  lines.push_back(join({b(s.dxMode), n(st.auxiliary.cwSpeed)}));
  lines.push_back(join({b(st.decode.dxFreqDisplay), n(st.decode.dxSpotFilter)}));
  lines.push_back(join({b(st.transmit.amtorMode), n(st.df.magneticVariation), n(st.df.ownGroundLevel)}));
  lines.push_back(join({n(w.highTempLimit), n(w.lowTempLimit), n(w.rainLimit), n(w.windAlarmThreshold),
                        b(w.metricWeather), n(w.alarmRange)}));
  lines.push_back(join({q(s.myAlias), n(st.screen.maxTextRows)}));
  lines.push_back(numberText(p.mouseOnAux ? -1 : 0) + " ");
  lines.push_back(join({n(st.nav.surveyedLatitude), n(st.nav.surveyedLongitude)}));
  for (int i = 1; i <= 12; ++i) lines.push_back(rtrim(st.transmit.digipeaterPaths[i]));
  for (int view : {3, 5, 7, 9}) {
    const PresetView& pv = st.map.presetViews[view];
    lines.push_back(join({n(pv.lat), n(pv.lon), n(pv.scale)}));
  }
  return lines;
}

void applyConfigLines(Station& st, const std::vector<std::string>& lines) {
  int count = static_cast<int>(lines.size());
  // Lines beyond the 41st are ignored, and a short file just ends the loop, leaving the settings
  // of the absent lines untouched.
  for (int i = 0; i < count && i < configLineCount; ++i) readLine(st, i + 1, lines[i]);
}

bool loadConfig(Station& st) {
  // Set before anything can fail, so that the name is in place when an error is reported.
  st.errors.currentFileName = st.settings.configFileName;
  // A file this large is not a configuration; answering the first-time questions in its place
  // would write over it, so the station stops instead.
  if (fileTooLarge(st, hostName(st))) throw TrappedError{kFileTooLarge};
  std::vector<std::string> lines;
  if (!st.platform.readLines(hostName(st), lines)) {
    reportFileError(st, 53);
    // Set after the recovery routine has run, because the caller tells a missing file by this code
    // together with the false answer.
    st.errors.errorCode = 53;
    return false;
  }
  applyConfigLines(st, lines);
  if (static_cast<int>(lines.size()) < configLineCount) {
    // The lines that are missing keep their defaults, as a read past the end is skipped.
    st.errors.errorCode = 0;
  }
  return true;
}

void askConfigExtension(Station& st) {
  int rows = st.screen.textRows;
  st.platform.printAt(rows - 1, 1, " You may specify a 3 char extension to your CFIG filename so that when you",
                      st.screen.textColour, st.screen.backgroundColour);
  boxRow(st, rows - 1, kYellow);
  st.platform.printAt(rows, 1, " invoke TARN from DOS, you can use a /XXX switch to choose your CFIG file.",
                      st.screen.textColour, st.screen.backgroundColour);
  boxRow(st, rows, kYellow);
  clearPromptLine(st);
  // Four characters are accepted so that a three-letter extension can be typed with its slash. The
  // slash goes before the test for an empty answer, so "/" alone also gives TRN.
  std::string answer =
      upper(trim(lineInput(st, "Enter an alternate CFIGfile extension (ie, GPS,WX,HF,MOB, etc) (TRN)", 4)));
  if (!answer.empty() && answer[0] == '/') answer = answer.substr(1);
  if (answer.empty()) answer = "TRN";
  std::string ext = padTo(left(answer, 3), 3);
  std::string& name = st.settings.configFileName;
  // instr counts from 1, so left(name, dot) keeps the dot itself: with "/gps" typed, "CONFIG.TRN"
  // becomes "CONFIG." and then "CONFIG.GPS". A name without a dot gets one.
  int dot = instr(name, ".");
  std::string base = dot > 0 ? left(name, dot) : name + ".";
  name = base + ext;
  st.settings.configExtension = rtrim(ext);
  st.platform.printAt(rows - 2, 1, std::string(79, ' '), st.screen.textColour, st.screen.backgroundColour);
  // The settings lines are redrawn over the explanation after the save; the bottom row is not.
  st.platform.printAt(rows, 1, std::string(80, ' '), st.screen.textColour, st.screen.backgroundColour);
}

void saveConfig(Station& st) {
  // Cleared first, so that the early return for a refused extension also counts as a failed save.
  st.config.lastSaveOk = false;
  askConfigExtension(st);
  st.errors.currentFileName = st.settings.configFileName;
  st.platform.printAt(st.screen.textRows - 2, 1, " Saving Config to " + st.settings.configFileName + "...",
                      st.screen.textColour, st.screen.backgroundColour);
  // The home view is what the saved file will bring back at the next start.
  setHomeView(st);
  // The check comes before the write, so a refused extension reports error 64 and no file is
  // touched.
  std::string ext = mid(st.settings.configFileName, instr(st.settings.configFileName, ".") + 1);
  if (!extensionIsSafe(ext)) {
    reportFileError(st, 64);
    drawSettingsLine(st);
    return;
  }
  // configLines must run after the home view is set and the extension is asked, as it takes the
  // settings as they stand at this moment.
  bool written = st.platform.writeLines(hostName(st), configLines(st));
  st.config.lastSaveOk = written;
  drawSettingsLine(st);
  if (!written) {
    // Over the controls line, which the next settings change redraws: the old file is left whole.
    showAlertLine(st, "CONFIG NOT SAVED: " + writeFailureText(st, hostName(st)), kLightRed);
    waitPlain(st, 3);
  }
}
