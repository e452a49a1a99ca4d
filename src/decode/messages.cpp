// Messages on the air: a message for this station is stored once and acknowledged every time it is
// heard (rejected when the table is full), acknowledgements mark the outgoing queue, bulletins are
// filed by key in text order and traffic between other stations goes to the mail ring.
#include "decode/messages.h"

#include <algorithm>

#include "core/screen.h"
#include "core/station_state.h"
#include "core/text.h"
#include "decode/positions.h"
#include "decode/queries.h"
#include "decode/receive.h"
#include "messages/message_screen.h"
#include "stations/list_maintenance.h"
#include "tnc/transmit.h"

namespace {

bool soundsOn(const Station& st) { return !st.settings.quietMode; }

// The addressee: information characters 1-9 up to the first blank found from character 3 on.
std::string addresseeOf(const DecodeState& d) {
  std::string_view field = midView(d.line, d.infoStart + 1, 9);
  int blank = instr(3, field, " ");
  if (blank > 0) field = leftView(field, blank - 1);
  return upper(field);
}

void warnRepeatedMessage(Station& st, const std::string& sender9) {
  if (soundsOn(st)) st.platform.sound(500, 2);
  showAlertLine(st, " Your ACKS to " + sender9 + " may not be routed correctly.  Check your digipeater path",
                kLightRed);
  if (soundsOn(st)) st.platform.sound(500, 2);
}

// Stores a new message for this station when the incoming table has room. False when it had none.
bool storeIncoming(Station& st, const std::string& entry, const std::string& sender9, const std::string& text) {
  StationTables& t = st.lists;
  if (t.incomingCount + 1 > maxIncomingMessages - t.outgoingCount || t.incomingCount + 1 >= incomingRows) return false;
  t.incomingCount += 1;
  t.incomingMsgs[t.incomingCount] = entry;
  t.incomingMsgAttr[t.incomingCount] = 0;
  showMessages(st);
  // The announcer sounds the newest ALL record: the one logged before this message's own line.
  if (st.auxiliary.cwEnabled) echoAllInMorse(st);
  if (!st.settings.dxMode) appendAll(st, sender9 + " " + text);
  return true;
}

// An ordinary message for this station: stored once, acknowledged (or rejected) every time.
void messageForUs(Station& st) {
  DecodeState& d = st.decode;
  StationTables& t = st.lists;
  std::string sender9 = padTo(left(d.callsign10, 9), 9);
  std::string fromColon = mid(d.line, d.infoStart + 10);
  std::string entry = sender9 + left(fromColon, maxMessageText);
  std::string number;
  if (mid(d.line, d.lineLength - 1, 1) == "{") number = right(d.line, 1);
  std::string answer = ":ack" + number;
  int duplicate = 0;
  for (int i = 1; i <= t.incomingCount && i < incomingRows; ++i) {
    if (t.incomingMsgs[i] == entry) {
      duplicate = i;
      break;
    }
  }
  if (duplicate > 0) {
    float& count = t.incomingMsgAttr[duplicate];
    count += 1;
    d.lastEventTag = "DUPE[" + std::to_string(static_cast<int>(count)) + "] " + left(d.line, 70);
    if (count > 3) warnRepeatedMessage(st, rtrim(sender9));
  } else {
    std::string text = mid(d.line, d.infoStart + 11);
    if (!number.empty()) text = left(text, static_cast<int>(text.size()) - 2);
    if (!storeIncoming(st, entry, sender9, text)) answer = ":rej" + number;
    if (soundsOn(st)) st.platform.sound(1000, 3);
  }
  if (st.settings.masterSlave != -1) queueTncLine(st, sender9 + answer);
}

}  // namespace

void queueTncLine(Station& st, std::string_view line) {
  std::vector<std::string>& queue = st.transmit.outgoingLines;
  if (static_cast<int>(queue.size()) >= maxQueuedTncLines) queue.erase(queue.begin());
  queue.emplace_back(line);
  sendQueuedLines(st);
}

void receiveMessage(Station& st) {
  DecodeState& d = st.decode;
  setText(d.lastEventTag, "Msg:");
  std::string addressee = addresseeOf(d);
  std::string_view own = rtrimView(field(st.lists.positionList[0], positionField::callsign));
  if (addressee != own) {
    if (addressee.starts_with("BLN")) {
      storeBulletin(st, d.callsign10, addressee, d.line, d.infoStart);
    } else {
      storeMail(st, d.callsign10, addressee, d.line, d.infoStart);
    }
    frameViewLine(st, kMagenta);
    return;
  }
  std::string_view kind = midView(d.line, d.infoStart + 11, 3);
  if (sameUpper(kind, "?TA")) {
    answerQuery(st, false, true);
    if (d.lineLength - d.infoStart < 17) return;
  } else if (sameUpper(kind, "ACK")) {
    matchAck(st, padTo(left(d.callsign10, 9), 9), mid(d.line, d.infoStart + 14, 1));
    return;
  } else if (sameUpper(kind, "REJ")) {
    if (soundsOn(st)) {
      for (double f : {800.0, 1900.0, 500.0}) st.platform.sound(f, 2);
    }
    return;
  }
  messageForUs(st);
}

