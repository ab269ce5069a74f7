#pragma once

#include <functional>
#include <string>
#include <string_view>

namespace halvex::platform {

// The system log (the daemon on /dev/log, journald on most desktops), in syslog(3)'s format with
// the program's name as ident. Callable from any thread. The line is stamped with the time and
// handed to a writer thread, which sends the lines in the order they were logged, in batches;
// whatever is still queued at a normal exit is written before the end. Lines that start with
// "[E] " or "[W] " are copied to standard error too (every line with HALVEX_LOG_STDERR=1).
void systemLog(std::string_view text);

// Tests: the log goes to the daemon socket at `path` instead of /dev/log.
void setSystemLogSocketPath(std::string path);

// Tests observe what reaches the system log; nullptr removes the observer. The observer runs on
// the logging thread, under the log's lock.
void setSystemLogObserver(std::function<void(std::string_view)> observer);

}  // namespace halvex::platform
