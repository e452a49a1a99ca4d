// tarn-tncsim: the station's TNC simulator as a device of its own, on a pseudo-terminal (the
// default: it prints the terminal's path, e.g. /dev/pts/7, for "--com1 /dev/pts/7") or on a TCP
// port of the loopback interface ("--tcp 8001", then "--com1 tcp:127.0.0.1:8001"). With --kiss it
// is a KISS TNC instead ("--com1 kiss:/dev/pts/7" or "--com1 kiss-tcp:127.0.0.1:8001").
//
//   tarn-tncsim [--kiss] [--tcp PORT] [--capture FILE] [--mycall CALL] [--no-ack] [--quiet]
//
// Frames the station transmits and the commands it gives are logged on standard output. Ends on
// SIGINT or SIGTERM.

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "devicelink/device_link.h"
#include "devicelink/serve_device.h"
#include "tncsim/kiss_simulator.h"
#include "tncsim/tnc_simulator.h"

namespace {

struct Options {
  int tcpPort = -1;  // -1: a pseudo-terminal
  std::string capture;
  std::string mycall = "NOCALL";
  bool quiet = false;
  bool autoAck = true;
  bool kiss = false;
};

int usage(const char* message) {
  std::fprintf(stderr,
               "tarn-tncsim: %s\nusage: tarn-tncsim [--kiss] [--tcp PORT] [--capture FILE] [--mycall CALL] [--no-ack] "
               "[--quiet]\n",
               message);
  return 2;
}

bool parseOptions(int argc, char** argv, Options& o, std::string& error) {
  for (int i = 1; i < argc; ++i) {
    std::string arg = argv[i];
    bool hasValue = i + 1 < argc;
    if (arg == "--quiet") {
      o.quiet = true;
    } else if (arg == "--kiss") {
      o.kiss = true;
    } else if (arg == "--no-ack") {
      o.autoAck = false;
    } else if ((arg == "--tcp" || arg == "--capture" || arg == "--mycall") && !hasValue) {
      error = arg + " needs a value";
      return false;
    } else if (arg == "--tcp") {
      if (!readPortNumber(argv[++i], o.tcpPort)) {
        error = "bad TCP port";
        return false;
      }
    } else if (arg == "--capture") {
      o.capture = argv[++i];
    } else if (arg == "--mycall") {
      o.mycall = argv[++i];
    } else {
      error = "unknown option " + arg;
      return false;
    }
  }
  return true;
}

// Logs the frames a station sent to the simulator as a KISS TNC since the last call.
void logKissActivity(const KissSimulator& kiss, size_t& frames, bool quiet) {
  for (; frames < kiss.framesSent().size(); ++frames) {
    if (!quiet) std::printf("sent: %s\n", kiss.framesSent()[frames].c_str());
  }
  std::fflush(stdout);
}

// Logs what the station did since the last call.
void logActivity(const TncSimulator& tnc, size_t& frames, size_t& commands, bool quiet) {
  for (; commands < tnc.commandsTaken().size(); ++commands) {
    if (!quiet) std::printf("command: %s\n", tnc.commandsTaken()[commands].c_str());
  }
  for (; frames < tnc.framesSent().size(); ++frames) {
    if (!quiet)
      std::printf("sent: %s>%s:%s\n", tnc.mycall().c_str(), tnc.unproto().c_str(), tnc.framesSent()[frames].c_str());
  }
  std::fflush(stdout);
}

}  // namespace

int main(int argc, char** argv) {
  Options o;
  std::string error;
  if (!parseOptions(argc, argv, o, error)) return usage(error.c_str());
  std::unique_ptr<CaptureSource> capture;
  if (!o.capture.empty() && !(capture = openCapture(o.capture, error))) return usage(error.c_str());
  TncSimulator tnc(secondsNow, o.mycall);
  tnc.setCapture(std::move(capture));
  tnc.setAutoAck(o.autoAck);
  size_t frames = 0;
  size_t commands = 0;
  // The serve loop sleeps until the TNC next prints of its own accord (a capture line, an echo,
  // an acknowledgement) or the station writes.
  auto untilNextOutput = [&] { return tnc.secondsToNextOutput(); };
  if (o.kiss) {
    KissSimulator kiss(tnc);
    ServedDevice device{[&] { return kiss.waiting(); }, [&](int n) { return kiss.read(n); },
                        [&](std::string_view bytes) { kiss.write(bytes); },
                        [&] { logKissActivity(kiss, frames, o.quiet); }, untilNextOutput};
    return serveDevice(device, o.tcpPort);
  }
  ServedDevice device{[&] { return tnc.waiting(); }, [&](int n) { return tnc.read(n); },
                      [&](std::string_view bytes) { tnc.write(bytes); },
                      [&] { logActivity(tnc, frames, commands, o.quiet); }, untilNextOutput};
  return serveDevice(device, o.tcpPort);
}
