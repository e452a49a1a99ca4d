// KISS framing and deframing.

#include "platform/kiss.h"

// Escapes payloads into KISS frames and recovers frames from a byte stream. feed keeps its state
// between calls, so a frame or escape pair may span reads; each FEND makes finish deliver or drop
// the frame.
std::string kissFrame(std::string_view data, int port, int command) {
  std::string out;
  out.reserve(data.size() + 8);
  out += static_cast<char>(kFend);
  out += static_cast<char>(((port & 15) << 4) | (command & 15));
  for (char c : data) {
    auto b = static_cast<unsigned char>(c);
    if (b == kFend) {
      out += static_cast<char>(kFesc);
      out += static_cast<char>(kTfend);
    } else if (b == kFesc) {
      out += static_cast<char>(kFesc);
      out += static_cast<char>(kTfesc);
    } else {
      out += c;
    }
  }
  out += static_cast<char>(kFend);
  return out;
}

void KissDeframer::finish(std::vector<KissFrame>& out) {
  // Adjacent FENDs leave frame_ empty and yield nothing; a FEND right after FESC drops the frame.
  bool usable = !spoiled_ && !escaped_ && !frame_.empty();
  if (escaped_) ++badEscapes_;
  if (usable) {
    auto type = static_cast<unsigned char>(frame_[0]);
    // A type byte of 0x21 gives port 2, command 1.
    out.push_back({type >> 4, type & 15, frame_.substr(1)});
  }
  frame_.clear();
  escaped_ = false;
  spoiled_ = false;
}

void KissDeframer::feed(std::string_view bytes, std::vector<KissFrame>& out) {
  for (char c : bytes) {
    auto b = static_cast<unsigned char>(c);
    if (b == kFend) {
      if (inFrame_) finish(out);
      // The closing FEND also opens the next frame, so one FEND can separate two.
      inFrame_ = true;
      continue;
    }
    if (!inFrame_) {
      ++strayBytes_;
      continue;
    }
    if (spoiled_) continue;
    if (escaped_) {
      escaped_ = false;
      if (b == kTfend) {
        b = kFend;
      } else if (b == kTfesc) {
        b = kFesc;
      } else {
        ++badEscapes_;
        spoiled_ = true;
        continue;
      }
    } else if (b == kFesc) {
      escaped_ = true;
      continue;
    }
    // Tested after unescaping, so an escape pair counts as one byte; the type byte counts too.
    if (frame_.size() >= kMaxKissFrame) {
      ++oversized_;
      spoiled_ = true;
      frame_.clear();
      continue;
    }
    frame_ += static_cast<char>(b);
  }
}
