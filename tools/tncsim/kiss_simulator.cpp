// The simulated TNC behind KISS framing.

#include "tncsim/kiss_simulator.h"

#include "platform/ax25.h"

namespace {

// The information as a converse line can carry it: control characters would be taken as the
// TNC's own (control-C, CR), so they become blanks.
std::string converseText(const std::string& info) {
  std::string text = info;
  for (char& c : text) {
    if (static_cast<unsigned char>(c) < ' ') c = ' ';
  }
  return text;
}

// A prompt has no line end, so it sticks to the front of whatever is printed next:
// "cmd:cmd:A>B:hi" becomes "A>B:hi".
std::string withoutPrompts(std::string line) {
  while (line.rfind("cmd:", 0) == 0) line.erase(0, 4);
  return line;
}

}  // namespace

void KissSimulator::write(std::string_view bytes) {
  std::vector<KissFrame> frames;
  deframer_.feed(bytes, frames);
  for (const KissFrame& k : frames) {
    Ax25Frame f;
    std::string why;
    if (k.command != 0) continue;  // TXDELAY and the like: nothing to simulate
    if (!decodeAx25(k.data, f, why) || !isUiFrame(f)) {
      ++framesRefused_;
      continue;
    }
    framesSent_.push_back(monitorLine(f));
    std::string path;
    for (const Ax25Address& d : f.digipeaters) path += (path.empty() ? " VIA " : ",") + addressText(d);
    // The control-C drops any half-typed line and leads to command mode from either mode; "conv"
    // then makes the last line text to transmit. Source and path are set anew for each frame, as
    // they can differ.
    tnc_.write("\x03MYCALL " + addressText(f.source) + "\rUNPROTO " + addressText(f.destination) + path + "\rconv\r" +
               converseText(f.info) + "\r");
  }
  pump();
}

int KissSimulator::waiting() {
  pump();
  return static_cast<int>(out_.size());
}

std::string KissSimulator::read(int maxBytes) {
  pump();
  if (maxBytes <= 0) return "";
  std::string bytes = out_.substr(0, static_cast<size_t>(maxBytes));
  out_.erase(0, bytes.size());
  return bytes;
}

void KissSimulator::pump() {
  int n = tnc_.waiting();
  if (n > 0) printed_ += tnc_.read(n);
  size_t start = 0;
  for (size_t end = printed_.find_first_of("\r\n"); end != std::string::npos;
       end = printed_.find_first_of("\r\n", start)) {
    Ax25Frame f;
    std::string line = withoutPrompts(printed_.substr(start, end - start));
    start = end + 1;
    // The limit is tested before appending, so out_ can pass it by one frame; further lines are
    // dropped until the station reads.
    if (out_.size() < TncSimulator::kOutputLimit && parseMonitorLine(line, f)) out_ += kissFrame(encodeAx25(f));
  }
  // The unfinished tail stays, to be joined with what a later call reads.
  printed_.erase(0, start);
  if (printed_.size() > TncSimulator::kOutputLimit) printed_.clear();
}
