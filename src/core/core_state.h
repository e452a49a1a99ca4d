#pragma once
// Program-wide state owned by the station core: identity and time, the screen, the keyboard,
// the main loop and the error state. Composed into `Station` (core/station_state.h).
//
// Invariants: `textRows` is 25 or 43 and never above `maxTextRows`; `cellHeight` is the pixel height
// of one text row in the current mode; all times are seconds since midnight unless said otherwise.

#include <array>
#include <deque>
#include <string>

#include "platform/platform.h"

// The program's version, sent in the first beacon of a new station and printed by --version.
inline constexpr char kVersionText[] = "7.b";

struct Identity {
  std::string ownCallsign;
  std::string versionText = kVersionText;
  float timeZone = 0;       // hours to add to UTC for local time (e.g. -5)
  bool clockIsUtc = false;  // the PC clock runs on UTC
  bool hfBand = false;
};

// The time stamps rebuilt by every housekeeping pass (updateTimeStamps).
struct TimeStamps {
  std::string clockStamp = "000000";      // DDHHMM
  std::string receivedStamp = "000000 ";  // clockStamp + " "
  std::string reportTimeStamp = "@000000/";
  int currentHour = 0;
};

// What the screen shows: the map, one of the lists, the messages, a help or text page, or another
// screen (OTHR). The keys, the main loop and the decoder ask it before they draw.
enum class ScreenCode {
  MAP,
  POSITS,    // the position list
  POSITS_J,  // the position list under a SHOW JUST selection
  LSL,       // the latest list
  LSH,       // the heard log
  LSD,       // the digipeater headers
  MSGS,
  MAIL,
  BLTNS,
  VIEW,
  DXmsgs,
  ALL,
  VIA,
  DIGipath,
  TLM,
  HELP,
  HELPNEW,
  OTHR,
};

// One of the three latest-list screens (LSL, LSH, LSD), which page and hook as one list.
inline bool onLatestList(ScreenCode code) {
  return code == ScreenCode::LSL || code == ScreenCode::LSH || code == ScreenCode::LSD;
}

struct ScreenState {
  ScreenCode screenCode = ScreenCode::OTHR;
  std::string displayType = "VGA";
  int textRows = 25;
  int maxTextRows = 25;
  int cellHeight = 14;
  int halfScreenHeight = 175;
  float verticalScale = 1;
  bool hasSecondPage = false;
  int displayPage = 0;
  bool mapPageStale = true;
  bool screenSaverEnabled = false;
  int textColour = kWhite;  // text foreground (tint off)
  int backgroundColour = kBlack;
};

struct KeyboardState {
  std::string currentKey;
  std::string pushedKey;
  double lastKeyTime = 0;
};

// The main loop's own state.
// The received lines kept for the raw-line screen, a ring in LoopState::rawLineHistory.
constexpr int rawLineSlots = 13;

struct LoopState {
  double lastHousekeeping = 0;
  double lastRxTime = 0;
  std::string rxLine;
  std::string rxPartial;
  // Lines heard while the station held a command dialogue with the TNC (set-up, beacon, terminal),
  // oldest first: the main loop handles them before reading on. `heldLost` counts the oldest ones
  // dropped when more were heard than it keeps.
  std::deque<std::string> heldLines;
  long heldLost = 0;
  std::string pendingLine;
  std::array<std::string, 15> rawLineHistory{};  // the first rawLineSlots used as a ring
  int rawLineIndex = 0;
  std::string reportLine;     // the 80-character report being committed
  std::string pendingReport;  // a GPS report waiting to be committed
  int pendingStation = -1;
  double pendingTime = 0;
  int previousStation = -1;  // a pending GPS report displaced by the decoder
  std::string previousReport;
  double lastAuxPollTime = 0;
  double hspToggleTime = 0;
  double lastAuxReadTime = 0;
  double lastChannelLoadTime = 0;
  int netconIndex = 0;
  float netconPeriod = 0;
  double lastNetconTime = 0;
  double lastBulletinAlert = 0;
  int hfRateFactor = 1;
  bool started = false;  // start-up is done: the tables hold the station's own data
};

struct ErrorState {
  int errorCode = 0;
  int errorCount = 0;
  int packetCount = 0;
  std::string currentFileName;
  std::string traceText;
  int consecutiveRetries = 0;
};

// Settings that many subsystems read; the configuration file (config/) stores them.
struct Settings {
  bool quietMode = false;
  bool transmitEnabled = true;
  bool deadReckoning = true;
  bool loggingEnabled = true;
  bool uplinksEnabled = true;
  bool fadeToGray = true;
  double fadeOffTime = -1;  // when fade-to-gray was switched off (-1 = on)
  float fineFilter = 0;     // 0 = the 80-yard position filter, -1 = the 30-foot filter
  bool gateFilter = false;
  bool logBeacons = true;
  bool ignoreMode = false;
  bool dxMode = false;
  int masterSlave = 0;  // 0 = independent, else master or slave operation
  bool streetOutput = false;
  bool metricUnits = false;
  std::string mapListName = "MAPLIST.USA";
  std::string configFileName = "\\CFIG68c.TRN";
  std::string configExtension = "TRN";
  bool restoreFromBackup = false;
  bool ownPositionUnset = false;
  std::string myAlias = "RELAY";
};
