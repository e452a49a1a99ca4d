#pragma once
// State of the TNC link: the two serial ports and the transmit schedules.
//
// The tnc/ folder owns the ports (ports.h: opening them, the primitives every subsystem reads and
// writes them through, watching the TNC link come and go, the terminal onto the auxiliary port), the
// reading of TNC lines (heard_lines.h: those heard during a dialogue are kept), the TNC dialogue and
// the transmit schedules.
//
// Calls decode/ (the own bulletins are filed as heard ones), stations/ (the own records after a
// beacon), files/ (the backup written when the TNC is given back on quit) and map/: the transmit
// schedules draw only through map/redraw.h, and opening the ports sets the home view.
// Called by core/ (start-up, main loop), ui/ (the commands) and decode/ (answers on the air).
//
// Invariants: `tnc` and `aux` are null while their port is closed or could not be opened; the
// station runs on without them, and the primitives treat a null port as one with nothing waiting
// that swallows writes. Channel 1 is the TNC port, channel 2 the auxiliary port. A line to the TNC is
// its text followed by CR alone, never LF.

#include <memory>
#include <string>
#include <vector>

#include "platform/platform.h"

struct PortState {
  bool tncPortEnabled = true;
  std::string tncPortName = "COM1:";
  std::string tncBaud = "1200";
  std::string tncModeWord = "TNC";
  bool tncIsAea = false;
  bool tncIsKam = false;
  std::string auxPortName = "COM2:";
  std::string auxBaud = "4800";
  bool gpsOnAux = false;
  bool wxOnAux = false;
  bool dfOnAux = false;
  bool mouseOnAux = false;
  bool delormeOnAux = false;
  bool aux600Baud = false;
  bool hspMode = false;
  bool singlePortGps = false;
  bool gpsPaused = false;
  int modemControlPort = 0;  // 1020, 764, 1004 or 748: which port's modem-control register
  float auxPollInterval = 30;
  std::unique_ptr<SerialPort> tnc;  // channel 1
  std::unique_ptr<SerialPort> aux;  // channel 2
  std::string tncOpenError;         // why the TNC port could not be opened ("" when it was)
  std::string auxOpenError;
  std::string auxPartial;  // auxiliary-port bytes read but not yet ended by CR
  // The port trouble on the status line ("COM1: not opened: no such device"), "" for none. It
  // stays until that port opens or comes back, or a key is pressed after `portNoticeKeyTime`.
  std::string portNotice;
  std::string portNoticePort;  // "COM1:" .. "COM4:": the port it is about
  double portNoticeKeyTime = 0;
  bool tncUp = false;  // what the last look at each port found, to tell when one is lost or back
  bool auxUp = false;
  bool tncSilent = false;    // the TNC did not answer the last command-mode dialogue
  long tncOpenings = 1;      // the TNC link's openings when the TNC was last set up
  long tncDroppedNoted = 0;  // unreadable frames or lines from the TNC link already reported
  // A TNC port that did not open is tried again at `tncRetryTime`, waiting longer each time.
  double tncRetryTime = 0;
  double tncRetryDelay = 5;
  // The same for the auxiliary port's device.
  double auxRetryTime = 0;
  double auxRetryDelay = 5;
};

struct TransmitState {
  float beaconInterval = 120;
  float positInterval = 30;
  float maxPositPeriod = 1200;
  std::string unprotoPath = "RELAY";
  std::string pendingTncCommand;
  std::string lastPathAnswer;  // the last path typed at the path dialogue (the fatal dump shows it)
  // Nothing of the own station is due before the ports open: openPorts schedules the first ones.
  double nextBeaconTime = 86400;
  double nextPositTime = 86400;
  float gpsPositPeriod = 540;
  bool gridSquareMode = false;
  double lastOwnDigipeatHeard = 0;         // clock when the own packet was last heard digipeated
  std::vector<std::string> outgoingLines;  // lines for the TNC in converse mode, oldest first (acks, rejections)
  bool amtorMode = false;
  bool spaceMode = false;
  bool kamBothPorts = false;
  bool objectsPending = false;
  bool messagesPending = false;
  double nextObjectDue = 0;
  double nextMessageDue = 0;
  int queryRepeats = 0;
  double lastTransmitCheck = 0;  // clock of the previous transmit check (a later one means midnight passed)
  std::string lastSentReport;    // the own position report as sent last time
  double lastSendAnnounce = 0;   // clock of the last " Sending to TNC " (0 = nothing sent yet)
  std::array<std::string, 13> digipeaterPaths{};  // 1..12; "*" marks an empty slot
};
