#pragma once

#include <cstdint>
#include <string>
#include <string_view>

// The log file's disk work, run on the log queue. The file holds meeting data: it is created
// owner-only, and nothing here follows a symbolic link at the file's own path.
namespace halvex::log {

// True when a regular file is at `path` or was created (0600; missing folders 0700). A failure is
// written to the system log unless `quiet` (a retry of a failure already reported).
bool createFile(const std::string& path, bool quiet = false);
// True when the file at `path` was removed; a directory never is.
bool removeFile(const std::string& path);
// The size of the regular file at `path`, 0 for anything else.
std::int64_t regularFileSize(const std::string& path);

}  // namespace halvex::log
