#include "platform/process/proc_scan.h"

#include <dirent.h>
#include <fcntl.h>
#include <limits.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <charconv>

namespace halvex::platform::procfs {

namespace {

constexpr std::string_view kDeletedMark = " (deleted)";

// A /proc entry name that is a process id; anything else (self, sys, a name that overflows) is not.
std::optional<ProcessId> processIdFromName(std::string_view name) {
  if (name.empty() ||
      !std::all_of(name.begin(), name.end(), [](char c) { return c >= '0' && c <= '9'; })) {
    return std::nullopt;
  }
  ProcessId pid = 0;
  const auto [end, ec] = std::from_chars(name.data(), name.data() + name.size(), pid);
  if (ec != std::errc() || end != name.data() + name.size() || pid <= 0) return std::nullopt;
  return pid;
}

class FileDescriptor {
 public:
  explicit FileDescriptor(int fd) : fd_(fd) {}
  ~FileDescriptor() {
    if (fd_ >= 0) ::close(fd_);
  }
  FileDescriptor(const FileDescriptor&) = delete;
  FileDescriptor& operator=(const FileDescriptor&) = delete;
  int get() const { return fd_; }

 private:
  int fd_;
};

// Reads the process's executable through its own /proc directory descriptor: should the process
// exit and its id be reused meanwhile, the read fails instead of describing the newcomer.
std::optional<std::string> executableOf(int procDirFd, ProcessId pid, uid_t uid) {
  std::array<char, 32> name{};
  const auto [end, ec] = std::to_chars(name.data(), name.data() + name.size() - 1, pid);
  if (ec != std::errc()) return std::nullopt;
  *end = '\0';
  const FileDescriptor dir(::openat(procDirFd, name.data(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (dir.get() < 0) return std::nullopt;
  struct stat info {};
  if (::fstat(dir.get(), &info) != 0 || info.st_uid != uid) return std::nullopt;

  std::array<char, PATH_MAX + kDeletedMark.size() + 1> target{};
  const ssize_t length = ::readlinkat(dir.get(), "exe", target.data(), target.size());
  // Kernel threads and zombies have no executable; a result that fills the buffer may be cut.
  if (length <= 0 || static_cast<std::size_t>(length) >= target.size()) return std::nullopt;
  return executableName(std::string_view(target.data(), static_cast<std::size_t>(length)));
}

}  // namespace

std::optional<std::string> executableName(std::string_view linkTarget) {
  if (linkTarget.ends_with(kDeletedMark)) linkTarget.remove_suffix(kDeletedMark.size());
  const auto slash = linkTarget.rfind('/');
  const std::string_view name =
      slash == std::string_view::npos ? linkTarget : linkTarget.substr(slash + 1);
  if (name.empty()) return std::nullopt;
  return std::string(name);
}

std::vector<ProcessId> processesByExecutableName(const char* procRoot, uid_t uid,
                                                 std::string_view identifier) {
  std::vector<ProcessId> found;
  if (identifier.empty() || identifier.find('/') != std::string_view::npos) return found;

  DIR* listing = ::opendir(procRoot);
  if (!listing) return found;
  const int procFd = ::dirfd(listing);
  while (const dirent* entry = ::readdir(listing)) {
    const auto pid = processIdFromName(entry->d_name);
    if (!pid) continue;
    const auto name = executableOf(procFd, *pid, uid);
    if (name && *name == identifier) found.push_back(*pid);
  }
  ::closedir(listing);
  std::sort(found.begin(), found.end());
  return found;
}

bool isProcessWithExecutableName(const char* procRoot, uid_t uid, ProcessId pid,
                                 std::string_view identifier) {
  if (pid <= 0 || identifier.empty() || identifier.find('/') != std::string_view::npos) {
    return false;
  }
  const FileDescriptor root(::open(procRoot, O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (root.get() < 0) return false;
  return executableOf(root.get(), pid, uid) == identifier;
}

}  // namespace halvex::platform::procfs
