#pragma once
// The whole program state: one `Station` value, composed of plain structs, one per subsystem.
//
// Every procedure of the program is a free function taking the station first. There are no
// mutable globals, so two stations can live in one process (a test can wire two of them to one
// simulated channel). Each subsystem's struct lives in its folder's *_state.h header, next to the
// procedures that own its variables.
//
// Layers. Every folder reads and writes this Station and calls core/'s text, screen and
// status-line helpers and the recovery routine (core/recovery.h); each folder's main header names
// the other folders it calls and those that call it. From the bottom:
//   platform/      the machine; calls nothing of the program (platform/platform.h)
//   tools/tncsim   the TNC simulator; the program hands the platform its "sim" port at start
//   the folders    config/ ui/ tnc/ decode/ stations/ map/ weather/ df/ files/ nav/ (messages/
//                  auxiliary/ hold state only so far), and core/, which starts and runs them all
// The platform and the simulator are linked below the folders, so neither can call up into them.
// The folders are linked as one group, because these calls go round in circles:
// - core/ holds both the helpers every folder calls and the start-up and main loop, which call
//   every folder. Two helpers also call up: a menu answer (screen.h) may be a mouse click (map/),
//   and the countdown line (status_lines.h) sends a query whose time has come and notes a missing
//   digipeat (tnc/).
// - stations/ and map/: a record that changes is drawn again where it stands and the hooked
//   station moves the cursor (stations/ calls map/); the map's find, mouse and cursor keys show
//   and page the lists, and the map reads positions through stations/position_text.h (map/ calls
//   stations/). weather/, df/ and decode/ close circles through these two: map/ colours a station
//   in weather alarm (weather/), draws the signal plot (df/) and finds grid squares (decode/), and
//   all three call stations/; the hourly chores of stations/ time out a typed DF bearing (df/).
// - stations/ and files/: the commit's track point writes the track history when the memory is
//   full (stations/ calls files/); backups and replays read and fill the tables and follow a
//   station (files/ calls stations/).
// - decode/ and tnc/: the decoder answers on the air (acknowledgements, query replies, the
//   terminal); the transmit schedule files the own bulletins through the decoder.
// - stations/ and nav/: the commit and the station commands hand positions to the NMEA and
//   street-map outputs (stations/ calls nav/); the NMEA parser finds and adds the station a
//   sentence belongs to, and the outputs read positions through stations/position_text.h.

#include <memory>

#include "auxiliary/auxiliary_state.h"
#include "config/config_state.h"
#include "core/core_state.h"
#include "decode/decode_state.h"
#include "df/df_state.h"
#include "files/files_state.h"
#include "map/map_view.h"
#include "messages/messages_state.h"
#include "nav/nav_state.h"
#include "platform/platform.h"
#include "stations/station_records.h"
#include "tnc/tnc_state.h"
#include "ui/ui_state.h"
#include "weather/weather_state.h"

struct Station {
  explicit Station(Platform& p) : platform(p) {}
  Station(const Station&) = delete;
  Station& operator=(const Station&) = delete;

  Platform& platform;

  Identity identity;
  TimeStamps time;
  ScreenState screen;
  KeyboardState keyboard;
  LoopState loop;
  ErrorState errors;
  Settings settings;

  PortState ports;           // tnc/
  TransmitState transmit;    // tnc/
  StationTables lists;       // stations/
  MapState map;              // map/
  DecodeState decode;        // decode/
  UiState ui;                // ui/
  ConfigState config;        // config/
  NavState nav;              // nav/
  MessageState messages;     // messages/
  WeatherState weather;      // weather/
  DfState df;                // df/
  FileState files;           // files/
  AuxiliaryState auxiliary;  // auxiliary/
};
