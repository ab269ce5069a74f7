#include "shell/keys/hx_keyboard_monitor.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <chrono>

#include "platform/log/system_log.h"
#include "platform/runloop/run_loop.h"
#include "shell/keys/hx_key_event_filter.h"
#include "shell/keys/key_hold_tracker.h"

namespace {

constexpr auto kPollPeriod = std::chrono::milliseconds(10);

}  // namespace

// Where one loop's reports go. Created and released on the main thread; the loop only holds it
// to hand it to the main queue, where it is used.
struct HXKeyboardMonitor::ReportTarget {
  std::function<void(bool)> result;
  std::function<bool()> isApplicationActive;

  void deliver(bool state) const {
    // While the application is inactive the states still advance; the report is just dropped.
    if (isApplicationActive && !isApplicationActive()) return;
    if (result) result(state);
  }
};

HXKeyboardMonitorEnvironment HXKeyboardMonitorEnvironment::system() {
  return {
      halvex::platform::makeXKeyStateSource,
      std::make_shared<halvex::platform::SystemClock>(),
      [] { return QGuiApplication::applicationState() == Qt::ApplicationActive; },
  };
}

HXKeyboardMonitor::HXKeyboardMonitor()
    : HXKeyboardMonitor(HXKeyboardMonitorEnvironment::system()) {}

HXKeyboardMonitor::HXKeyboardMonitor(HXKeyboardMonitorEnvironment environment)
    : environment_(std::move(environment)) {
  if (!environment_.clock) environment_.clock = std::make_shared<halvex::platform::SystemClock>();
}

HXKeyboardMonitor::~HXKeyboardMonitor() {
  stopMonitor();
  halvex::platform::systemLog("dealloc");
}

void HXKeyboardMonitor::setLongPressFireTime(double seconds) { _longPressFireTime = seconds; }

double HXKeyboardMonitor::longPressFireTime() const { return _longPressFireTime; }

void HXKeyboardMonitor::registerKey(std::uint16_t keyCode) {
  if (_keyDealEvent) return;
  _keyDealEvent = std::make_unique<halvex::shell::HXKeyEventFilter>(
      halvex::shell::qtKeyForOriginalKeyCode(keyCode), _stopMoniror);
  if (QCoreApplication* app = QCoreApplication::instance())
    app->installEventFilter(_keyDealEvent.get());
}

void HXKeyboardMonitor::monitorKey(std::uint16_t keyCode, std::function<void(bool)> result) {
  registerKey(keyCode);
  // A stopped monitor stays stopped: its loop would end before its first step.
  if (_subprocessshouldStop) return;
  auto target = std::make_shared<ReportTarget>(
      ReportTarget{std::move(result), environment_.isApplicationActive});
  targets_.push_back(target);
  loops_.emplace_back([this, keyCode, target] { watchLoop(keyCode, target); });
}

void HXKeyboardMonitor::stopMonitor() {
  if (_keyDealEvent) {
    if (QCoreApplication* app = QCoreApplication::instance()) {
      app->removeEventFilter(_keyDealEvent.get());
    }
  }
  endLoops();
}

void HXKeyboardMonitor::endLoops() {
  {
    std::lock_guard lock(wakeMutex_);
    _subprocessshouldStop = true;
    for (halvex::platform::KeyStateSource* source : eventSources_) source->interrupt();
  }
  wake_.notify_all();
  for (std::thread& loop : loops_) {
    if (loop.joinable()) loop.join();
  }
  loops_.clear();
  // Reports still queued find their target gone and are dropped.
  targets_.clear();
}

void HXKeyboardMonitor::watchLoop(std::uint16_t keyCode, std::shared_ptr<ReportTarget> target) {
  // Created here: the source's connection belongs to this thread.
  std::unique_ptr<halvex::platform::KeyStateSource> source =
      environment_.makeKeySource ? environment_.makeKeySource() : nullptr;
  const halvex::platform::Clock& clock = *environment_.clock;
  halvex::shell::KeyHoldTracker tracker;
  const std::weak_ptr<ReportTarget> weakTarget = target;
  target.reset();  // the main thread owns it; queued reports only look it up

  const auto holdTime = [this] {
    return halvex::shell::KeyHoldTracker::Seconds(_longPressFireTime.load());
  };
  const auto step = [&](bool down) {
    const auto change = tracker.step(down, clock.now(), holdTime());
    // The report carries the state it was decided with, whatever the loop sees by delivery.
    if (change && !_stopMoniror) {
      halvex::platform::RunLoop::post([weakTarget, state = *change] {
        if (auto reportTo = weakTarget.lock()) reportTo->deliver(state);
      });
    }
  };
  const auto untilDue = [&]() -> std::optional<halvex::platform::Clock::Duration> {
    const auto due = tracker.holdDeadline(holdTime());
    if (!due) return std::nullopt;
    // Strictly longer than the hold time: wake just after it.
    return *due - clock.now() + std::chrono::milliseconds(1);
  };

  if (source && source->followsEvents())
    eventSteps(*source, keyCode, step, untilDue);
  else
    pollSteps(source.get(), keyCode, step);
}

void HXKeyboardMonitor::pollSteps(halvex::platform::KeyStateSource* source, std::uint16_t keyCode,
                                  const std::function<void(bool)>& step) {
  std::unique_lock lock(wakeMutex_);
  while (!_subprocessshouldStop) {
    if (wake_.wait_for(lock, kPollPeriod, [this] { return _subprocessshouldStop.load(); })) break;
    lock.unlock();
    step(source && source->isKeyDown(keyCode));
    lock.lock();
  }
}

void HXKeyboardMonitor::eventSteps(
    halvex::platform::KeyStateSource& source, std::uint16_t keyCode,
    const std::function<void(bool)>& step,
    const std::function<std::optional<halvex::platform::Clock::Duration>()>& untilDue) {
  {
    std::lock_guard lock(wakeMutex_);
    if (_subprocessshouldStop) return;
    eventSources_.push_back(&source);
  }
  while (!_subprocessshouldStop) {
    step(source.isKeyDown(keyCode));
    // Asleep until the key moves, or until a press has lasted the hold time.
    source.waitForChange(untilDue());
  }
  std::lock_guard lock(wakeMutex_);
  std::erase(eventSources_, &source);
}
