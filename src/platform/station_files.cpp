// Files of the station directory under their DOS names: path components matched without regard
// to case, text read with any line ending and written with CR LF, user data replaced atomically.
//
// No DOS name reaches outside the station directory: drives, leading backslashes and ".."
// components are dropped before the name is looked up.

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstring>

#include "platform/platform_impl.h"

namespace {

std::string upperCase(std::string_view s) {
  std::string u(s);
  for (char& c : u) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return u;
}

std::vector<std::string> dosComponents(std::string_view name) {
  if (name.size() >= 2 && std::isalpha(static_cast<unsigned char>(name[0])) && name[1] == ':') name.remove_prefix(2);
  std::vector<std::string> parts;
  std::string part;
  auto flush = [&] {
    // DOS ignores a dot that ends a name ("CFIG68c." is "CFIG68c").
    while (part.size() > 1 && part.back() == '.' && part != "..") part.pop_back();
    if (!part.empty() && part != "." && part != "..") parts.push_back(part);
    part.clear();
  };
  for (char c : name) {
    if (c == '\\' || c == '/') {
      flush();
    } else {
      part += c;
    }
  }
  flush();
  return parts;
}

bool isRegularFile(const std::string& path) {
  struct stat info;
  return stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

std::vector<std::string> directoryNames(const std::string& dir) {
  std::vector<std::string> names;
  DIR* d = opendir(dir.c_str());
  if (!d) return names;
  while (dirent* entry = readdir(d)) {
    std::string name = entry->d_name;
    if (name != "." && name != "..") names.push_back(name);
  }
  closedir(d);
  return names;
}

using Listing = Platform::Impl::DirectoryListing;

// A listing is trusted this long after the directory was read whole. Within it, a change to the
// directory shows in its times; but two changes within one tick of the file system's clock can
// leave the same times, so one made by another program just after the listing was last
// brought up to date shows only once the listing is read again.
constexpr auto kListingTrusted = std::chrono::seconds(1);
// Directories whose listings are kept; more are forgotten together.
constexpr size_t kListingsKept = 32;

bool sameTime(const timespec& a, const timespec& b) { return a.tv_sec == b.tv_sec && a.tv_nsec == b.tv_nsec; }

bool matches(const Listing& listing, const struct stat& info) {
  return listing.device == info.st_dev && listing.inode == info.st_ino && sameTime(listing.modified, info.st_mtim) &&
         sameTime(listing.changed, info.st_ctim);
}

void noteState(Listing& listing, const struct stat& info) {
  listing.device = info.st_dev;
  listing.inode = info.st_ino;
  listing.modified = info.st_mtim;
  listing.changed = info.st_ctim;
}

void addEntry(Listing& listing, const std::string& name) {
  std::vector<std::string>& entries = listing.byUpper[upperCase(name)];
  auto at = std::lower_bound(entries.begin(), entries.end(), name);
  if (at == entries.end() || *at != name) entries.insert(at, name);
}

void removeEntry(Listing& listing, const std::string& name) {
  auto found = listing.byUpper.find(upperCase(name));
  if (found == listing.byUpper.end()) return;
  std::vector<std::string>& entries = found->second;
  entries.erase(std::remove(entries.begin(), entries.end(), name), entries.end());
  if (entries.empty()) listing.byUpper.erase(found);
}

// The listing of `dir` when it still matches the directory and is trusted, else null.
Listing* currentListing(Platform::Impl& p, const std::string& dir) {
  auto found = p.listings.find(dir);
  if (found == p.listings.end()) return nullptr;
  struct stat info;
  if (stat(dir.c_str(), &info) != 0 || !matches(found->second, info) ||
      std::chrono::steady_clock::now() - found->second.read >= kListingTrusted) {
    return nullptr;
  }
  return &found->second;
}

// The listing of `dir`, read again unless current; null when the directory cannot be read.
Listing* listingOf(Platform::Impl& p, const std::string& dir) {
  if (Listing* current = currentListing(p, dir)) return current;
  p.listings.erase(dir);
  struct stat info;
  // The times are taken before the entries: a change made while they are read shows next time.
  if (stat(dir.c_str(), &info) != 0) return nullptr;
  DIR* d = opendir(dir.c_str());
  if (!d) return nullptr;
  if (p.listings.size() >= kListingsKept) p.listings.clear();
  Listing& listing = p.listings[dir];
  noteState(listing, info);
  listing.read = std::chrono::steady_clock::now();
  while (dirent* entry = readdir(d)) {
    std::string name = entry->d_name;
    if (name != "." && name != "..") listing.byUpper[upperCase(name)].push_back(std::move(name));
  }
  closedir(d);
  for (auto& [upper, entries] : listing.byUpper) std::sort(entries.begin(), entries.end());
  return &listing;
}

// What the look-up of a name's last part already learnt of the file it names, so that a caller
// about to look at that file need not ask the system again.
struct Looked {
  enum class Known { nothing, absent, found } known = Known::nothing;
  struct stat info {};
};

// The entry of `dir` that is `part` without regard to case; an exact match wins, else the first
// in sorted order. `looked` tells what the look-up saw of the entry returned (a symbolic link is
// left to be followed by the caller).
std::string matchEntry(Platform::Impl& p, const std::string& dir, const std::string& part, Looked& looked) {
  looked.known = Looked::Known::nothing;
  if (lstat((dir + "/" + part).c_str(), &looked.info) == 0) {
    if (!S_ISLNK(looked.info.st_mode)) looked.known = Looked::Known::found;
    return part;
  }
  Listing* listing = listingOf(p, dir);
  if (!listing) return "";
  auto found = listing->byUpper.find(upperCase(part));
  return found == listing->byUpper.end() ? "" : found->second.front();
}

// The host path of a DOS name under `root`, with what its look-up saw of the file there.
std::string resolve(Platform::Impl& p, std::string root, std::string_view dosName, Looked& looked) {
  std::string path = root.empty() ? std::string(".") : std::move(root);
  while (path.size() > 1 && path.back() == '/') path.pop_back();
  looked.known = Looked::Known::nothing;
  bool found = true;
  for (const auto& part : dosComponents(dosName)) {
    std::string entry = found ? matchEntry(p, path, part, looked) : "";
    if (entry.empty()) {
      // A last part the directory does not have: the name it keeps is absent too.
      looked.known = found ? Looked::Known::absent : Looked::Known::nothing;
      found = false;
      entry = part;
    }
    path += "/" + entry;
  }
  return path;
}

// stat() of a path just resolved, answered from its look-up where that already saw the file.
bool statResolved(const std::string& path, const Looked& looked, struct stat& info) {
  if (looked.known == Looked::Known::absent) return false;
  if (looked.known == Looked::Known::nothing) return stat(path.c_str(), &info) == 0;
  info = looked.info;
  return true;
}

bool isDirectory(const std::string& path, const Looked& looked) {
  struct stat info;
  return statResolved(path, looked, info) && S_ISDIR(info.st_mode);
}

bool isRegularFile(const std::string& path, const Looked& looked) {
  struct stat info;
  return statResolved(path, looked, info) && S_ISREG(info.st_mode);
}

// The directory part and the name part of a host path.
std::pair<std::string, std::string> splitPath(const std::string& path) {
  size_t slash = path.rfind('/');
  if (slash == std::string::npos) return {".", path};
  return {path.substr(0, slash), path.substr(slash + 1)};
}

// Runs `change`, which makes the entry `added` or removes the entry `removed` (either may be
// "") of `dir`, and returns what it returns. A listing of `dir` that was current before is brought
// up to date when the change succeeded, else forgotten.
template <typename Change>
bool changeEntries(Platform::Impl& p, const std::string& dir, const std::string& removed, const std::string& added,
                   Change change) {
  Listing* listing = currentListing(p, dir);
  bool ok = change();
  if (!listing) return ok;
  struct stat info;
  if (!ok || stat(dir.c_str(), &info) != 0) {
    p.listings.erase(dir);
    return ok;
  }
  if (!removed.empty()) removeEntry(*listing, removed);
  if (!added.empty()) addEntry(*listing, added);
  noteState(*listing, info);
  return ok;
}

// The system's calls that make or remove entries, keeping the listings current.
int createFile(Platform::Impl& p, const std::string& path, int flags) {
  auto [dir, name] = splitPath(path);
  int fd = -1;
  changeEntries(p, dir, "", name, [&] { return (fd = ::open(path.c_str(), flags | O_CREAT | O_CLOEXEC, 0644)) >= 0; });
  return fd;
}

bool renameFile(Platform::Impl& p, const std::string& from, const std::string& to) {
  auto [dir, name] = splitPath(to);
  return changeEntries(p, dir, splitPath(from).second, name,
                       [&] { return std::rename(from.c_str(), to.c_str()) == 0; });
}

bool unlinkFile(Platform::Impl& p, const std::string& path) {
  auto [dir, name] = splitPath(path);
  return changeEntries(p, dir, name, "", [&] { return ::unlink(path.c_str()) == 0; });
}

bool makeDir(Platform::Impl& p, const std::string& path) {
  auto [dir, name] = splitPath(path);
  return changeEntries(p, dir, "", name, [&] { return ::mkdir(path.c_str(), 0755) == 0; });
}

bool writeAll(int fd, const std::string& data) {
  size_t done = 0;
  while (done < data.size()) {
    ssize_t n = ::write(fd, data.data() + done, data.size() - done);
    if (n == 0) errno = EIO;
    if (n <= 0) return false;
    done += static_cast<size_t>(n);
  }
  return true;
}

std::string crlfText(const std::vector<std::string>& lines) {
  std::string data;
  for (const auto& line : lines) {
    data += line;
    data += "\r\n";
  }
  return data;
}

// The whole content of the regular file at a path just resolved; false (errno set) when it cannot
// be read.
bool readResolved(const std::string& path, const Looked& looked, std::string& data) {
  data.clear();
  if (!isRegularFile(path, looked)) {
    errno = ENOENT;
    return false;
  }
  int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  char chunk[16384];
  ssize_t n;
  while ((n = ::read(fd, chunk, sizeof chunk)) != 0) {
    if (n < 0 && errno != EINTR) break;
    if (n > 0) data.append(chunk, static_cast<size_t>(n));
  }
  int error = errno;
  ::close(fd);
  errno = error;
  return n == 0;
}

// Text as lines: CR LF, LF or CR endings, a last line without an ending, a Ctrl-Z at the end dropped.
void splitLines(std::string& data, std::vector<std::string>& lines) {
  // A DOS editor may end the file with Ctrl-Z.
  while (!data.empty() && data.back() == '\x1a') data.pop_back();
  std::string line;
  for (size_t i = 0; i < data.size(); ++i) {
    char c = data[i];
    if (c != '\r' && c != '\n') {
      line += c;
      continue;
    }
    if (c == '\r' && i + 1 < data.size() && data[i + 1] == '\n') ++i;
    lines.push_back(std::move(line));
    line.clear();
  }
  if (!line.empty()) lines.push_back(std::move(line));
}

// Replaces the file at a path just resolved with `data`: written whole to a temporary name,
// flushed to disk and renamed over the file, so the old one stays whole until the new one is.
bool writeResolved(Platform::Impl& p, const std::string& path, const Looked& looked, const std::string& data) {
  if (isDirectory(path, looked)) {
    p.writeError = EISDIR;
    return false;
  }
  std::string temporary = path + ".tarn-new";
  int fd = createFile(p, temporary, O_WRONLY | O_TRUNC);
  if (fd < 0) {
    p.writeError = errno;
    return false;
  }
  bool ok = writeAll(fd, data) && ::fsync(fd) == 0;
  if (!ok) p.writeError = errno;
  if (::close(fd) != 0 && ok) {
    p.writeError = errno;
    ok = false;
  }
  if (ok && renameFile(p, temporary, path)) return true;
  if (ok) p.writeError = errno;
  unlinkFile(p, temporary);
  return false;
}

bool globMatch(std::string_view pattern, std::string_view name) {
  size_t p = 0, n = 0, starP = std::string_view::npos, starN = 0;
  while (n < name.size()) {
    if (p < pattern.size() && (pattern[p] == '?' || pattern[p] == name[n])) {
      ++p;
      ++n;
    } else if (p < pattern.size() && pattern[p] == '*') {
      starP = p++;
      starN = n;
    } else if (starP != std::string_view::npos) {
      p = starP + 1;
      n = ++starN;
    } else {
      return false;
    }
  }
  while (p < pattern.size() && pattern[p] == '*') ++p;
  return p == pattern.size();
}

// A DOS pattern: name and extension matched apart when the pattern has a dot, so "*.*" also
// takes names without an extension.
bool dosMatch(const std::string& pattern, const std::string& name) {
  std::string up = upperCase(pattern), un = upperCase(name);
  size_t pd = up.rfind('.');
  if (pd == std::string::npos) return globMatch(up, un);
  size_t nd = un.rfind('.');
  std::string nameBase = nd == std::string::npos ? un : un.substr(0, nd);
  std::string nameExt = nd == std::string::npos ? "" : un.substr(nd + 1);
  return globMatch(up.substr(0, pd), nameBase) && globMatch(up.substr(pd + 1), nameExt);
}

}  // namespace

std::string Platform::hostPath(std::string_view dosName) const {
  Looked looked;
  return resolve(*impl_, options_.stationDir, dosName, looked);
}

bool Platform::fileExists(std::string_view dosName) const {
  Looked looked;
  std::string path = resolve(*impl_, options_.stationDir, dosName, looked);
  return isRegularFile(path, looked);
}

long long Platform::fileSize(std::string_view dosName) const {
  Looked looked;
  std::string path = resolve(*impl_, options_.stationDir, dosName, looked);
  struct stat info;
  if (!statResolved(path, looked, info) || !S_ISREG(info.st_mode)) return -1;
  return static_cast<long long>(info.st_size);
}

bool Platform::directoryExists(std::string_view dosName) const {
  Looked looked;
  std::string path = resolve(*impl_, options_.stationDir, dosName, looked);
  return isDirectory(path, looked);
}

bool Platform::readLines(std::string_view dosName, std::vector<std::string>& lines) const {
  lines.clear();
  Looked looked;
  std::string path = resolve(*impl_, options_.stationDir, dosName, looked);
  std::string data;
  if (!readResolved(path, looked, data)) return false;
  splitLines(data, lines);
  return true;
}

bool Platform::writeLines(std::string_view dosName, const std::vector<std::string>& lines) const {
  impl_->writeError = impl_->injectedWriteError;
  if (impl_->writeError != 0) return false;
  Looked looked;
  std::string path = resolve(*impl_, options_.stationDir, dosName, looked);
  return writeResolved(*impl_, path, looked, crlfText(lines));
}

Platform::Extension Platform::extendLines(std::string_view dosName, const std::vector<std::string>& lines,
                                          long long largest) const {
  Looked looked;
  std::string path = resolve(*impl_, options_.stationDir, dosName, looked);
  struct stat info;
  bool present = statResolved(path, looked, info) && S_ISREG(info.st_mode);
  if (present && info.st_size > largest) return Extension::tooLarge;
  impl_->writeError = impl_->injectedWriteError;
  if (impl_->writeError != 0) return Extension::notWritten;
  std::string data;
  if (present) {
    // A file that went away since it was looked at holds nothing; one that cannot be read is not
    // replaced by the new lines alone.
    if (!readResolved(path, looked, data) && errno != ENOENT) {
      impl_->writeError = errno;
      return Extension::notWritten;
    }
    std::vector<std::string> held;
    splitLines(data, held);
    data = crlfText(held);
  }
  data += crlfText(lines);
  return writeResolved(*impl_, path, looked, data) ? Extension::written : Extension::notWritten;
}

bool Platform::makeDirectory(std::string_view dosName) const {
  impl_->writeError = impl_->injectedWriteError;
  if (impl_->writeError != 0) return false;
  Looked looked;
  std::string path = resolve(*impl_, options_.stationDir, dosName, looked);
  if (isDirectory(path, looked)) return true;
  if (makeDir(*impl_, path)) return true;
  impl_->writeError = errno;
  return false;
}

std::string Platform::lastWriteError() const {
  return impl_->writeError == 0 ? std::string() : std::string(std::strerror(impl_->writeError));
}

bool Platform::lastWriteDirectoryUnwritable() const {
  int e = impl_->writeError;
  return e == EACCES || e == EPERM || e == EROFS;
}

void Platform::failFileWrites(int error) { impl_->injectedWriteError = error; }

bool Platform::appendLines(std::string_view dosName, const std::vector<std::string>& lines) const {
  int fd = createFile(*impl_, hostPath(dosName), O_WRONLY | O_APPEND);
  if (fd < 0) return false;
  bool ok = writeAll(fd, crlfText(lines));
  return ::close(fd) == 0 && ok;
}

bool Platform::removeFile(std::string_view dosName) const {
  Looked looked;
  std::string path = resolve(*impl_, options_.stationDir, dosName, looked);
  return isRegularFile(path, looked) && unlinkFile(*impl_, path);
}

std::vector<std::string> Platform::listFiles(std::string_view dosPattern) const {
  std::string pattern(dosPattern);
  size_t cut = pattern.find_last_of("\\/:");
  std::string dirPart = cut == std::string::npos ? "" : pattern.substr(0, cut + 1);
  std::string namePart = cut == std::string::npos ? pattern : pattern.substr(cut + 1);
  if (namePart.empty()) namePart = "*.*";
  std::string dir = hostPath(dirPart);
  std::vector<std::string> names;
  for (const auto& name : directoryNames(dir)) {
    if (isRegularFile(dir + "/" + name) && dosMatch(namePart, name)) names.push_back(name);
  }
  std::sort(names.begin(), names.end(), [](const std::string& a, const std::string& b) {
    return upperCase(a) < upperCase(b) || (upperCase(a) == upperCase(b) && a < b);
  });
  return names;
}
