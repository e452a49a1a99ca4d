// Entering, moving and editing positions by hand.
#include "stations/object_entry.h"

#include <algorithm>
#include <cmath>

#include "core/screen.h"
#include "core/station_state.h"
#include "core/text.h"
#include "df/direction_finding.h"
#include "map/cursor.h"
#include "map/symbols.h"
#include "stations/hooked_commands.h"
#include "stations/list_maintenance.h"

namespace {

namespace pf = positionField;

constexpr int kRecordFrame = kLightCyan;  // the record being edited
constexpr int kWarning = kYellow;
constexpr int kMaxConfirmAsks = 99;
// Extents are stored as two digits, so 99 is the largest that fits.
constexpr int kMaxExtent = 99;
constexpr float kEnteredInterval = 5;
constexpr char kAreaSymbol = 'l';
constexpr int kDefaultAreaColour = 5;

// Where the comment of the record being edited starts: straight after the symbol, after course
// and speed (or an area's extents), or after a direction finder's bearing fields.
enum class CommentStart { AfterSymbol, AfterCourse, AfterBearing };

bool soundsOn(const Station& st) { return !st.settings.quietMode; }
void beep(Station& st) {
  if (soundsOn(st)) st.platform.sound(800, 4);
}

void put(Station& st, int row, int col, std::string_view text) {
  st.platform.printAt(row, col, text, st.screen.textColour, st.screen.backgroundColour);
}

void showRecord(Station& st, const std::string& record) {
  int row = st.screen.textRows - 1;
  put(st, row, 1, padTo(" POS: " + left(record, 74), 80));
  boxRow(st, row, kRecordFrame);
}

// A typed answer, without the control characters a record must not carry.
std::string readTyped(Station& st, const std::string& prompt, int length) {
  return withoutControls(lineInput(st, prompt, length));
}

std::string ask(Station& st, const std::string& prompt, int length) {
  clearPromptLine(st);
  return readTyped(st, prompt, length);
}

// The course and speed prompts take their answer at column 24 of the prompt row.
std::string askShort(Station& st, const std::string& prompt) {
  int row = st.screen.textRows - 2;
  clearPromptLine(st);
  put(st, row, 1, padTo(prompt, 23));
  st.platform.locate(row, 24);
  return trim(readTyped(st, "", 3));
}

// At width 3, 45 becomes 045, and a longer entry keeps its last characters, 12345 giving 345.
// Letters are not rejected here.
std::string zeroLeft(const std::string& digits, int width) {
  std::string text = trim(digits);
  if (static_cast<int>(text.size()) >= width) return right(text, width);
  return std::string(static_cast<size_t>(width) - text.size(), '0') + text;
}

bool digits(std::string_view text) {
  return !text.empty() && std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

bool hasCourseAndSpeed(const std::string& record) {
  return digits(field(record, pf::course)) && flag(record, pf::courseSlash) == '/' && digits(field(record, pf::speed));
}

// A course or a speed typed for a record that had none makes the other one "000", so the two
// fields always read as numbers.
void completeCourseAndSpeed(std::string& record) {
  if (!digits(field(record, pf::course))) setField(record, pf::course, "000");
  if (!digits(field(record, pf::speed))) setField(record, pf::speed, "000");
  setFlag(record, pf::courseSlash, '/');
  setFlag(record, pf::commentSeparator, '/');
}

void editCourseAndSpeed(Station& st, std::string& record, CommentStart& start) {
  std::string course = askShort(st, "Enter new COURSE (" + std::string(field(record, pf::course)) + ")");
  if (!course.empty()) {
    setField(record, pf::course, zeroLeft(course, pf::course.width));
    // Also catches an entry that is not a number: "ab" has become "0ab" and is now replaced by
    // "000". A course of 45 typed for a record without either field leaves 045 and a speed of 000.
    completeCourseAndSpeed(record);
    start = CommentStart::AfterCourse;
    showRecord(st, record);
  }
  std::string speed = askShort(st, "Enter new SPEED  (" + std::string(field(record, pf::speed)) + ")");
  if (!speed.empty()) {
    setField(record, pf::speed, zeroLeft(speed, pf::speed.width));
    completeCourseAndSpeed(record);
    start = CommentStart::AfterCourse;
    showRecord(st, record);
  }
}

// How far an area reaches along one coordinate, from the map centre to the cursor.
int areaExtent(float difference) {
  // The extent grows with the square root of the difference and starts at 1 for none: a difference
  // of 1 gives 38, the root of 1501 cut to a whole number, and from about 6.53 on the result is
  // held at 99.
  int extent = static_cast<int>(std::sqrt(1500 * std::fabs(difference) + 1));
  return std::min(extent, kMaxExtent);
}

// An area object's course and speed fields carry its shape, extents and colour.
void editArea(Station& st, std::string& record, CommentStart& start) {
  const MapView& v = st.map.view;
  int latExtent = areaExtent(v.cursorLat - v.centreLat);
  int lonExtent = areaExtent(v.cursorLon - v.centreLon);
  if (latExtent == kMaxExtent || lonExtent == kMaxExtent) {
    showAlertLine(st, "WARNING:  Size truncated to 400 miles. ", kWarning);
    beep(st);
  }
  std::string type = askOnBottomLine(st, "Type of AREA:  Box, Circle, Line, or Triangle");
  // The shape is one digit: 4 for a box or an unlisted answer, 0 circle, 3 triangle. A line is 6
  // when the cursor is above the map centre, else 1, because the extents carry no sign. Filling
  // adds 5, so a filled box is 9; lines are not asked, since 1 + 5 already means the other line.
  int shape = 4;
  if (type == "C") shape = 0;
  if (type == "L") shape = v.cursorLat > v.centreLat ? 6 : 1;
  if (type == "T") shape = 3;
  if (type != "L" && askOnBottomLine(st, "Fill it with color? (Y/N) (N)") == "Y") shape += 5;
  std::string colourText = trim(ask(st, "Select color.  (0 to 8 are dim, 9 to 15 are bright)", 2));
  int colour = colourText.empty() ? kDefaultAreaColour : std::clamp(static_cast<int>(val(colourText)), 0, 15);
  // Seven characters: shape, latitude extent, colour and longitude extent, with "/" filling the
  // first colour place below 10. A filled box with extents 38 and 7 gives 938/507 in colour 5 and
  // 9381207 in colour 12.
  std::string area = std::to_string(shape) + zeroPad(latExtent, 2) + (colour < 10 ? "/" : "") + std::to_string(colour) +
                     zeroPad(lonExtent, 2);
  setField(record, pf::courseSpeed, area);
  setFlag(record, pf::commentSeparator, '/');
  start = CommentStart::AfterCourse;
  showRecord(st, record);
}

std::string commentAt(const std::string& record, CommentStart start) {
  if (start == CommentStart::AfterSymbol) return std::string(field(record, pf::afterSymbol));
  if (start == CommentStart::AfterCourse) return std::string(field(record, pf::afterSeparator));
  return std::string(field(record, pf::bearingComment));
}

// The added blanks wipe the end of a longer comment that stood there before. The three places must
// match those commentAt reads.
void writeComment(std::string& record, CommentStart start, const std::string& text) {
  std::string padded = text + std::string(37, ' ');
  if (start == CommentStart::AfterSymbol) setField(record, pf::afterSymbol, padded);
  if (start == CommentStart::AfterCourse) setField(record, pf::afterSeparator, padded);
  if (start == CommentStart::AfterBearing) setField(record, pf::bearingComment, padded);
}

void editComment(Station& st, std::string& record, CommentStart start, bool directionFinder, const std::string& old) {
  std::string question = "Enter new / modified comments ";
  if (directionFinder)
    question += "for  this  Direction Finder? ";
  else if (start != CommentStart::AfterSymbol)
    question += "(or hit CR if same)? ";
  else
    question += "(or hit CR)? ";
  // An empty answer writes the old comment back, at its new place if the course, area or bearing
  // fields have moved the start since it was read.
  std::string answer = ask(st, question, pf::afterSymbol.width);
  // A power-height-gain group takes the place of course and speed.
  if (upper(left(answer, 3)) == "PHG") start = CommentStart::AfterSymbol;
  writeComment(record, start, answer.empty() ? old : answer);
  showRecord(st, record);
}

void editTime(Station& st, std::string& record) {
  std::string answer = trim(ask(st, "Enter DAY-TIME (DDHHMM). ENTER if now, S if SAME, (end with z if ZULU)? ", 7));
  if (upper(answer) == "S") return;
  if (answer.empty()) {
    // Columns 2 to 8 of the current stamp go in after the kind, so the record keeps its kind mark.
    overwriteField(record, pf::afterKind, mid(st.time.reportTimeStamp, 2, 7));
  } else {
    char last = answer.back();
    bool zulu = last == 'z' || last == 'Z';
    // The z is removed before zeros are filled in, so with six digits 91530z gives 091530, and it
    // is stored separately in the case typed. Without a z the record's zone mark stays as it was.
    if (zulu) answer.pop_back();
    setField(record, pf::reportTime, zeroLeft(answer, pf::reportTime.width));
    if (zulu) setFlag(record, pf::timeZoneMark, last);
  }
  showRecord(st, record);
}

bool confirmed(Station& st) {
  // An answer other than Y or N beeps and is asked again; after 99 of them the loop gives up and
  // the report counts as refused.
  for (int asked = 0; asked < kMaxConfirmAsks; ++asked) {
    std::string answer = askOnBottomLine(st, "New position report correct and accurate (y/n)");
    if (answer == "Y") return true;
    if (answer == "N") return false;
    beep(st);
  }
  return false;
}

}  // namespace

// Edits the caller's copy and answers whether it was confirmed; the position list receives it in
// commitEntered, so after a refusal the caller just drops the copy. The symbol comes first because
// it decides whether area or course is asked for, and whether a bearing follows. The comment comes
// after these because they decide where it starts.
bool editStation(Station& st, std::string& record) {
  record = padTo(record, positionWidth);
  setField(record, pf::receivedStamp, st.time.receivedStamp);
  showRecord(st, record);

  std::string symbol(1, flag(record, pf::symbol));
  pickSymbol(st, symbol);
  setFlag(record, pf::symbol, symbol.empty() ? ' ' : symbol[0]);
  showRecord(st, record);

  // The comment the record had, wherever course and speed leave it, is kept unless a new one is typed.
  CommentStart start = hasCourseAndSpeed(record) ? CommentStart::AfterCourse : CommentStart::AfterSymbol;
  // Read before the course, area and bearing steps, which may write over the columns it stands in.
  std::string old = rtrim(commentAt(record, start));
  char chosen = flag(record, pf::symbol);
  if (chosen == kAreaSymbol) {
    editArea(st, record, start);
  } else {
    editCourseAndSpeed(st, record, start);
  }
  bool directionFinder = chosen == symbolDirectionFinder;
  if (directionFinder) {
    // The bearing fills the fields after the symbol; the comment then follows them.
    bool own = field(record, pf::lookupKey) == field(st.lists.positionList[0], pf::lookupKey);
    enterDfBearing(st, record, own);
    showRecord(st, record);
    start = CommentStart::AfterBearing;
  }
  editComment(st, record, start, directionFinder, old);
  editTime(st, record);
  return confirmed(st);
}

// stationRefresh works on reportLine and currentStation, so both are set before it is called. An
// index outside 0..positionCount changes nothing.
void commitEntered(Station& st, const std::string& record, int index) {
  StationTables& t = st.lists;
  if (index < 0 || index > t.positionCount) return;
  st.loop.reportLine = padTo(record, positionWidth);
  t.currentStation = index;
  stationRefresh(st);
  double now = st.platform.timer();
  // Records from objectScheduleRows on have no schedule entry. A next time equal to now makes the
  // report due at once; for record 0 the transmit timer is set the same way.
  if (index < objectScheduleRows) {
    t.objectInterval[index] = kEnteredInterval;
    t.objectNextTime[index] = static_cast<float>(now);
  }
  if (index == 0) {
    st.transmit.positInterval = kEnteredInterval;
    st.transmit.nextPositTime = now;
  }
  t.hookedStation = -1;
  showHooked(st, index);
}

void enterObject(Station& st) {
  if (st.screen.screenCode != ScreenCode::MAP) return;
  std::string position = enterPosition(st, cursorPositionText(st));
  std::string name = trim(ask(st, "Enter callsign or object name to add", pf::callsign.width));
  if (name.empty()) return;
  std::string record(positionWidth, ' ');
  setField(record, pf::lookupKey, name);
  setField(record, pf::receivedStamp, st.time.receivedStamp);
  setField(record, pf::reportTimeStamp, st.time.reportTimeStamp);
  setField(record, pf::position, position);
  setFlag(record, pf::symbol, '/');
  setField(record, pf::afterSymbol, "object");
  setFlag(record, pf::kind, kindUplink);
  if (!editStation(st, record)) return;
  // An object entered again under a name already listed takes that record's place.
  std::string key(field(record, pf::lookupKey));
  // The list is touched after the confirmation, so a cancelled entry adds nothing. addPosition
  // drops record 1 from a full list, so the index is read from currentStation afterwards. The
  // search includes record 0, which is replaced if the name is its own.
  findPosition(st, key);
  if (st.lists.currentStation < 0) addPosition(st, key);
  commitEntered(st, record, st.lists.currentStation);
}

void moveStation(Station& st, int index) {
  StationTables& t = st.lists;
  if (index < 0 || index > t.positionCount) return;
  // A copy, so the listed record keeps its old position until the edit is confirmed.
  std::string record = t.positionList[index];
  setField(record, pf::position, cursorPositionText(st));
  if (!editStation(st, record)) return;
  // Record 0 keeps its kind and no longer counts as having no position; another record becomes an
  // uplink.
  if (index > 0) {
    setFlag(record, pf::kind, kindUplink);
  } else {
    st.settings.ownPositionUnset = false;
  }
  commitEntered(st, record, index);
}
