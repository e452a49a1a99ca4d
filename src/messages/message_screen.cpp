// The message screen and the outgoing queue the operator keeps on it: composing, erasing, killing.
#include "messages/message_screen.h"

#include <algorithm>

#include "core/screen.h"
#include "core/station_state.h"
#include "core/text.h"
#include "stations/list_maintenance.h"
#include "tnc/transmit.h"

namespace {

constexpr int kBand = kMagenta;        // the title band
constexpr int kFrame = kLightMagenta;  // the message area
constexpr int kAsking = kYellow;       // a question waits for its answer
constexpr int kRefused = kLightRed;
constexpr int kLineWidth = 77;  // a message line after its "To " or "Fm "
constexpr int kMaxQueued = 9;   // this many waiting ask for a finished one to go
constexpr int kMaxMessageLines = 21;
constexpr int kAddresseeInput = 10;  // a leading blank and the 9 characters of a callsign
const std::string kFullText = " *** Outgoing MSG buffer full!   ";

bool soundsOn(const Station& st) { return !st.settings.quietMode; }
bool onCga(const Station& st) { return st.screen.displayType == "CGA"; }
bool showing(const Station& st) { return st.screen.screenCode == ScreenCode::MSGS; }

int outgoingShown(const Station& st) { return std::clamp(st.lists.outgoingCount, 0, maxOutgoingMessages); }
int incomingShown(const Station& st) { return std::clamp(st.lists.incomingCount, 0, maxIncomingMessages); }

void put(Station& st, int row, int col, std::string_view text) {
  st.platform.printAt(row, col, text, st.screen.textColour, st.screen.backgroundColour);
}

// A box around text rows `from`..`to`.
void frameRows(Station& st, int from, int to, int colour) {
  int h = st.screen.cellHeight;
  if (to < from) return;
  st.platform.box(0, (from - 1) * h, 639, to * h - 1, colour);
}

// Rows between the notes under the title and the top of the message area are emptied, so lines
// and frames left by a longer table go.
void clearAbove(Station& st, int top) {
  int h = st.screen.cellHeight;
  constexpr int firstFree = 7;
  if (top <= firstFree) return;
  st.platform.fillBox(0, (firstFree - 1) * h, 639, (top - 1) * h - 1, st.screen.backgroundColour);
  for (int r = firstFree; r < top; ++r) put(st, r, 1, std::string(80, ' '));
}

void blankRow(Station& st, int row) {
  if (!showing(st) && !onCga(st)) return;
  if (row >= 1) put(st, row, 1, std::string(80, ' '));
}

// "To " or "Fm " and the entry without its closing "{" and number.
std::string messageLine(std::string_view prefix, std::string entry) {
  if (entry.size() >= 2 && entry[entry.size() - 2] == '{') entry.resize(entry.size() - 2);
  return std::string(prefix) + padTo(entry, kLineWidth);
}

void drawTitle(Station& st) {
  clearTextScreen(st);
  st.screen.screenCode = ScreenCode::MSGS;
  int h = st.screen.cellHeight;
  st.platform.fillBox(0, h, 639, 2 * h - 1, kBand);
  st.platform.printAt(2, 4, " ALL MESSAGES TO/FROM YOU ", kWhite, kBand);
  put(st, 4, 1, " You may have a max of 10 outgoing  or 23 incoming lines until the screen fills.");
  put(st, 5, 1, " Then msgs will be REJected.   Use E to erase your lines or  K to kill old msgs.");
  put(st, 6, 1, " For minimum QRM,  please choose the minimum  UNPROTO  path for real time chats.");
  if (st.screen.textRows == 43) st.platform.box(0, 0, 639, h * 45 / 2, kBand);
}

bool isBulletin(const std::string& entry) { return left(field(entry, messageField::callsign), 3) == "BLN"; }

bool finished(const std::string& entry) {
  std::string mark = upper(field(entry, messageField::ackMark));
  return mark == ackMark || mark == "*REJ* ";
}

void askFrame(Station& st) {
  int rows = st.screen.textRows;
  int m = incomingShown(st), n = outgoingShown(st);
  frameRows(st, rows - 1 - m - n, rows - 2 - m, kAsking);
  if (soundsOn(st)) st.platform.sound(1000, 3);
}

// Who a new message goes to unless the operator types another: the hooked station, else the
// addressee of the message before, else the sender of the last one received. A bulletin
// addressee moves on to the next identifier.
std::string defaultAddressee(Station& st) {
  StationTables& t = st.lists;
  std::string to;
  if (t.hookedStation > 0 && t.hookedStation <= t.positionCount) {
    to = std::string(field(t.positionList[t.hookedStation], positionField::callsign));
    t.hookedStation = -1;
  } else {
    int previous = t.outgoingCount - 1;
    if (previous >= 1) to = std::string(field(t.outgoingMsgs[previous], messageField::callsign));
    int last = incomingShown(st);
    if (rtrim(to).empty() && last >= 1) to = std::string(field(t.incomingMsgs[last], messageField::callsign));
  }
  to = padTo(to, messageField::callsign.width);
  if (left(to, 3) == "BLN") {
    char next = static_cast<char>(to[3] + 1);
    to[3] = next == '9' + 1 ? '0' : next;
  }
  return to;
}

// The prompt row's answer read from column `col`.
std::string readAt(Station& st, int row, int col, int length) {
  st.platform.locate(row, col);
  return lineInput(st, "", length);
}

void noteInAllList(Station& st, const std::string& text) {
  appendAll(st, ">LOG      " + padTo(st.time.receivedStamp, 7) + text);
}

void refuseFull(Station& st) {
  if (soundsOn(st)) st.platform.sound(800, 4);
  int row = st.screen.textRows - 1;
  put(st, row, 1, padTo(kFullText, 80));
  frameRows(st, row, row, kRefused);
}

}  // namespace

