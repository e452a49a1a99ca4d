// Writes a track history or a beacon log file whole, next to the ones written before.

#include "files/log_files.h"

#include "core/recovery.h"
#include "core/screen.h"
#include "core/station_state.h"
#include "core/text.h"
#include "files/backup.h"

namespace {

constexpr int kNoteColumn = 52;

// The note goes on the page the operator looks at, even while a station is being drawn on the
// map page behind a text screen.
void showNote(Station& st, const std::string& text) {
  Platform& p = st.platform;
  int drawing = p.drawPage();
  int shown = p.visiblePage();
  if (drawing != shown) p.setPages(shown, shown);
  p.printAt(1, kNoteColumn, text, st.screen.textColour, st.screen.backgroundColour);
  if (drawing != shown) p.setPages(drawing, shown);
}

void notWritten(Station& st, const LogFileKind& kind, const std::string& why, bool& failed) {
  showAlertLine(st, std::string(kind.what) + " NOT WRITTEN: " + why, 12);
  if (!failed) st.platform.logEvent(std::string(kind.event) + " NOT written: " + why);
  failed = true;
}

}  // namespace

void fileBeep(Station& st) {
  if (!st.settings.quietMode) st.platform.sound(800, 4);
}

bool writeLogFile(Station& st, const LogFileKind& kind, const std::string& name,
                  const std::vector<std::string>& records, bool& failed) {
  Platform& p = st.platform;
  showNote(st, kind.note + name);
  std::string path = completeBackupName(name, kind.directory);
  // Records written earlier in the same minute go first; a new name has none.
  std::vector<std::string> lines;
  lines.reserve(records.size());
  for (const std::string& record : records) lines.push_back(rtrim(record));
  Platform::Extension done = p.extendLines(path, lines, kMaxStationFileBytes);
  // A new station directory has no HSTS or LOGS yet; it is looked for when the file could not be written.
  if (done == Platform::Extension::notWritten && !p.directoryExists(kind.directory)) {
    if (!p.makeDirectory(kind.directory)) {
      notWritten(st, kind, writeFailureText(st, kind.directory), failed);
      return false;
    }
    done = p.extendLines(path, lines, kMaxStationFileBytes);
  }
  switch (done) {
    case Platform::Extension::written:
      break;
    case Platform::Extension::tooLarge:
      notWritten(st, kind, "a larger file " + path + " is in the way", failed);
      return false;
    case Platform::Extension::notWritten:
      notWritten(st, kind, writeFailureText(st, path), failed);
      return false;
  }
  failed = false;
  p.logEvent(std::string(kind.event) + " written to " + path);
  return true;
}
