#include "shell/log/log_file_ops.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "platform/log/system_log.h"
#include "shell/log/log_time_stamp.h"
#include "shell/log/ui_log_file_manager.h"

using halvex::platform::systemLog;

namespace halvex::log {

namespace {

std::string describeError(int error) {
  char scratch[256];
  return strerror_r(error, scratch, sizeof scratch);  // the GNU form: returns the text
}

void reportFailure(int error) {
  systemLog(fmt::format("logFile: creat File Failed:{}", describeError(error)));
}

class Descriptor {
 public:
  explicit Descriptor(int fd) : fd_(fd) {}
  ~Descriptor() {
    if (fd_ >= 0) ::close(fd_);
  }
  Descriptor(const Descriptor&) = delete;
  Descriptor& operator=(const Descriptor&) = delete;
  int get() const { return fd_; }
  bool valid() const { return fd_ >= 0; }

 private:
  int fd_;
};

// mkdir -p of the folder that holds `path`; new folders are owner-only. Folders further up may be
// symbolic links (a linked home directory is common); only the file's own name is never followed.
bool makeParentFolders(const std::string& path) {
  const std::size_t lastSlash = path.rfind('/');
  if (lastSlash == std::string::npos || lastSlash == 0) return true;
  std::string prefix;
  prefix.reserve(lastSlash);
  std::size_t start = 1;
  while (start <= lastSlash) {
    const std::size_t end = path.find('/', start);
    prefix.assign(path, 0, end);
    start = end + 1;
    if (prefix.back() == '/') continue;  // "//" in the path
    if (::mkdir(prefix.c_str(), 0700) == 0) continue;
    if (errno != EEXIST) return false;
    struct stat st {};
    if (::stat(prefix.c_str(), &st) != 0) return false;
    if (!S_ISDIR(st.st_mode)) {
      errno = ENOTDIR;
      return false;
    }
  }
  return true;
}

}  // namespace

bool createFile(const std::string& path, bool quiet) {
  const auto reportCreateFailure = [quiet](int error) {
    if (!quiet) reportFailure(error);
  };
  if (path.empty()) return false;
  struct stat st {};
  if (::lstat(path.c_str(), &st) == 0) {
    if (S_ISREG(st.st_mode)) return true;
    reportCreateFailure(S_ISLNK(st.st_mode) ? ELOOP : S_ISDIR(st.st_mode) ? EISDIR : EEXIST);
    return false;
  }
  if (errno != ENOENT) {
    reportCreateFailure(errno);
    return false;
  }
  if (!makeParentFolders(path)) {
    reportCreateFailure(errno);
    return false;
  }
  const Descriptor fd(
      ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC | O_NOCTTY, 0600));
  if (fd.valid()) return true;
  // Someone made it in between: fine when it is a regular file.
  return errno == EEXIST && ::lstat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

bool removeFile(const std::string& path) {
  // unlink never removes a directory (EISDIR) and removes a symbolic link, not what it points to.
  if (::unlink(path.c_str()) != 0) {
    systemLog(fmt::format("logFile: removeFile Field：{}", describeError(errno)));
    return false;
  }
  systemLog("logFile: removeFile Success");
  return true;
}

std::int64_t regularFileSize(const std::string& path) {
  struct stat st {};
  if (::lstat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return 0;
  return st.st_size;
}

}  // namespace halvex::log
