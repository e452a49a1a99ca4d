#pragma once
// AX.25 frames as a KISS TNC passes them: the address field, the control field, the protocol
// identifier and the information field, and the monitor line a text-mode TNC prints for a frame.
//
// An address is seven bytes: six characters shifted left one bit (blank padded), then the SSID
// byte (bit 7 the command/response bit, or the has-been-repeated bit on a digipeater; bits 6 and 5
// reserved, sent as 1; bits 4-1 the SSID; bit 0 set on the last address of the field). The field
// holds the destination, the source and up to eight digipeaters.
//
// Invariants: decoding never reads past the bytes given and takes only calls of 1-6 upper-case
// letters and digits; a frame it refuses is described by a short reason for the drop count.

#include <string>
#include <string_view>
#include <vector>

struct Ax25Address {
  std::string call;   // "K1ABC"
  int ssid = 0;       // 0..15
  bool flag = false;  // digipeater: has been repeated; destination and source: the C bit
};

struct Ax25Frame {
  Ax25Address destination;
  Ax25Address source;
  std::vector<Ax25Address> digipeaters;  // at most kMaxDigipeaters
  int control = 0x03;                    // UI
  int pid = 0xF0;                        // no layer 3; -1 when the frame has none
  std::string info;
};

constexpr size_t kMaxDigipeaters = 8;
constexpr int kUiControl = 0x03;
constexpr int kPollFinal = 0x10;

// "K1ABC-7" (SSID 0 left out) and back; false for anything that is not such a call.
std::string addressText(const Ax25Address& a);
bool parseAddress(std::string_view text, Ax25Address& out);

// False, with `why` set ("address without end bit", ...), for bytes that are not a frame.
bool decodeAx25(std::string_view bytes, Ax25Frame& out, std::string& why);
// The frame's bytes; a UI command frame has the destination's C bit set and the source's clear.
std::string encodeAx25(const Ax25Frame& frame);
bool isUiFrame(const Ax25Frame& frame);

// The line a text-mode TNC prints for the frame, without its ending:
// "SOURCE>DEST,DIGI1,DIGI2*:information", the last digipeater that repeated it starred; the path
// left out when `showPath` is false; a frame that is not UI shows its kind ("K1ABC>K2DEF <UA>").
// The information ends at a CR or LF in it, which would otherwise split the line.
std::string monitorLine(const Ax25Frame& frame, bool showPath = true);
// A monitor line read back into a UI frame (the star marks the digipeaters up to it repeated).
// False when the header is not SOURCE>DEST[,DIGI...] with valid calls before the first ':'.
bool parseMonitorLine(std::string_view line, Ax25Frame& out);