void showMessages(Station& st) {
  if (!onCga(st) && !showing(st) && st.screen.screenCode != ScreenCode::VIEW) drawTitle(st);
  StationTables& t = st.lists;
  int rows = st.screen.textRows;
  int n = outgoingShown(st), m = incomingShown(st);
  int top = rows - 2 - m - n;
  // Over the raw packets only the frame tells that a message came.
  if (st.screen.screenCode == ScreenCode::VIEW) {
    frameRows(st, std::max(top, 1), rows - 2, kFrame);
    return;
  }
  if (showing(st)) clearAbove(st, top);
  for (int i = 1; i <= n; ++i) put(st, top + i, 1, messageLine("To ", t.outgoingMsgs[i]));
  for (int i = 1; i <= m; ++i) put(st, rows - 2 - m + i, 1, messageLine("Fm ", t.incomingMsgs[i]));
  frameRows(st, std::max(top, 1), rows - 2, kFrame);
  frameRows(st, top + 1, top + n, kFrame);
  if (soundsOn(st)) st.platform.sound(1000, 3);
}

void composeMessage(Station& st) {
  StationTables& t = st.lists;
  bool full = false;
  if (outgoingShown(st) >= kMaxQueued) full = !eraseOutgoing(st);
  if (full || outgoingShown(st) >= maxOutgoingMessages || outgoingShown(st) + incomingShown(st) > kMaxMessageLines) {
    refuseFull(st);
    return;
  }
  t.outgoingCount = outgoingShown(st) + 1;
  int slot = t.outgoingCount;
  t.outgoingMsgs[slot].clear();
  // Composing needs the message screen itself, not only its frame over the raw packets.
  if (st.screen.screenCode == ScreenCode::VIEW && !onCga(st)) drawTitle(st);
  showMessages(st);

  std::string to = defaultAddressee(st);
  int row = st.screen.textRows - 2 - incomingShown(st);
  put(st, row, 1, "To:" + to + std::string(68, ' '));
  askFrame(st);
  std::string answer = withoutControls(readAt(st, row, 4, kAddresseeInput));
  if (left(answer, 1) == " ") answer.erase(0, 1);
  if (!answer.empty()) to = upper(padTo(answer, messageField::callsign.width));

  put(st, row, 1, "Entr MsgText:           ");
  askFrame(st);
  std::string text = withoutControls(readAt(st, row, 14, maxMessageText));

  if (to == "LOG      ") {
    noteInAllList(st, text);
    text.clear();
  }
  bool slave = st.settings.masterSlave == -1;
  if (text.empty() || (slave && left(to, 3) != "BLN")) {
    deleteOutgoing(st, slot);
    showMessages(st);
    return;
  }
  if (text.size() < 6) text += "    ";
  MessageState& ms = st.messages;
  ms.messageNumber = ms.messageNumber >= 9 ? 1 : ms.messageNumber + 1;
  std::string entry = to + ":" + left(text, maxMessageText) + "{" + std::to_string(ms.messageNumber);
  t.outgoingMsgs[slot] = entry;
  t.outgoingNextTime[slot] = static_cast<float>(st.platform.timer() - 1);
  t.outgoingInterval[slot] = 8;
  sendMessages(st, "");
  if (!st.settings.dxMode) appendAll(st, ">" + entry);
  showMessages(st);
}

