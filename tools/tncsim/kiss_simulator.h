#pragma once
// The TNC simulator as a KISS TNC: the station's KISS frames are what the simulated TNC transmits,
// and every monitor line it would print (a capture, a digipeated echo, an acknowledgement) comes
// back as the KISS frame of that UI frame. The text-mode simulator does the work underneath: each
// frame from the station is handed to it as the commands and the converse line that would send
// it (its MYCALL, UNPROTO destination and path, then the information).
//
// Invariants: only UI frames on KISS data frames are sent; what the text-mode TNC prints that is
// not a monitor line (its answers and prompts) never reaches the station.

#include <string>
#include <string_view>
#include <vector>

#include "platform/kiss.h"
#include "tncsim/tnc_simulator.h"

class KissSimulator {
 public:
  explicit KissSimulator(TncSimulator& tnc) : tnc_(tnc) {}

  void write(std::string_view bytes);
  int waiting();
  std::string read(int maxBytes);
  // The monitor lines of the frames the station sent, and of those it sent that were unreadable.
  const std::vector<std::string>& framesSent() const { return framesSent_; }
  long framesRefused() const { return framesRefused_; }

 private:
  void pump();

  TncSimulator& tnc_;
  KissDeframer deframer_;
  std::string printed_;  // the text TNC's output not yet ended by a line end
  std::string out_;
  std::vector<std::string> framesSent_;
  long framesRefused_ = 0;
};
