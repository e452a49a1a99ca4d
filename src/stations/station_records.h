#pragma once
// The station tables: every station heard, its latest report, its header, the ALL log, the heard
// counts per hour, the message and bulletin tables. Records are fixed-width, blank-padded text, so
// a record prints on a list screen as it is, is written to a backup as one line, is compared with
// a newly built one as text and is patched by overwriting one of its fields. Each record layout
// below is one table of named fields (record_fields.h); code reads and writes records through
// those names, and a bare column number is left only where a range has no meaning of its own.
//
// The stations folder: these tables (the big ones keep their rows in a RecordTable,
// record_table.h), their maintenance (list_maintenance.h), the position text of
// records (position_text.h), the list screens (list_screens.h) and the commands on one station
// (hooked_commands.h).
//
// Calls map/ (a changed record drawn again, the cursor moved to the hooked station, map redraws)
// and files/ (a full track memory is written to its history file before it starts over).
// Called by core/, ui/, decode/, tnc/, map/, weather/ and files/: the lists are the program's data.
//
// Invariants:
// - every stored record has exactly its table's width (positionList 80, latestList 120,
//   headerList 80, allList 120, bulletinLines and messageLines 80); each field table is checked
//   against its width when the program is built, and a write into a field never changes a
//   record's width (a row never filled is made whole first);
// - the callsign and lookup key are the same columns in every table, so a key taken from one
//   table finds its station in another;
// - index 0 of positionList and latestList is the own station; it is never deleted, moved or reused;
// - positionList, specialMark, objectNextTime and objectInterval are parallel tables and move
//   together; latestList, headerList and heardCount (by entry) move together;
// - trackedStation and alarmStation follow their records through deletions and orderings and
//   become -1 when their record is deleted; a deletion unhooks (hookedStation -1), an ordering
//   leaves hookedStation's number as it was (stations/list_maintenance.h does all of them);
// - the heard counts of a new latest entry and of a new hour start at 0;
// - positionCount and latestCount stay within 0..78, allCount within 0..79.

#include <array>
#include <cstdint>
#include <string>

#include "stations/record_fields.h"
#include "stations/record_table.h"

// Capacities.
constexpr int positionCapacity = 79;  // an addition that brings positionCount to 79 drops record 1
constexpr int latestCapacity = 79;
constexpr int allCapacity = 80;  // an append that brings allCount to 80 drops record 1
constexpr int maxStations = 78;  // records 1..78 of the position and latest lists
constexpr int maxAllRecords = 79;
constexpr int heardSlots = 26;    // hour slots 0..25
constexpr int heardEntries = 80;  // latest entries 0..79
constexpr int maxHeardHours = 23;
constexpr int maxHeardCount = 99;
constexpr int bulletinRows = 25;  // 0..24; 1..23 used, 24 scratch
constexpr int maxBulletins = 23;
constexpr int mailRows = 25;  // ring 1..23
constexpr int mailRingSize = 23;
constexpr int incomingRows = 23;         // 0..22
constexpr int maxIncomingMessages = 22;  // less the number of outgoing ones
constexpr int outgoingRows = 11;         // 0..10
constexpr int maxOutgoingMessages = 10;
constexpr int objectScheduleRows = 80;  // 0..79
constexpr int trackRows = 200;          // track memory 0..199
constexpr int trackSaveAt = 198;

// Record widths.
constexpr int positionWidth = 80;
constexpr int latestWidth = 120;
constexpr int headerWidth = 80;
constexpr int allWidth = 120;
constexpr int bulletinWidth = 80;
constexpr int mailWidth = 80;

// Texts written into records: the hourly mark of the mail ring and an acknowledged message's mark.
inline constexpr const char* mailTimeMark = "TIME * TICK:";
constexpr int maxMessageText = 67;  // characters of a message entry's text
inline constexpr const char* ackMark = "*ACK* ";

