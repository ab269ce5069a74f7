#pragma once

#include <functional>
#include <string_view>

namespace halvex::platform {

// The system log (syslog(3), kept by journald), opened once with the program's name as ident.
// Callable from any thread. The line is handed to a writer thread, which sends the lines in the
// order they were logged; whatever is still queued at a normal exit is written before the end.
void systemLog(std::string_view text);

// Tests observe what reaches the system log; nullptr removes the observer. The observer runs on
// the logging thread, under the log's lock.
void setSystemLogObserver(std::function<void(std::string_view)> observer);

}  // namespace halvex::platform
