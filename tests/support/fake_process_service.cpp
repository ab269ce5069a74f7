#include "support/fake_process_service.h"

#include <algorithm>

namespace halvex::test {

namespace {

class FakeWatch final : public platform::TerminationWatch {
 public:
  explicit FakeWatch(std::shared_ptr<FakeProcessService::Watch> watch) : watch_(std::move(watch)) {}
  ~FakeWatch() override { cancel(); }
  void cancel() override { watch_->terminated = nullptr; }
  bool isActive() const override { return static_cast<bool>(watch_->terminated); }

 private:
  std::shared_ptr<FakeProcessService::Watch> watch_;
};

}  // namespace

std::vector<platform::ProcessId> FakeProcessService::runningApplications(
    std::string_view identifier) const {
  const auto it = applications.find(identifier);
  return it == applications.end() ? std::vector<platform::ProcessId>{} : it->second;
}

platform::TerminationWatchStart FakeProcessService::watchTermination(
    platform::ProcessId pid, std::function<void()> terminated) {
  if (!watchError.empty()) return {nullptr, watchError};
  auto watch = std::make_shared<Watch>(Watch{pid, std::move(terminated)});
  watches_.push_back(watch);
  return {std::make_unique<FakeWatch>(watch), {}};
}

bool FakeProcessService::activateApplication(platform::ProcessId pid) {
  activationRequests.push_back(pid);
  return std::find(withWindows.begin(), withWindows.end(), pid) != withWindows.end();
}

void FakeProcessService::terminate(platform::ProcessId pid) {
  for (auto& [name, pids] : applications) std::erase(pids, pid);
  std::erase(withWindows, pid);
  const auto watches = watches_;
  for (const auto& weak : watches) {
    auto watch = weak.lock();
    if (!watch || watch->pid != pid || !watch->terminated) continue;
    auto terminated = std::move(watch->terminated);
    watch->terminated = nullptr;
    terminated();
  }
  std::erase_if(watches_, [](const auto& weak) { return weak.expired(); });
}

int FakeProcessService::watchCount(platform::ProcessId pid) const {
  return static_cast<int>(std::count_if(watches_.begin(), watches_.end(), [pid](const auto& weak) {
    const auto watch = weak.lock();
    return watch && watch->pid == pid && watch->terminated;
  }));
}

}  // namespace halvex::test
