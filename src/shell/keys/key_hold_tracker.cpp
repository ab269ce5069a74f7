#include "shell/keys/key_hold_tracker.h"

namespace halvex::shell {

std::optional<bool> KeyHoldTracker::step(bool keyDown, TimePoint now, Seconds holdTime) {
  if (!keyDown)
    pressStart_.reset();
  else if (!pressStart_)
    pressStart_ = now;

  if (keyDown == lastReported_) return std::nullopt;
  // A release differs from the reported state only after a hold was reported, which already
  // took longer than the hold time: it ends the hold at once. A press must outlast the hold time.
  if (keyDown && !(Seconds(now - *pressStart_) > holdTime)) return std::nullopt;
  lastReported_ = keyDown;
  return keyDown;
}

std::optional<KeyHoldTracker::TimePoint> KeyHoldTracker::holdDeadline(Seconds holdTime) const {
  if (!pressStart_ || lastReported_) return std::nullopt;
  return *pressStart_ + std::chrono::duration_cast<platform::Clock::Duration>(holdTime);
}

}  // namespace halvex::shell
