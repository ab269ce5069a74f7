#pragma once

#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <thread>

#include "platform/keys/key_state_source.h"
#include "platform/runloop/clock.h"

namespace halvex::test {

// A keyboard the test presses. Sources made from it may live on other threads (the hold monitor's
// polling loops): every member is atomic.
class FakeKeyboard {
 public:
  void press(std::uint16_t keyCode) { down_ = keyCode; }
  void release() { down_ = -1; }

  // Key-state reads so far, over every source; a test waits for a few more after changing the
  // keyboard, so the loop has seen the change before the test moves time on.
  int reads() const { return reads_; }
  bool waitForReads(int more, std::chrono::milliseconds timeout = std::chrono::seconds(5)) const;

  int sourcesAlive() const { return alive_; }
  int sourcesMade() const { return made_; }
  // The thread on which the last source was made.
  std::thread::id lastSourceThread() const { return lastThread_; }

  // A factory for HXKeyboardMonitorEnvironment::makeKeySource; the keyboard must outlive it.
  std::function<std::unique_ptr<platform::KeyStateSource>()> factory();

 private:
  friend class FakeKeyStateSource;
  std::atomic<int> down_{-1};
  std::atomic<int> reads_{0};
  std::atomic<int> alive_{0};
  std::atomic<int> made_{0};
  std::atomic<std::thread::id> lastThread_{};
};

// The keyboard as one source sees it.
class FakeKeyStateSource final : public platform::KeyStateSource {
 public:
  explicit FakeKeyStateSource(FakeKeyboard& keyboard);
  ~FakeKeyStateSource() override;
  bool isKeyDown(std::uint16_t originalKeyCode) override;

 private:
  FakeKeyboard& keyboard_;  // outlives every source: the test owns it
};

// A monotonic clock the test moves; readable from any thread.
class ManualClock final : public platform::Clock {
 public:
  TimePoint now() const override { return TimePoint(Duration(ticks_.load())); }
  bool isReal() const override { return false; }
  void advance(Duration by) { ticks_ += by.count(); }

 private:
  std::atomic<Duration::rep> ticks_{Duration(std::chrono::hours(1)).count()};
};

}  // namespace halvex::test
