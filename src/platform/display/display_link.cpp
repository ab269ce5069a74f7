#include "platform/display/display_link.h"

#include <QGuiApplication>
#include <QScreen>

namespace halvex::platform {

namespace {
double sanitizedRate(double hertz) { return (hertz >= 1.0 && hertz <= 1000.0) ? hertz : 60.0; }
}  // namespace

DisplayLink::DisplayLink(std::function<void()> tick) : tick_(std::move(tick)) {}

DisplayLink::~DisplayLink() { stop(); }

double DisplayLink::primaryScreenRefreshRate() {
  const QScreen* screen = qobject_cast<QGuiApplication*>(QCoreApplication::instance())
                              ? QGuiApplication::primaryScreen()
                              : nullptr;
  return sanitizedRate(screen ? screen->refreshRate() : 60.0);
}

void DisplayLink::setRefreshRate(double hertz) { hertz_ = sanitizedRate(hertz); }

void DisplayLink::start() {
  if (thread_.joinable()) return;
  {
    std::lock_guard lock(mutex_);
    stopRequested_ = false;
  }
  const auto period = std::chrono::nanoseconds(static_cast<long long>(1e9 / hertz_));
  thread_ = std::thread([this, period] { run(period); });
}

void DisplayLink::stop() {
  if (!thread_.joinable()) return;
  {
    std::lock_guard lock(mutex_);
    stopRequested_ = true;
  }
  wake_.notify_all();
  thread_.join();
}

void DisplayLink::run(std::chrono::nanoseconds period) {
  auto next = std::chrono::steady_clock::now();
  for (;;) {
    {
      std::unique_lock lock(mutex_);
      if (wake_.wait_until(lock, next, [this] { return stopRequested_; })) return;
    }
    tickTime_ = next;
    tick_();
    next += period;
    // After a long stall (a suspended machine, a slow tick) resume the rhythm from now rather
    // than firing a burst of ticks to catch up.
    const auto now = std::chrono::steady_clock::now();
    if (next < now) next = now + period;
  }
}

}  // namespace halvex::platform
