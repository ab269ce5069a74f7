#pragma once

#include "platform/process/process_service.h"

namespace halvex::platform {

// A termination watch on a pidfd (pidfd_open(2)), readable once the process has exited, watched
// as a socket source in the common modes so it also reports during a modal run.
TerminationWatchStart startPidfdWatch(ProcessId pid, std::function<void()> terminated);

}  // namespace halvex::platform
