#pragma once

#include "platform/process/process_service.h"

namespace halvex::platform {

// Processes from procfs, termination through pidfds, activation through the window manager
// (EWMH) on the main thread's X connection.
class LinuxProcessService final : public ProcessService {
 public:
  ProcessId ownProcessId() const override;
  std::vector<ProcessId> runningApplications(std::string_view identifier) const override;
  bool isApplication(ProcessId pid, std::string_view identifier) const override;
  TerminationWatchStart watchTermination(ProcessId pid, std::function<void()> terminated) override;
  bool activateApplication(ProcessId pid) override;
};

}  // namespace halvex::platform
