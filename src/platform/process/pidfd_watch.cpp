#include "platform/process/pidfd_watch.h"

#include <fmt/format.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "platform/runloop/run_loop.h"

namespace halvex::platform {

namespace {

int openPidfd(ProcessId pid) {
#ifdef SYS_pidfd_open
  return static_cast<int>(::syscall(SYS_pidfd_open, pid, 0));
#else
  (void)pid;
  errno = ENOSYS;
  return -1;
#endif
}

// Main thread only. The callback runs at most once; after it (or cancel) the pidfd is closed.
class PidfdWatch final : public TerminationWatch {
 public:
  // Watches an open pidfd (owned from here on).
  PidfdWatch(int pidfd, std::function<void()> terminated)
      : pidfd_(pidfd), terminated_(std::move(terminated)) {
    source_ = std::make_unique<SocketSource>(pidfd_, kCommonModes, [this] { fire(); });
  }

  // For a process already gone: reports from the main queue, not from inside the caller.
  explicit PidfdWatch(std::function<void()> terminated) : terminated_(std::move(terminated)) {
    RunLoop::post([alive = std::weak_ptr<bool>(alive_), this] {
      if (!alive.expired()) fire();
    });
  }

  ~PidfdWatch() override {
    *alive_ = false;
    release();
  }

  void cancel() override { release(); }
  bool isActive() const override { return static_cast<bool>(terminated_); }

 private:
  void fire() {
    if (!terminated_) return;
    auto terminated = std::move(terminated_);
    terminated_ = nullptr;
    // A pidfd stays readable after the exit: drop the source before the callback, which may
    // also destroy this watch.
    closeSource();
    terminated();
  }

  void release() {
    terminated_ = nullptr;
    closeSource();
  }

  void closeSource() {
    source_.reset();
    if (pidfd_ >= 0) {
      ::close(pidfd_);
      pidfd_ = -1;
    }
  }

  int pidfd_ = -1;
  std::function<void()> terminated_;
  std::unique_ptr<SocketSource> source_;
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace

TerminationWatchStart startPidfdWatch(ProcessId pid, std::function<void()> terminated) {
  if (pid <= 0) return {nullptr, fmt::format("no process has id {}", pid)};
  const int pidfd = openPidfd(pid);
  if (pidfd >= 0) return {std::make_unique<PidfdWatch>(pidfd, std::move(terminated)), {}};
  const int error = errno;
  // The process exited (and was reaped) before we could look: it has terminated.
  if (error == ESRCH) return {std::make_unique<PidfdWatch>(std::move(terminated)), {}};
  return {nullptr, fmt::format("cannot watch process {}: {}", pid, std::strerror(error))};
}

}  // namespace halvex::platform
