#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>

namespace halvex::platform {

// A thread that calls its callback about once per refresh of a display, from start() to stop().
// The callback runs on the link's own thread and must never wait for the main thread: stop()
// (main thread) joins the thread, so a tick waiting for the main thread would deadlock.
//
// Threads: start(), stop(), setRefreshRate() and isRunning() belong to the thread that owns the
// link (the main thread); `mutex_` guards `stopRequested_` between it and the link's thread.
class DisplayLink {
 public:
  explicit DisplayLink(std::function<void()> tick);
  ~DisplayLink();
  DisplayLink(const DisplayLink&) = delete;
  DisplayLink& operator=(const DisplayLink&) = delete;

  // The primary screen's refresh rate (Hz); a rate outside 1..1000 falls back to 60.
  static double primaryScreenRefreshRate();

  // Used at the next start. A rate outside 1..1000 means 60.
  void setRefreshRate(double hertz);
  double refreshRate() const { return hertz_; }

  // Starts ticking unless it runs; the period comes from the refresh rate.
  void start();
  // Stops ticking and waits for a tick in progress to end. No effect when stopped.
  void stop();
  bool isRunning() const { return thread_.joinable(); }

  // Within a tick, on the link's thread: when the tick was due. Ticks are due exactly one period
  // apart however late the thread wakes, so pacing by this time is free of the wake-up jitter.
  std::chrono::steady_clock::time_point currentTickTime() const { return tickTime_; }

 private:
  void run(std::chrono::nanoseconds period);

  std::function<void()> tick_;
  double hertz_ = 60.0;
  std::thread thread_;
  std::mutex mutex_;
  std::condition_variable wake_;
  bool stopRequested_ = false;
  std::chrono::steady_clock::time_point tickTime_{};  // the link's thread's alone
};

}  // namespace halvex::platform
