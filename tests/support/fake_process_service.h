#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/process/process_service.h"

namespace halvex::test {

// A process table the test writes. Watches fire when the test calls terminate(); activation
// succeeds for the processes the test lists as having windows. Main thread only.
class FakeProcessService final : public platform::ProcessService {
 public:
  platform::ProcessId ownPid = 4242;
  std::map<std::string, std::vector<platform::ProcessId>, std::less<>> applications;
  std::vector<platform::ProcessId> withWindows;
  std::vector<platform::ProcessId> activationRequests;
  std::string watchError;  // when set, watchTermination fails with it

  platform::ProcessId ownProcessId() const override { return ownPid; }
  std::vector<platform::ProcessId> runningApplications(std::string_view identifier) const override;
  platform::TerminationWatchStart watchTermination(platform::ProcessId pid,
                                                   std::function<void()> terminated) override;
  bool activateApplication(platform::ProcessId pid) override;

  // Runs the callback of every active watch on `pid` (synchronously) and forgets the process.
  void terminate(platform::ProcessId pid);
  // Active watches on `pid`.
  int watchCount(platform::ProcessId pid) const;

  struct Watch {
    platform::ProcessId pid = 0;
    std::function<void()> terminated;
  };

 private:
  std::vector<std::weak_ptr<Watch>> watches_;
};

}  // namespace halvex::test
