#include "shell/log/log_file_writer.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstring>

#include "platform/log/system_log.h"
#include "shell/log/log_file_ops.h"
#include "shell/log/log_time_stamp.h"
#include "shell/log/ui_log_file_manager.h"

using halvex::platform::systemLog;

namespace halvex::log {

namespace {

constexpr std::size_t kWriteAheadBytes = 1 << 20;

bool writeAll(int fd, const char* data, std::size_t size) {
  while (size > 0) {
    const ssize_t written = ::write(fd, data, size);
    if (written < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    data += written;
    size -= static_cast<std::size_t>(written);
  }
  return true;
}

}  // namespace

LogFileWriter::~LogFileWriter() {
  flush();
  closeFile();
  reportLostLines("given up at exit");
}

void LogFileWriter::setPath(std::string path) {
  if (path == path_) return;
  flush();
  closeFile();
  reportLostLines("given up for another path");
  failing_ = false;
  failures_ = 0;
  path_ = std::move(path);
}

namespace {
std::atomic<std::chrono::milliseconds::rep> gFirstRetryMs{
    std::chrono::milliseconds(LogFileWriter::kFirstRetry).count()};
}  // namespace

// The pause after the latest failure: the first one, doubled for every failure since.
std::chrono::milliseconds LogFileWriter::retryPause() const {
  const std::chrono::milliseconds first(gFirstRetryMs.load());
  const int doublings = std::clamp(failures_ - 1, 0, 16);
  return std::min(first * (1 << doublings), std::max(first, kLongestRetry));
}

void LogFileWriter::setFirstRetryForTests(std::chrono::milliseconds pause) {
  gFirstRetryMs = pause.count();
}

void LogFileWriter::lose(std::uint64_t lines) { lostLines_ += lines; }

// The first failure is reported; until the file works again, retries are quiet and spaced out, so
// that a file that cannot be written costs neither a report nor a system call per line.
void LogFileWriter::failed(std::string_view why) {
  if (!failing_ && !why.empty())
    systemLog(fmt::format("logFile: {}; lines are lost until it works again", why));
  failing_ = true;
  ++failures_;
  failedAt_ = SteadyClock::now();
}

void LogFileWriter::reportLostLines(std::string_view how) {
  if (lostLines_ == 0) return;
  systemLog(fmt::format("logFile: lines lost while the log file could not be written: {} ({})",
                        lostLines_, how));
  lostLines_ = 0;
}

void LogFileWriter::closeFile() {
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
}

// The file may have been removed, renamed or replaced by someone else since it was opened: the
// lines then go to whatever is at the path now, as they would with a file opened per line.
bool LogFileWriter::stillAtPath() const {
  struct stat st {};
  return ::lstat(path_.c_str(), &st) == 0 && S_ISREG(st.st_mode) && st.st_dev == device_ &&
         st.st_ino == inode_;
}

bool LogFileWriter::ensureOpen() {
  if (checkedThisBatch_ && fd_ >= 0) return true;
  if (failing_ && SteadyClock::now() < failedAt_ + retryPause()) return false;
  checkedThisBatch_ = true;
  if (fd_ >= 0 && stillAtPath()) return true;
  closeFile();
  if (!createFile(path_, /*quiet=*/failing_)) {
    if (!failing_) systemLog("logFile:getFileSize log file create failed");
    failed("");
    return false;
  }
  // O_NOFOLLOW: a link put in place since the check is refused, not followed. O_NONBLOCK: a FIFO
  // put there must not hang the queue; it is then refused as not a regular file.
  const int fd =
      ::open(path_.c_str(), O_WRONLY | O_APPEND | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
  struct stat st {};
  if (fd < 0 || ::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    char scratch[256];
    const int error = fd < 0 ? errno : EINVAL;
    if (fd >= 0) ::close(fd);
    failed(
        fmt::format("log file cannot be opened: {}", strerror_r(error, scratch, sizeof scratch)));
    return false;
  }
  if (failing_) {
    failing_ = false;
    failures_ = 0;
    reportLostLines("it can be written again");
  }
  fd_ = fd;
  device_ = st.st_dev;
  inode_ = st.st_ino;
  size_ = st.st_size;
  return true;
}

void LogFileWriter::append(std::string_view line) {
  if (path_.empty()) return;  // no file logging
  if (!ensureOpen()) return lose(1);
  // The size rule applies line by line: a file over the limit starts afresh with the next line.
  if (size_ + static_cast<std::int64_t>(batch_.size()) > UILogFileManager::kSizeLimit) {
    if (!writeBatch()) return lose(1);
    // Started afresh in place: the same file (owner, mode, inode) keeps taking the lines.
    if (::ftruncate(fd_, 0) != 0) {
      char scratch[256];
      systemLog(
          fmt::format("logFile: removeFile Field：{}", strerror_r(errno, scratch, sizeof scratch)));
      systemLog("logFile: log file remove failed");
      return lose(1);
    }
    systemLog("logFile: removeFile Success");
    size_ = 0;
  }
  appendCurrentTimeStamp(batch_);
  batch_.push_back(' ');
  batch_.append(line.data(), line.data() + line.size());
  batch_.push_back('\n');
  ++batchLines_;
  // Written (not yet synced) in pieces, so a long backlog does not pile up in memory twice.
  if (batch_.size() >= kWriteAheadBytes) writeBatch();
}

bool LogFileWriter::writeBatch() {
  if (batch_.size() == 0) return true;
  const bool written = fd_ >= 0 && writeAll(fd_, batch_.data(), batch_.size());
  if (written) {
    size_ += static_cast<std::int64_t>(batch_.size());
  } else {
    const int error = errno;
    // A partial line would run into the next one: cut the batch off again.
    if (fd_ >= 0) {
      [[maybe_unused]] const int ignored = ::ftruncate(fd_, size_);
    }
    // A full disk (or any write error): the batch is lost, and the file rests before the next try.
    lose(batchLines_);
    char scratch[256];
    failed(fmt::format("log file write failed: {}", strerror_r(error, scratch, sizeof scratch)));
    closeFile();
  }
  batch_.clear();
  batchLines_ = 0;
  return written;
}

void LogFileWriter::flush() {
  const bool wrote = batch_.size() > 0;
  writeBatch();
  if (wrote && fd_ >= 0) ::fdatasync(fd_);
  // The next batch looks at the path again (once), in case the file was moved away meanwhile.
  checkedThisBatch_ = false;
}

}  // namespace halvex::log
