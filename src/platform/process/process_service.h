#pragma once

#include <sys/types.h>

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace halvex::platform {

using ProcessId = pid_t;

// A watch on one process. Destroying it cancels it; a cancelled watch never calls back.
class TerminationWatch {
 public:
  virtual ~TerminationWatch() = default;
  virtual void cancel() = 0;
  // True until the callback has run or the watch was cancelled.
  virtual bool isActive() const = 0;
};

// The outcome of starting a watch: a watch, or the reason there is none.
struct TerminationWatchStart {
  std::unique_ptr<TerminationWatch> watch;
  std::string error;  // empty when `watch` is set
  explicit operator bool() const { return watch != nullptr; }
};

// Processes and applications of this user's session. An application is known by its identifier:
// the file name of its executable. Main thread only.
class ProcessService {
 public:
  virtual ~ProcessService() = default;

  virtual ProcessId ownProcessId() const = 0;

  // Every process of this user whose executable's file name equals `identifier` (none, one or
  // several), in ascending process id order. An empty identifier, or one holding '/', matches none.
  virtual std::vector<ProcessId> runningApplications(std::string_view identifier) const = 0;

  // True when `pid` is a running process of this user whose executable's file name is
  // `identifier` (the same test as runningApplications, for one process).
  virtual bool isApplication(ProcessId pid, std::string_view identifier) const {
    for (const ProcessId running : runningApplications(identifier)) {
      if (running == pid) return true;
    }
    return false;
  }

  // Calls `terminated` once, on the main thread, in every run-loop mode, when `pid` exits. A
  // process that is already gone counts as terminated: the callback is posted at once (never run
  // from inside this call). Fails only when the watch cannot be set up at all.
  virtual TerminationWatchStart watchTermination(ProcessId pid,
                                                 std::function<void()> terminated) = 0;

  // Asks the window manager to activate every top-level window of the process. True when at least
  // one window was asked; false without an X server, a window manager's client list, or windows.
  virtual bool activateApplication(ProcessId pid) = 0;
};

}  // namespace halvex::platform
