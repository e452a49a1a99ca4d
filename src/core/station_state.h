#pragma once
// The whole program state: one `Station` value, composed of plain structs, one per subsystem.
//
// Every procedure of the program is a free function taking the station first. There are no
// mutable globals, so two stations can live in one process (a test can wire two of them to one
// simulated channel). Each subsystem's struct lives in its folder's *_state.h header, next to the
// procedures that own its variables.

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
