// Objects heard from the air: the frame is rewritten as a report from the object itself, so the
// position decoding stores it under the object's name with kind "*" (or "-" when killed) and the
// tag of the station that owns it.
#include "decode/objects.h"

#include "core/station_state.h"
#include "core/text.h"
#include "stations/list_maintenance.h"

void decodeObject(Station& st) {
  DecodeState& d = st.decode;
  // Only the primary symbol table marks an object frame; anything else stays the sender's packet.
  if (mid(d.line, d.infoStart + 26, 1) != "/") return;
  std::string name10 = padTo(mid(d.line, d.infoStart + 1, 9), 9) + " ";
  // An object named like this station must not overwrite the own record, which is the own report
  // on the air; only a slave station takes its own record from the air.
  if (name10 == padTo(field(st.lists.positionList[0], positionField::lookupKey), 10) && st.settings.masterSlave == 0)
    return;
  findPosition(st, name10);
  std::string header = mid(d.line, d.sourceEnd + 1, d.infoStart - d.sourceEnd);
  d.line = name10 + header + mid(d.line, d.infoStart + 10) + std::string(80, ' ');
  d.lineLength = static_cast<int>(d.line.size());
  d.infoStart = static_cast<int>(name10.size() + header.size());
  d.sourceEnd = static_cast<int>(name10.size());
  if (d.lineLength > d.infoStart + 64) {
    std::string owner = right(rtrim(d.senderCallsign10), 3);
    setMid(d.line, d.infoStart + 59, padTo("<" + owner + ">", 5));
  }
  d.callsign10 = name10;
}
