// One program per station directory: two stations writing the same backups and configuration
// would each overwrite what the other saved, and would fight over the same TNC.
//
// The lock is an flock on ".tarn-lock" in the directory, held by a descriptor that stays open until
// the process ends, so the system lets it go however the program ends (even killed). The file
// holds the process number of the holder, for the message the second program gives.

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>

#include "platform/platform.h"

namespace {

std::string holderOf(int fd) {
  char buffer[32] = {};
  ssize_t n = pread(fd, buffer, sizeof buffer - 1, 0);
  std::string text = n > 0 ? std::string(buffer, static_cast<size_t>(n)) : "";
  while (!text.empty() && (text.back() == '\n' || text.back() == ' ')) text.pop_back();
  return text;
}

}  // namespace

bool lockStationDirectory(const std::string& dir, std::string& error) {
  std::string path = dir + "/.tarn-lock";
  int fd = open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
  if (fd < 0) {
    std::fprintf(stderr, "tarn: cannot lock the station directory %s (%s); running without the lock\n", dir.c_str(),
                 std::strerror(errno));
    return true;
  }
  if (flock(fd, LOCK_EX | LOCK_NB) != 0) {
    std::string holder = holderOf(fd);
    close(fd);
    error = "the station directory " + dir + " is in use by another tarn" +
            (holder.empty() ? std::string() : " (process " + holder + ")") + "; give another one with --dir";
    return false;
  }
  std::string pid = std::to_string(getpid()) + "\n";
  if (ftruncate(fd, 0) == 0) {
    // The number is only for the message; the lock holds without it.
    [[maybe_unused]] ssize_t written = pwrite(fd, pid.data(), pid.size(), 0);
  }
  return true;  // the descriptor stays open: it is the lock
}