// Position record (positionList; also every report line built for the commit): 80 columns.
// Columns 18-80 are the report's information field, so the own record from column 18 on is what
// the station transmits as its own position.
namespace positionField {
using F = Field<positionWidth>;
using C = Flag<positionWidth>;
constexpr F callsign{1, 9};    // callsign or object name, blank padded
constexpr F lookupKey{1, 10};  // callsign and the blank after it: what lookups compare
constexpr F baseCall{1, 6};    // the callsign without its SSID, as the AMTOR form sends it
constexpr C ssidDigit{8};
constexpr C fadeOpen{1};  // a fade point is named "(TAG)", a pass letter and a digit
constexpr C fadeClose{5};
constexpr F fadeSeries{1, 6};          // "(TAG)" and the pass letter: the points of one pass
constexpr C marker{10};                // blank; list screens print "#", "A", "T" here
constexpr F receivedTime{11, 6};       // DDHHMM of the PC clock at the last update
constexpr F receivedStamp{11, 7};      // receivedTime and its blank
constexpr F afterMarker{11, 70};       // everything after the marker, as the list screen shows it
constexpr F markerAndReceived{10, 8};  // marker, receivedTime and blank: the age of a report with no time
constexpr C kind{18};                  // kind of record (kind* below)
constexpr F reportTime{19, 6};         // the report's own DDHHMM, or "******"
constexpr C timeZoneMark{25};          // "/" local, "z" UTC
constexpr F reportHourMinute{21, 4};   // HHMM of reportTime: a weather-service observation's time
constexpr F reportTimeStamp{18, 8};    // kind, reportTime and timeZoneMark: "@DDHHMMz"
constexpr F afterKind{19, 62};         // the report from its time on, as an object is sent
constexpr F latitude{26, 8};           // DDMM.mmN
constexpr F latitudeDegrees{26, 2};
constexpr F latitudeMinutes{28, 5};
constexpr F latitudeNumber{26, 7};   // latitude without its hemisphere
constexpr C latitudeHemisphere{33};  // "N" or "S"
constexpr C symbolTable{34};         // "/" primary, "\" alternate
constexpr F longitude{35, 9};        // DDDMM.mmW
constexpr F longitudeDegrees{35, 3};
constexpr F longitudeMinutes{38, 5};
constexpr F longitudeNumber{35, 8};   // longitude without its hemisphere
constexpr C longitudeHemisphere{43};  // "W" or "E"
constexpr F position{26, 18};         // latitude, symbolTable and longitude as typed or sent
constexpr C symbol{44};               // "_" weather station, "W" NWS site
constexpr F symbolOnward{44, 37};     // symbol, course/speed and comment: a weather report's fields
constexpr F afterSymbol{45, 36};      // course/speed and comment, or a comment straight after the symbol
constexpr F courseSpeed{45, 7};       // course "/" speed, or a PHG/DFS tag and its digits
constexpr F course{45, 3};
constexpr C courseSlash{48};
constexpr F speed{49, 3};
constexpr F dataTag{45, 3};        // "PHG", "Pwr", "DFS" in place of a course
constexpr C tagLetter{45};         // "P" of a PHG tag
constexpr F tagDigits{48, 4};      // the four digits after a "Pwr" tag
constexpr F phgField{45, 8};       // "PHG" or "DFS", four digits and "/"
constexpr F signalReport{45, 16};  // an omnidirectional signal report: "DFS" digits "/000/000/"
constexpr C strengthDigit{48};     // the signal strength of a "DFS" report
constexpr F aliasAtCourse{45, 4};  // "WIDE" here or at aliasInComment claims a wide-area digipeater
constexpr F aliasInComment{53, 4};
constexpr F comment{52, 29};            // separator and comment: PHG, altitude, weather, free text
constexpr F afterSeparator{53, 28};     // the comment after its separator
constexpr F commentTag{53, 3};          // "raw" of a raw weather report
constexpr F bearing{53, 3};             // of a DF report
constexpr F bearingQuality{57, 3};      // of a DF report
constexpr F bearingComment{61, 20};     // the comment of a DF report, after its bearing fields
constexpr C weatherTemperatureTag{53};  // "T" of a weather report's temperature
constexpr F weatherTemperature{54, 3};
constexpr F remoteTail{69, 8};  // a remote weather report's closing "remote) "
// A GPS report's comment: where it came from, what kind of fix it was and its altitude.
constexpr C commentSeparator{52};  // "/" when a comment follows the course and speed, or an area's extents
constexpr F sourceTag{52, 5};      // "/TARN" own receiver, "/raw*" a raw GPS packet
constexpr F fixComment{57, 13};    // "/good GGA FIX", "/Last gps fix", "/good RMC Fix" ...
constexpr F altitude{70, 9};       // "/A=" and six digits of feet
constexpr F altitudeFeet{73, 6};
constexpr F info{18, 63};          // the report's information field
constexpr F infoToSymbol{18, 26};  // the information field up to the symbol
constexpr F ownText{45, 36};       // own record: beacon text (grid-square mode) or a note
}  // namespace positionField

