#include "little_window/repeat_limited_log.h"

namespace halvex::little_window {

bool RepeatLimitedLog::hit(Clock::time_point now, const Emit& write) {
  if (logged_ && now - lastLine_ < kInterval) {
    ++suppressed_;
    return false;
  }
  if (suppressed_ == 0)
    write(level_, line_);
  else
    write(level_, line_ + " (repeated " + std::to_string(suppressed_) + " times)");
  logged_ = true;
  lastLine_ = now;
  suppressed_ = 0;
  return true;
}

}  // namespace halvex::little_window
