#pragma once

#include <chrono>

namespace halvex::platform {

// Monotonic time as the run loop's timers see it. Tests install a VirtualClock so that 4 s and
// 20 s timers run without waiting.
class Clock {
 public:
  using TimePoint = std::chrono::steady_clock::time_point;
  using Duration = std::chrono::steady_clock::duration;

  virtual ~Clock() = default;
  virtual TimePoint now() const = 0;
  // True when real time moves this clock, so the loop must wake itself for future deadlines.
  virtual bool isReal() const = 0;
};

class SystemClock final : public Clock {
 public:
  TimePoint now() const override { return std::chrono::steady_clock::now(); }
  bool isReal() const override { return true; }
};

// Advanced only by advance(); fires the main loop's timers that come due on the way.
// Main thread only.
class VirtualClock final : public Clock {
 public:
  VirtualClock();
  ~VirtualClock() override;
  VirtualClock(const VirtualClock&) = delete;
  VirtualClock& operator=(const VirtualClock&) = delete;

  TimePoint now() const override { return now_; }
  bool isReal() const override { return false; }

  // Moves time forward in steps, firing each timer at its own deadline in deadline order.
  void advance(Duration by);

 private:
  TimePoint now_;
};

}  // namespace halvex::platform
