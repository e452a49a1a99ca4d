#pragma once
// Lines the TNC prints for frames it hears while the station holds a command dialogue with it:
// they are told from the dialogue's answers, kept in LoopState::heldLines and handled in order
// once the dialogue is over, so that no heard frame is lost to a set-up, a beacon or a terminal.
//
// Invariants: at most kHeldLimit lines are kept (beyond that the oldest go, counted in heldLost);
// a line is held at most once; bytes not yet ended by CR stay in LoopState::rxPartial.

#include <string>
#include <string_view>

struct Station;

constexpr size_t kHeldLimit = 2000;

// A monitor line "SOURCE>DEST...:information" or a connect notice ("*** CONNECTED to ..."), also
// behind the prompts "cmd:" and "pms:" glued to its front.
bool isHeardLine(std::string_view line);
void holdHeardLine(Station& st, std::string_view line);
// The next line of a command dialogue's answer; heard lines that come first are held, and the
// answer is what follows them (empty when nothing else came within `timeout` seconds). A heard
// line behind a glued "cmd:" is held and answers "cmd:".
std::string readTncAnswer(Station& st, double timeout);
// Reads whatever waits on the TNC port: the whole lines heard are held, the other whole lines
// (answers) dropped; an unfinished line stays in rxPartial.
void holdWaitingLines(Station& st);
// The terminal's view of the TNC's output: the heard lines in `chunk` are held as they complete
// (`partial` keeps an unfinished one between chunks).
void holdHeardOutput(Station& st, std::string& partial, std::string_view chunk);
// The next line for the decoder, into `line` (whatever it held is replaced): the oldest held one,
// else the next from the TNC (readTncLine).
void takeReceivedLine(Station& st, std::string& line);
