#pragma once

#include <cstdint>
#include <functional>

#include "platform/runloop/run_loop.h"

// The load-failure view's states. Never renumber: owners compare against the numbers.
enum HXWebLoadState : std::uint64_t {
  HXWebLoadStateIdle = 0,
  HXWebLoadStateLoading = 1,
  HXWebLoadStateFailed = 2,
};

namespace halvex::kit {

// What the load-failure view shows and when: the state, the view's visibility, the failure
// content's visibility and the spinner. A stop takes effect 100 ms after its call (so a quick
// failure does not flash), through a run-loop timer that a test clock can drive.
//
// The latest call wins: a start, or another stop, made while a stop is pending cancels it, and a
// hide made while it is pending keeps the view hidden when the stop lands.
//
// Main thread only.
class WebLoadStateMachine {
 public:
  struct Hooks {
    std::function<void(bool shown)> showView;
    std::function<void(bool shown)> showFailure;
    std::function<void()> startSpinner;  // also shows it
    std::function<void()> stopSpinner;   // also hides it
  };

  static constexpr platform::Clock::Duration kStopDelay = std::chrono::milliseconds(100);

  explicit WebLoadStateMachine(Hooks hooks);

  void startLoading();
  void stopLoading(bool failed);
  void hideView();
  void showView();
  void updateAnimation();

  HXWebLoadState state() const { return state_; }
  bool isStopPending() const { return stopTimer_.isActive(); }

 private:
  void finishStop();

  Hooks hooks_;
  HXWebLoadState state_ = HXWebLoadStateIdle;
  bool pendingFailed_ = false;
  bool hiddenSinceStop_ = false;
  // Main-queue delays run in every run-loop mode, modal ones included.
  platform::TimerSource stopTimer_;
};

}  // namespace halvex::kit
