#pragma once
// The telemetry page (screen "TLM"): the newest samples of the ALL list, scaled and labelled by the
// PARM, UNIT, EQNS and BITS messages a telemetry station sends to itself.

#include <string>
#include <vector>

struct Station;

// The four definitions the page is drawn with: the defaults, replaced by those found in the mail
// ring and then in the own outgoing messages (the last one found wins).
struct TelemetryDefinitions {
  std::string names = "Analog1,Analog2,Anlog3,Anlog4,Reltv4,Digtl1,Digtl2,Digtl3,Dig4,Dig5";
  std::string units = "units1,units2,units3,units4,unts5,on,on,on,on,on";
  std::string equations = "0,1,0,0,1,0,0,1,0,0,1,0,0,1,0";
  std::string bits = "11111,DEFAULT TITLE";
};
TelemetryDefinitions telemetryDefinitions(const Station& st);

// The fields of a comma-separated definition list, `count` of them ("" where the list ends early).
// A message number ("{" within the last three characters) is not part of the last field.
std::vector<std::string> telemetryFields(const std::string& list, size_t count);

// Draws the page; `clearFirst` clears the screen first (the Alt-T command), otherwise the page is
// drawn over itself (a new sample arrived while it shows).
void showTelemetryPage(Station& st, bool clearFirst);
