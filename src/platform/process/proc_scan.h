#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/process/process_service.h"

namespace halvex::platform::procfs {

// The file name of a /proc/PID/exe link target: the part after the last '/', without the
// " (deleted)" mark the kernel appends when the executable file was removed or replaced (an
// application updated in place keeps its identifier). Nullopt for a target that names no file.
std::optional<std::string> executableName(std::string_view linkTarget);

// Scans `procRoot` (normally "/proc") for processes owned by `uid` whose executable's file name
// is `identifier`. Entries vanish and change under the scan; any that cannot be read is skipped.
std::vector<ProcessId> processesByExecutableName(const char* procRoot, uid_t uid,
                                                 std::string_view identifier);

// True when process `pid` in `procRoot` is owned by `uid` and its executable's file name is
// `identifier` (the test processesByExecutableName applies to each process).
bool isProcessWithExecutableName(const char* procRoot, uid_t uid, ProcessId pid,
                                 std::string_view identifier);

}  // namespace halvex::platform::procfs
