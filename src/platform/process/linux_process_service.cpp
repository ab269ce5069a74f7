#include "platform/process/linux_process_service.h"

#include <unistd.h>

#include "platform/process/pidfd_watch.h"
#include "platform/process/proc_scan.h"
#include "platform/process/x_app_activation.h"
#include "platform/x11/x_connection.h"

namespace halvex::platform {

ProcessId LinuxProcessService::ownProcessId() const { return ::getpid(); }

std::vector<ProcessId> LinuxProcessService::runningApplications(std::string_view identifier) const {
  // Another user's processes are not this session's applications (and their /proc entries would
  // not tell us their executables anyway).
  return procfs::processesByExecutableName("/proc", ::geteuid(), identifier);
}

bool LinuxProcessService::isApplication(ProcessId pid, std::string_view identifier) const {
  return procfs::isProcessWithExecutableName("/proc", ::geteuid(), pid, identifier);
}

TerminationWatchStart LinuxProcessService::watchTermination(ProcessId pid,
                                                            std::function<void()> terminated) {
  return startPidfdWatch(pid, std::move(terminated));
}

bool LinuxProcessService::activateApplication(ProcessId pid) {
  if (pid <= 0) return false;
  xcb_connection_t* connection = x11::mainThreadConnection();
  return connection && x11::activateWindowsOf(connection, pid) > 0;
}

}  // namespace halvex::platform
