#pragma once

#include <fmt/format.h>
#include <sys/types.h>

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

 private:
  bool ensureOpen();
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
};

}  // namespace halvex::log
