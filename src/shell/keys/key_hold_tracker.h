#pragma once

#include <chrono>
#include <optional>

#include "platform/runloop/clock.h"

namespace halvex::shell {

// Turns a polled key state into hold reports: true once the key has been down for longer than
// the hold time (strictly), false when it comes up after that. A tap shorter than the hold time
// reports nothing. Owned by one polling loop; not shared between threads.
class KeyHoldTracker {
 public:
  using TimePoint = platform::Clock::TimePoint;
  using Seconds = std::chrono::duration<double>;

  // One polling step. Returns the state to report when this step changes the reported state.
  std::optional<bool> step(bool keyDown, TimePoint now, Seconds holdTime);

  bool lastReported() const { return lastReported_; }
  // While the key is down and its hold not yet reported: the time after which step() reports it.
  std::optional<TimePoint> holdDeadline(Seconds holdTime) const;

 private:
  std::optional<TimePoint> pressStart_;  // set while the key is down
  bool lastReported_ = false;
};

}  // namespace halvex::shell