void matchAck(Station& st, std::string_view sender9, std::string_view number) {
  StationTables& t = st.lists;
  if (number.empty()) return;
  int count = std::min(t.outgoingCount, outgoingRows - 1);
  for (int i = 1; i <= count; ++i) {
    std::string& m = t.outgoingMsgs[i];
    if (field(m, messageField::callsign) != sender9 || right(m, 1) != number || field(m, messageField::ackStar) == "* ")
      continue;
    setField(m, messageField::ackMark, ackMark);
    showMessages(st);
    if (soundsOn(st)) st.platform.sound(500, 2);
    // The next queued message to that station goes out at once.
    double now = st.platform.timer();
    for (int j = i + 1; j <= count; ++j) {
      if (field(t.outgoingMsgs[j], messageField::callsign) != sender9) continue;
      t.outgoingNextTime[j] = static_cast<float>(now - 1);
      t.outgoingInterval[j] = 8;
    }
    // Without a TNC port the pass would only advance the schedule of a message that never left.
    if (st.ports.tnc) sendMessages(st, "");
    return;
  }
}

void storeMail(Station& st, std::string_view sender10, std::string_view addressee, std::string_view line,
               int infoStart) {
  StationTables& t = st.lists;
  if (sameUpper(midView(line, infoStart + 10, 4), ":ACK")) return;
  std::string_view text = rtrimView(midView(line, infoStart + 10, 68));
  for (int i = 1; i <= mailRingSize; ++i) {
    if (sameUnpadded(leftView(field(t.messageLines[i], mailField::text), 68), text)) return;
  }
  t.mailNext = t.mailNext >= mailRingSize || t.mailNext < 0 ? 1 : t.mailNext + 1;
  std::string_view sender = rtrimView(leftView(sender10, 9));
  int rest = 10 - static_cast<int>(sender.size());
  PaddedText<mailField::key.width> key;
  assignPadded(t.messageLines[t.mailNext], mailWidth,
               {key.put(1, sender)
                    .put(static_cast<int>(sender.size()) + 1, ">")
                    .put(static_cast<int>(sender.size()) + 2, rightView(addressee, rest)),
                midView(line, infoStart + 10, 71)});
  if (st.screen.screenCode == ScreenCode::MAIL) {
    st.platform.printAt(24, 1, t.messageLines[t.mailNext], st.screen.textColour, st.screen.backgroundColour);
    showStatusField(st, "READING THE MAIL", kLightMagenta);
  }
}

void storeBulletin(Station& st, std::string_view sender10, std::string_view identifier, std::string_view line,
                   int infoStart) {
  StationTables& t = st.lists;
  std::string_view sender = rtrimView(leftView(sender10, 9));
  int n = static_cast<int>(sender.size());
  PaddedText<bulletinField::key.width> key;
  key.put(1, sender).put(n + 1, ">").put(n + 2, n > 6 ? "B" : " ").put(n + 3, rightView(identifier, 10 - n));
  std::string_view text = midView(line, infoStart + 10);
  int brace = instr(text, "{");
  if (brace > 0) text = leftView(text, brace - 1);
  // Built in the scratch row, which holds the newest bulletin line.
  std::string& fresh = t.bulletinLines[bulletinRows - 1];
  assignPadded(fresh, bulletinWidth, {key, text});
  int count = std::min(t.bulletinCount, maxBulletins);
  int after = 0;
  for (int i = 1; i <= count; ++i) {
    const std::string& old = t.bulletinLines[i];
    int order = old.compare(fresh);
    if (order == 0) return;
    if (field(old, bulletinField::key) == key.view()) {
      t.bulletinLines[i] = fresh;
      st.messages.newBulletin = true;
      return;
    }
    if (order < 0) after = i;
  }
  st.messages.newBulletin = true;
  int place = after + 1;
  if (place > maxBulletins) return;
  int last = std::min(count + 1, maxBulletins);
  for (int i = last; i > place; --i) t.bulletinLines[i] = t.bulletinLines[i - 1];
  t.bulletinLines[place] = fresh;
  t.bulletinCount = last;
}
