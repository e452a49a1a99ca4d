// The operator's command shell, started from the station and waited for.

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <thread>

#include "platform/platform_impl.h"

extern char** environ;

namespace {

// An interrupt or quit typed in the shell reaches the whole foreground group, the station too: it
// is the shell's, so the station ignores it while the shell runs.
struct IgnoreTerminalSignals {
  struct sigaction oldInterrupt {};
  struct sigaction oldQuit {};
  IgnoreTerminalSignals() {
    struct sigaction ignore {};
    ignore.sa_handler = SIG_IGN;
    sigemptyset(&ignore.sa_mask);
    sigaction(SIGINT, &ignore, &oldInterrupt);
    sigaction(SIGQUIT, &ignore, &oldQuit);
  }
  ~IgnoreTerminalSignals() {
    sigaction(SIGINT, &oldInterrupt, nullptr);
    sigaction(SIGQUIT, &oldQuit, nullptr);
  }
};

// The shell gets the signals' default actions and no blocked signal, whatever the station set.
int spawnIn(const std::string& dir, const std::string& program, pid_t& pid) {
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addchdir_np(&actions, dir.c_str());
  posix_spawnattr_t attributes;
  posix_spawnattr_init(&attributes);
  sigset_t defaults;
  sigemptyset(&defaults);
  for (int s : {SIGINT, SIGQUIT, SIGTERM, SIGHUP, SIGPIPE}) sigaddset(&defaults, s);
  posix_spawnattr_setsigdefault(&attributes, &defaults);
  sigset_t none;
  sigemptyset(&none);
  posix_spawnattr_setsigmask(&attributes, &none);
  posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK);
  std::string argument = program;
  char* argv[] = {argument.data(), nullptr};
  int result = posix_spawnp(&pid, program.c_str(), &actions, &attributes, argv, environ);
  posix_spawnattr_destroy(&attributes);
  posix_spawn_file_actions_destroy(&actions);
  return result;
}

}  // namespace

std::string Platform::runCommandShell(std::string_view message) {
  bool terminal = isatty(STDIN_FILENO) && isatty(STDOUT_FILENO);
  std::string program;
  if (!terminal && !headless()) {
    program = "x-terminal-emulator";
  } else {
    const char* shell = std::getenv("SHELL");
    program = shell && *shell ? shell : "/bin/sh";
  }
  if (terminal) {
    std::fprintf(stdout, "\n%.*s\n", static_cast<int>(message.size()), message.data());
    std::fflush(stdout);
  }
  IgnoreTerminalSignals ignore;
  pid_t pid = 0;
  int error = spawnIn(hostPath(""), program, pid);
  if (error != 0) return "cannot start " + program + " (" + std::strerror(error) + ")";
  int status = 0;
  for (;;) {
    pid_t done = waitpid(pid, &status, WNOHANG);
    if (done == pid || (done < 0 && errno != EINTR)) break;
    std::vector<std::string> dropped;
    impl_->backend->pumpEvents(dropped);
    impl_->present(false);
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  return "";
}
