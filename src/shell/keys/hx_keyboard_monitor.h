#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

#include "platform/keys/key_state_source.h"
#include "platform/runloop/clock.h"

namespace halvex::shell {
class HXKeyEventFilter;
}

// What the monitor reads the world through; tests replace each piece.
struct HXKeyboardMonitorEnvironment {
  // Called on each polling thread, which then owns the source (and its X connection).
  std::function<std::unique_ptr<halvex::platform::KeyStateSource>()> makeKeySource;
  // Monotonic time, read on the polling threads.
  std::shared_ptr<const halvex::platform::Clock> clock;
  // Whether reports may reach the caller now; asked on the main thread.
  std::function<bool()> isApplicationActive;

  // The X key state, the steady clock, and Qt's application state.
  static HXKeyboardMonitorEnvironment system();
};

// Turns holding one key into two reports on the main thread: true once the key has been down
// longer than the hold time, false when it comes up after that. The key's state comes from the
// keyboard's events where the source follows them (the loop sleeps until a key moves, or until
// the hold time from the press has passed), else by asking every 10 ms. While it watches, it keeps
// the key's presses and releases from our windows unless a text-entry widget has the focus. Create,
// use and destroy on the main thread.
class HXKeyboardMonitor {
 public:
  HXKeyboardMonitor();
  explicit HXKeyboardMonitor(HXKeyboardMonitorEnvironment environment);
  ~HXKeyboardMonitor();
  HXKeyboardMonitor(const HXKeyboardMonitor&) = delete;
  HXKeyboardMonitor& operator=(const HXKeyboardMonitor&) = delete;

  void setLongPressFireTime(double seconds);
  double longPressFireTime() const;

  // Installs the key filter and starts a loop that reports holds of `keyCode` (an original
  // virtual key code) through `result` on the main thread while the application is active.
  void monitorKey(std::uint16_t keyCode, std::function<void(bool)> result);
  // Installs the key filter for `keyCode`, once per monitor.
  void registerKey(std::uint16_t keyCode);
  // Removes the filter and ends the polling loops (joined before this returns); reports not yet
  // delivered are dropped. The monitor cannot be started again.
  void stopMonitor();

 private:
  struct ReportTarget;

  void watchLoop(std::uint16_t keyCode, std::shared_ptr<ReportTarget> target);
  void pollSteps(halvex::platform::KeyStateSource* source, std::uint16_t keyCode,
                 const std::function<void(bool down)>& step);
  void eventSteps(
      halvex::platform::KeyStateSource& source, std::uint16_t keyCode,
      const std::function<void(bool down)>& step,
      const std::function<std::optional<halvex::platform::Clock::Duration>()>& untilDue);
  void endLoops();

  HXKeyboardMonitorEnvironment environment_;

  // Main thread only. Kept after stopMonitor removes it, so registerKey installs none again.
  std::unique_ptr<halvex::shell::HXKeyEventFilter> _keyDealEvent;
  // Written by the key filter on the main thread; read by the polling loops.
  std::atomic<bool> _stopMoniror{false};
  // Written on the main thread (stopMonitor); read by the polling loops before every step.
  std::atomic<bool> _subprocessshouldStop{false};
  // Hold time in seconds: written on the main thread, read by the polling loops.
  std::atomic<double> _longPressFireTime{0.0};

  // Lets stopMonitor wake the loops from their 10 ms pause, or from their wait for a key event,
  // instead of waiting it out. Guards eventSources_.
  std::mutex wakeMutex_;
  std::condition_variable wake_;
  // The event sources of the loops, each owned by its loop's thread while it runs.
  std::vector<halvex::platform::KeyStateSource*> eventSources_;
  // Main thread only: the loops and where each reports.
  std::vector<std::thread> loops_;
  std::vector<std::shared_ptr<ReportTarget>> targets_;
};
