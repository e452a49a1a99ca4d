// tarn-tncsim: the station's TNC simulator as a device of its own, on a pseudo-terminal (the
// default: it prints the terminal's path, e.g. /dev/pts/7, for "--com1 /dev/pts/7") or on a TCP
// port of the loopback interface ("--tcp 8001", then "--com1 tcp:127.0.0.1:8001").
//
//   tarn-tncsim [--tcp PORT] [--capture FILE] [--mycall CALL] [--no-ack] [--quiet]
//
// Frames the station transmits and the commands it gives are logged on standard output. Ends on
// SIGINT or SIGTERM.

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/signalfd.h>
#include <sys/socket.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "tncsim/tnc_simulator.h"

namespace {

struct Options {
  int tcpPort = -1;  // -1: a pseudo-terminal
  std::string capture;
  std::string mycall = "NOCALL";
  bool quiet = false;
  bool autoAck = true;
};

int usage(const char* message) {
  std::fprintf(
      stderr,
      "tarn-tncsim: %s\nusage: tarn-tncsim [--tcp PORT] [--capture FILE] [--mycall CALL] [--no-ack] [--quiet]\n",
      message);
  return 2;
}

bool parseOptions(int argc, char** argv, Options& o, std::string& error) {
  for (int i = 1; i < argc; ++i) {
    std::string arg = argv[i];
    bool hasValue = i + 1 < argc;
    if (arg == "--quiet") {
      o.quiet = true;
    } else if (arg == "--no-ack") {
      o.autoAck = false;
    } else if ((arg == "--tcp" || arg == "--capture" || arg == "--mycall") && !hasValue) {
      error = arg + " needs a value";
      return false;
    } else if (arg == "--tcp") {
      char* end = nullptr;
      long port = std::strtol(argv[++i], &end, 10);
      if (*end != '\0' || port < 0 || port > 65535) {
        error = "bad TCP port";
        return false;
      }
      o.tcpPort = static_cast<int>(port);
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

double secondsNow() {
  using namespace std::chrono;
  return duration<double>(steady_clock::now().time_since_epoch()).count();
}

// Blocks SIGINT and SIGTERM and hands them out as a descriptor to poll.
int signalDescriptor() {
  sigset_t set;
  sigemptyset(&set);
  sigaddset(&set, SIGINT);
  sigaddset(&set, SIGTERM);
  sigprocmask(SIG_BLOCK, &set, nullptr);
  return signalfd(-1, &set, SFD_CLOEXEC);
}

// Opens a pseudo-terminal; returns the master and keeps the slave open (raw), so that the station
// opening and closing it never hangs the line up.
int openTerminal(std::string& slavePath, int& slave) {
  int master = posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
  if (master < 0 || grantpt(master) != 0 || unlockpt(master) != 0) return -1;
  const char* name = ptsname(master);
  if (!name) return -1;
  slavePath = name;
  slave = open(name, O_RDWR | O_NOCTTY | O_CLOEXEC);
  if (slave < 0) return -1;
  termios tio{};
  tcgetattr(slave, &tio);
  cfmakeraw(&tio);
  tcsetattr(slave, TCSANOW, &tio);
  fcntl(master, F_SETFL, fcntl(master, F_GETFL) | O_NONBLOCK);
  return master;
}

int openListener(int port, int& boundPort) {
  int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return -1;
  int on = 1;
  setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = htons(static_cast<uint16_t>(port));
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  if (bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 || listen(fd, 1) != 0) {
    close(fd);
    return -1;
  }
  socklen_t length = sizeof address;
  getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length);
  boundPort = ntohs(address.sin_port);
  return fd;
}

// Writes `bytes`; false when the other side has gone. What a reader leaves untaken for a second
// is lost, as a TNC's output is when nobody reads the line.
bool writeAll(int fd, const std::string& bytes) {
  size_t done = 0;
  int waits = 0;
  while (done < bytes.size() && waits < 10) {
    ssize_t n = send(fd, bytes.data() + done, bytes.size() - done, MSG_NOSIGNAL);
    if (n < 0 && errno == ENOTSOCK) n = write(fd, bytes.data() + done, bytes.size() - done);
    if (n > 0) {
      done += static_cast<size_t>(n);
    } else if (n < 0 && (errno == EAGAIN || errno == EINTR)) {
      pollfd p{fd, POLLOUT, 0};
      poll(&p, 1, 100);
      ++waits;
    } else {
      return false;
    }
  }
  return true;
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

// Serves the station on `fd` until it goes away (false) or a signal ends the program (true).
bool serve(TncSimulator& tnc, int fd, int signals, bool isTerminal, const Options& o) {
  size_t frames = tnc.framesSent().size();
  size_t commands = tnc.commandsTaken().size();
  char buffer[4096];
  for (;;) {
    pollfd p[2] = {{fd, POLLIN, 0}, {signals, POLLIN, 0}};
    poll(p, 2, 20);
    if (p[1].revents & POLLIN) return true;
    if (p[0].revents & POLLIN) {
      ssize_t n = read(fd, buffer, sizeof buffer);
      if (n > 0) tnc.write(std::string_view(buffer, static_cast<size_t>(n)));
      if (n == 0 && !isTerminal) return false;
      if (n < 0 && errno != EAGAIN && errno != EINTR && errno != EIO) return false;
    } else if (!isTerminal && (p[0].revents & (POLLHUP | POLLERR))) {
      return false;
    }
    int waiting = tnc.waiting();
    if (waiting > 0 && !writeAll(fd, tnc.read(waiting)) && !isTerminal) return false;
    logActivity(tnc, frames, commands, o.quiet);
  }
}

}  // namespace

int main(int argc, char** argv) {
  Options o;
  std::string error;
  if (!parseOptions(argc, argv, o, error)) return usage(error.c_str());
  std::vector<CaptureStep> steps;
  if (!o.capture.empty() && !loadCapture(o.capture, steps, error)) return usage(error.c_str());
  int signals = signalDescriptor();
  TncSimulator tnc(secondsNow, o.mycall);
  tnc.setCapture(steps);
  tnc.setAutoAck(o.autoAck);

  if (o.tcpPort < 0) {
    std::string path;
    int slave = -1;
    int master = openTerminal(path, slave);
    if (master < 0) return usage("cannot open a pseudo-terminal");
    std::printf("%s\n", path.c_str());
    std::fflush(stdout);
    serve(tnc, master, signals, true, o);
    close(slave);
    close(master);
    return 0;
  }

  int port = 0;
  int listener = openListener(o.tcpPort, port);
  if (listener < 0) return usage("cannot listen on that TCP port");
  std::printf("listening on 127.0.0.1:%d\n", port);
  std::fflush(stdout);
  for (;;) {
    pollfd p[2] = {{listener, POLLIN, 0}, {signals, POLLIN, 0}};
    poll(p, 2, -1);
    if (p[1].revents & POLLIN) break;
    int client = accept4(listener, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
    if (client < 0) continue;
    tnc.read(tnc.waiting());  // what was heard while nobody listened is gone
    bool ended = serve(tnc, client, signals, false, o);
    close(client);
    if (ended) break;
  }
  close(listener);
  return 0;
}
