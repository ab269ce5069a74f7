#pragma once

#include <fmt/format.h>
#include <sys/types.h>

#include <chrono>
#include <cstdint>
#include <string>
#include <string_view>

namespace halvex::log {

// Appends lines to the log file through one descriptor kept open while the path stays the same;
// lines are gathered in memory and written and synced to disk once per batch. Used only on the
// log queue's thread.
class LogFileWriter {
 public:
  LogFileWriter() = default;
  ~LogFileWriter();
  LogFileWriter(const LogFileWriter&) = delete;
  LogFileWriter& operator=(const LogFileWriter&) = delete;

  // Ends the batch for the old path; the following lines go to `path` (empty: nowhere).
  void setPath(std::string path);
  const std::string& path() const { return path_; }
  // Stamps the line and adds it to the batch.
  void append(std::string_view line);
  // Writes the batch and syncs it to disk.
  void flush();

  // A file that cannot be created or written is reported once; the lines are then lost (and
  // counted) without a report each, and the file is tried again after a pause that doubles up to
  // this long. The count goes to the system log when the file works again or is given up.
  static constexpr std::chrono::milliseconds kFirstRetry{1000};
  static constexpr std::chrono::milliseconds kLongestRetry{60'000};
  // Tests shorten the first pause (0: try again with the next line); any thread.
  static void setFirstRetryForTests(std::chrono::milliseconds pause);

 private:
  using SteadyClock = std::chrono::steady_clock;
  std::chrono::milliseconds retryPause() const;
  bool ensureOpen();
  void lose(std::uint64_t lines);
  void failed(std::string_view why);
  void reportLostLines(std::string_view how);
  bool stillAtPath() const;
  void closeFile();
  bool writeBatch();

  std::string path_;
  int fd_ = -1;
  dev_t device_ = 0;
  ino_t inode_ = 0;
  std::int64_t size_ = 0;  // of the open file, as far as we wrote it
  bool checkedThisBatch_ = false;
  fmt::memory_buffer batch_;
  std::uint64_t batchLines_ = 0;
  // While the file fails: the lines lost since it was reported, and when it last failed.
  bool failing_ = false;
  std::uint64_t lostLines_ = 0;
  SteadyClock::time_point failedAt_{};
  int failures_ = 0;  // in a row
};

}  // namespace halvex::log