// Latest record (latestList): 120 columns, the "LSL" screen.
namespace latestField {
using F = Field<latestWidth>;
using C = Flag<latestWidth>;
constexpr F callsign{1, 9};
constexpr F baseCall{1, 6};
constexpr C ssidDigit{8};
constexpr F lookupKey{1, 10};        // callsign and blank
constexpr F receivedTime{11, 6};     // DDHHMM of the latest receipt
constexpr F receivedStamp{11, 7};    // receivedTime and its blank
constexpr F callAndReceived{1, 17};  // lookupKey and receivedStamp
constexpr F text{18, 103};           // the latest beacon or status text
constexpr F textTag{18, 2};          // "T#" for telemetry
constexpr C symbolOpen{18};          // "{", a symbol chosen in braces at the start of a beacon
constexpr C beaconSymbol{19};
constexpr C symbolClose{20};  // "}"
// Own record (index 0): its time stamp and beacon text.
constexpr F reportTimeStamp{18, 8};  // "@DDHHMM/" or "@DDHHMMz"
constexpr F reportTime{19, 6};
constexpr F reportHourMinute{21, 4};
constexpr C timeStampEnd{25};  // "]" keeps a header of the operator's own
constexpr F beaconText{26, 95};
constexpr F firstRow{18, 63};    // the text as far as the first screen row holds it
constexpr F beaconTail{81, 40};  // the beacon text past the first screen row
}  // namespace latestField

// Header record (headerList): 80 columns, parallel to latestList; the "LSD" screen.
namespace headerField {
using F = Field<headerWidth>;
using C = Flag<headerWidth>;
constexpr C directMark{1};  // "*" once a frame came without a digipeater mark
constexpr F header{2, 79};  // the monitor header up to and including ":"
}  // namespace headerField

// ALL record (allList): 120 columns; a copy of a latest record, ">" and an own entry, or a sender
// and message text.
namespace allField {
using F = Field<allWidth>;
constexpr F callsign{1, 9};
constexpr F lookupKey{1, 10};
constexpr F receivedStamp{11, 7};
constexpr F text{18, 103};
constexpr F receivedHourMinute{13, 4};
// A telemetry sample: "T#", the sequence, four analog channels of three digits and eight bits, with
// a comma before each.
constexpr F textTag{18, 2};  // "T#"
constexpr F telemetrySequence{20, 3};
constexpr Flag<allWidth> telemetrySeparator{23};  // "," in a sample
constexpr F telemetryAnalog1{24, 3};
constexpr F telemetryAnalog2{28, 3};
constexpr F telemetryAnalog3{32, 3};
constexpr F telemetryAnalog4{36, 3};
constexpr F telemetryBits{40, 8};
}  // namespace allField

// Bulletin line (bulletinLines): the bulletin key, then the text from the ":" after the bulletin
// identifier.
namespace bulletinField {
using F = Field<bulletinWidth>;
constexpr F key{1, 12};
constexpr F text{13, 68};
}  // namespace bulletinField

// Mail line (messageLines): sender ">" addressee cut to 11, then the text from its ":"; or an
// hourly time mark, which has "*" in column 6.
namespace mailField {
using F = Field<mailWidth>;
using C = Flag<mailWidth>;
constexpr F key{1, 11};
constexpr F text{12, 69};
constexpr F timeMark{1, 12};  // "TIME * TICK:"
constexpr C timeMarkStar{6};
// A station's message to itself defining its telemetry page: the tag and the definition after it.
constexpr F telemetryTag{13, 4};  // "PARM", "UNIT", "EQNS" or "BITS"
constexpr F telemetryDefinition{18, 63};
}  // namespace mailField

