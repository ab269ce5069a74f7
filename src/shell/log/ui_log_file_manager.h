#pragma once

#include <cstdint>
#include <string>
#include <string_view>

// Writer of the log file named by the main client. Every file operation runs on one serial queue,
// in the order queued, so lines keep their order; callers only format and queue.
class UILogFileManager {
 public:
  // Files above this size start afresh with the next line (no rotation: the old content is lost).
  static constexpr std::int64_t kSizeLimit = 10 * 1024 * 1024;

  UILogFileManager() = delete;

  // Names the log file for the lines logged after this call. An empty path ends file logging. A
  // relative path (or one holding a NUL byte) is refused with a system-log line and the previous
  // path stays: it would land wherever the process happens to run. Any thread.
  static void setFilePath(std::string_view path);

  // Appends "<MM-dd HH:mm:ss.SSS> <line>\n" to the file, stamped when the queue writes it. Without
  // a path the line is dropped here (it still reaches the system log). Any thread.
  static void writeString(std::string_view line);

  // The file's size after making sure it exists; 0 when it cannot be made or read.
  static std::int64_t getFileSize(const std::string& path);
  // Whether a regular file exists at `path` or was created (0600, missing folders 0700). A
  // symbolic link or any other kind of item at `path` is never followed or replaced.
  static bool creatFile(const std::string& path);
  // Whether the file at `path` was removed. A directory is never removed; a symbolic link is
  // removed itself, never its target.
  static bool removeFile(const std::string& path);

  // Tests: blocks until everything queued so far has run.
  static void drainForTests();
};
