#pragma once
// KISS framing: the byte stream between a host and a KISS TNC or software modem.
//
// A frame is FEND, a type byte (the TNC port in the high nibble, the command in the low one; command
// 0 carries an AX.25 frame), the frame's bytes with FEND written as FESC TFEND and FESC as FESC
// TFESC, and FEND. Several FENDs in a row are one boundary.
//
// Invariants: the deframer keeps at most kMaxKissFrame bytes of a frame being assembled, whatever
// arrives; bytes before the first FEND, an unknown escape or an oversized frame are dropped and
// counted, never handed on.

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

constexpr unsigned char kFend = 0xC0;
constexpr unsigned char kFesc = 0xDB;
constexpr unsigned char kTfend = 0xDC;
constexpr unsigned char kTfesc = 0xDD;
// Far above the longest AX.25 frame (70 address bytes, control, PID and 256 information bytes).
constexpr size_t kMaxKissFrame = 1024;

struct KissFrame {
  int port = 0;     // 0..15
  int command = 0;  // 0: data
  std::string data;
};

// The KISS frame that carries `data` to `port` with `command` (0: data).
std::string kissFrame(std::string_view data, int port = 0, int command = 0);

// Splits a byte stream into frames, across any division of the stream into reads.
class KissDeframer {
 public:
  // Appends the frames completed by `bytes` to `out`.
  void feed(std::string_view bytes, std::vector<KissFrame>& out);

  long oversized() const { return oversized_; }  // frames longer than kMaxKissFrame
  long badEscapes() const { return badEscapes_; }
  long strayBytes() const { return strayBytes_; }  // bytes outside any frame

 private:
  void finish(std::vector<KissFrame>& out);

  bool inFrame_ = false;
  bool escaped_ = false;
  bool spoiled_ = false;  // the frame being read is dropped at its end
  std::string frame_;
  long oversized_ = 0;
  long badEscapes_ = 0;
  long strayBytes_ = 0;
};