// Message entries (incomingMsgs, outgoingMsgs): variable text; the other station padded to 9, ":",
// at most 67 characters of text; an outgoing one ends in "{" and its number 1-9, and once
// acknowledged columns 10-15 read "*ACK* ".
namespace messageField {
using F = Field<0>;
constexpr F callsign{1, 9};
constexpr F ackMark{10, 6};
constexpr F ackStar{14, 2};       // "* " once acknowledged
constexpr F bulletinId{1, 4};     // "BLN" and its identifier, for an outgoing bulletin
constexpr F telemetryTag{11, 4};  // a telemetry definition sent to the own station
constexpr F telemetryDefinition{16, 80};
}  // namespace messageField

static_assert(positionField::lookupKey.column == latestField::lookupKey.column &&
                  positionField::lookupKey.width == latestField::lookupKey.width &&
                  allField::lookupKey.width == latestField::lookupKey.width &&
                  positionField::callsign.width == latestField::callsign.width &&
                  positionField::receivedTime.column == latestField::receivedTime.column,
              "the key and receipt time columns are shared by the tables");

// The template a new position record starts from, after callsign10 and receivedStamp.
inline constexpr const char* positionTemplate = "@******/0000.00N/00000.00W/000/000";

// Kinds of position record (column 18).
constexpr char kindTimeStamped = '@';
constexpr char kindZulu = 'z';       // time-stamped, sent with that type character
constexpr char kindZuluUpper = 'Z';  // the same
constexpr char kindFixed = '!';
constexpr char kindTncBeacon = '/';
constexpr char kindObject = '*';
constexpr char kindKilled = '-';
constexpr char kindUplink = '+';
constexpr char kindKilling = '_';

// Symbols the list procedures look at (column 44).
constexpr char symbolWeather = '_';
constexpr char symbolNwsSite = 'W';
constexpr char symbolDirectionFinder = '\\';

// Per-record attributes of a new position record.
constexpr float specialMarkOn = -1;  // marked for special display ("#")
constexpr float newObjectNextTime = 0;
constexpr float newObjectInterval = 8;

struct StationTables {
  RecordTable positionList;
  RecordTable latestList;
  RecordTable headerList;
  RecordTable allList;
  std::array<std::array<int16_t, heardEntries>, heardSlots> heardCount{};  // [slot][entry]
  std::array<float, kTableRows> specialMark{};                             // -1 marked for special display, else 0
  std::array<float, objectScheduleRows> objectNextTime{};
  std::array<float, objectScheduleRows> objectInterval{};
  int positionCount = 0;
  int latestCount = 0;
  int allCount = 0;
  int heardSlot = 0;
  int dxMailCount = 0;

  // Special indexes (-1 = none).
  int currentStation = -1;
  int hookedStation = -1;
  int trackedStation = -1;
  int alarmStation = -1;
  int currentLatest = -1;
  bool alarmRaised = false;  // set by the commit when alarmStation moved; the main loop sounds it
  bool alarmShown = false;

  // Track memory (the track history of the files subsystem saves and empties it).
  std::array<std::string, trackRows> trackHistory{};
  int trackCount = 0;
  std::string beaconLogMark;
  bool beaconLogDue = false;

  // Messages and bulletins.
  std::array<std::string, bulletinRows> bulletinLines{};
  int bulletinCount = 0;
  std::array<std::string, mailRows> messageLines{};
  int mailNext = 0;
  std::array<std::string, incomingRows> incomingMsgs{};
  std::array<float, incomingRows> incomingMsgAttr{};
  int incomingCount = 0;
  std::array<std::string, outgoingRows> outgoingMsgs{};
  std::array<float, outgoingRows> outgoingNextTime{};
  std::array<float, outgoingRows> outgoingInterval{};
  int outgoingCount = 0;

  int openCommits = 0;  // commits to the tables in progress (stations/table_invariants.h)
};
