#pragma once
// State of the TNC link: the two serial ports and the transmit schedules.
//
// Invariants: `tnc` and `aux` are null while their port is closed or could not be opened; the
// station runs on without them. Channel 1 is the TNC port, channel 2 the auxiliary port.

#include <memory>
#include <string>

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
};

struct TransmitState {
  float beaconInterval = 120;
  float positInterval = 30;
  float maxPositPeriod = 1200;
  std::string unprotoPath = "RELAY";
  std::string pendingTncCommand;
  double nextBeaconTime = 0;
  double nextPositTime = 0;
  float gpsPositPeriod = 540;
};