bool eraseOutgoing(Station& st) {
  bool composing = st.keyboard.currentKey == "S";
  if (!composing && !showing(st) && !onCga(st)) return false;
  StationTables& t = st.lists;
  int n = outgoingShown(st);
  int found = 0;
  for (int i = 1; i <= n && found == 0; ++i) {
    if (finished(t.outgoingMsgs[i])) found = i;
  }
  for (int i = 1; i <= n && found == 0 && !composing; ++i) {
    if (!isBulletin(t.outgoingMsgs[i])) found = i;
  }
  if (found > 0) {
    deleteOutgoing(st, found);
  } else if (!composing && n > 0) {
    // Only bulletins are left: the oldest goes, and the next one is sent afresh.
    deleteOutgoing(st, 1);
    if (t.outgoingCount >= 1) {
      t.outgoingNextTime[1] = static_cast<float>(st.platform.timer());
      t.outgoingInterval[1] = 8;
    }
    sendMessages(st, "");
  }
  showMessages(st);
  return found > 0;
}

void deleteOutgoing(Station& st, int i) {
  StationTables& t = st.lists;
  int n = outgoingShown(st);
  if (i < 1 || i > n) return;
  int freed = st.screen.textRows - 1 - incomingShown(st) - n;
  for (int k = i; k < n; ++k) {
    t.outgoingMsgs[k] = t.outgoingMsgs[k + 1];
    t.outgoingNextTime[k] = t.outgoingNextTime[k + 1];
    t.outgoingInterval[k] = t.outgoingInterval[k + 1];
  }
  t.outgoingMsgs[n].clear();
  t.outgoingNextTime[n] = 0;
  t.outgoingInterval[n] = 0;
  t.outgoingCount = n - 1;
  blankRow(st, freed);
}

void killIncoming(Station& st) {
  if (!showing(st) && !onCga(st)) return;
  StationTables& t = st.lists;
  int m = incomingShown(st);
  if (m == 0) {
    t.incomingCount = 0;
    return;
  }
  int freed = st.screen.textRows - 1 - m - outgoingShown(st);
  for (int k = 1; k < m; ++k) {
    t.incomingMsgs[k] = t.incomingMsgs[k + 1];
    t.incomingMsgAttr[k] = t.incomingMsgAttr[k + 1];
  }
  t.incomingMsgs[m].clear();
  t.incomingMsgAttr[m] = 0;
  t.incomingCount = m - 1;
  blankRow(st, freed);
  showMessages(st);
}
