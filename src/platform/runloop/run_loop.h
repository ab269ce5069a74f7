#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "platform/runloop/clock.h"

class QTimer;
class QEventLoop;
class QSocketNotifier;

namespace halvex::platform {

// Run-loop modes. Qt has none, so the main loop keeps a stack: "default" at the bottom, "modal"
// while a modal window runs its nested loop, "default" again while a blocking send waits.
enum class RunLoopMode : std::uint8_t { Default = 1u << 0, Modal = 1u << 1 };

class ModeSet {
 public:
  constexpr ModeSet() = default;
  constexpr ModeSet(RunLoopMode mode) : bits_(static_cast<std::uint8_t>(mode)) {}  // NOLINT
  constexpr ModeSet operator|(ModeSet other) const { return ModeSet(bits_ | other.bits_); }
  constexpr bool contains(RunLoopMode mode) const {
    return (bits_ & static_cast<std::uint8_t>(mode)) != 0;
  }

 private:
  constexpr explicit ModeSet(unsigned bits) : bits_(static_cast<std::uint8_t>(bits)) {}
  std::uint8_t bits_ = 0;
};

inline constexpr ModeSet kDefaultMode{RunLoopMode::Default};
inline constexpr ModeSet kModalMode{RunLoopMode::Modal};
// "Common" is every mode.
inline constexpr ModeSet kCommonModes = kDefaultMode | kModalMode;

class TimerSource;
class SocketSource;

// The main thread's run loop on top of Qt's event loop. Everything here is main-thread only,
// except post(), which any thread may call.
class RunLoop {
 public:
  static RunLoop& main();

  RunLoopMode currentMode() const { return modes_.back(); }
  bool isCurrent(ModeSet modes) const { return modes.contains(currentMode()); }

  // Tests install a VirtualClock; nullptr restores the system clock.
  void setClock(Clock* clock);
  Clock& clock() const { return *clock_; }

  // Main-queue work: runs in every mode, in the order posted. Callable from any thread.
  static void post(std::function<void()> task);
  static void postAfter(Clock::Duration delay, std::function<void()> task);

  // "Perform on the main run loop in the default mode": held while a modal loop runs.
  void deferInDefaultMode(std::function<void()> task, Clock::Duration delay = {});

  // Pushes a mode for the lifetime of the scope (used by the nested loops below).
  class ModeScope {
   public:
    explicit ModeScope(RunLoopMode mode);
    ~ModeScope();
    ModeScope(const ModeScope&) = delete;
    ModeScope& operator=(const ModeScope&) = delete;
  };

  // Fires timers that are due and runnable now; VirtualClock and mode changes call it.
  void processTimers();

 private:
  friend class TimerSource;
  friend class SocketSource;
  friend class VirtualClock;

  RunLoop();
  ~RunLoop();
  void startOneShot(ModeSet modes, Clock::Duration delay, std::function<void()> task);
  void add(TimerSource* timer);
  void remove(TimerSource* timer);
  void add(SocketSource* source);
  void remove(SocketSource* source);
  void modeChanged();
  void scheduleWake();
  Clock::TimePoint nextRunnableDeadline() const;
  // The earliest deadline among armed timers, whatever their modes (VirtualClock steps by it).
  bool earliestDeadline(Clock::TimePoint& when) const;

  std::vector<RunLoopMode> modes_{RunLoopMode::Default};
  std::vector<TimerSource*> timers_;
  std::vector<SocketSource*> sockets_;
  SystemClock systemClock_;
  Clock* clock_ = &systemClock_;
  QTimer* wake_ = nullptr;
  Clock::TimePoint wakeArmedFor_;  // when wake_, while active, fires (real clock)
  bool wakePosted_ = false;
  // One-shot timers of postAfter() and deferInDefaultMode(), owned until they fire.
  std::vector<std::unique_ptr<TimerSource>> oneShots_;
};

// A timer on the main run loop that fires only in its modes. Coming due outside them, it is held
// and fires once, at once, when one of its modes is current again (no catch-up per missed period).
class TimerSource {
 public:
  TimerSource(ModeSet modes, Clock::Duration interval, bool repeats, std::function<void()> fire);
  ~TimerSource();
  TimerSource(const TimerSource&) = delete;
  TimerSource& operator=(const TimerSource&) = delete;

  // Arms the timer; its first fire is `firstDelay` from now (the interval when not given).
  void start();
  void start(Clock::Duration firstDelay);
  void cancel();
  bool isActive() const { return active_; }
  Clock::Duration interval() const { return interval_; }

 private:
  friend class RunLoop;
  void fire();

  ModeSet modes_;
  Clock::Duration interval_;
  bool repeats_;
  std::function<void()> fire_;
  Clock::TimePoint deadline_{};
  bool active_ = false;
  bool firing_ = false;
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

// A readable file descriptor watched on the main run loop in the given modes. The callback never
// runs re-entrantly: while it runs (even inside a nested loop it starts) the source is paused.
class SocketSource {
 public:
  SocketSource(int fd, ModeSet modes, std::function<void()> onReadable);
  ~SocketSource();
  SocketSource(const SocketSource&) = delete;
  SocketSource& operator=(const SocketSource&) = delete;

  int fd() const { return fd_; }

 private:
  friend class RunLoop;
  void activated();
  void refresh();

  int fd_;
  ModeSet modes_;
  std::function<void()> onReadable_;
  std::unique_ptr<QSocketNotifier> notifier_;
  bool running_ = false;
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

// A modal run: a nested loop in the "modal" mode until stop() (from any callback inside it).
class ModalRun {
 public:
  ModalRun();
  ~ModalRun();
  int exec();
  void stop(int code = 0);
  bool isRunning() const;

 private:
  std::unique_ptr<QEventLoop> loop_;
};

// The wait of a blocking send: a nested loop in the default mode that delivers timers, sockets and
// main-queue work but holds user input until the wait ends (it is then delivered in order).
class NestedWait {
 public:
  enum class Result { Finished, TimedOut };
  NestedWait();
  ~NestedWait();
  Result run(Clock::Duration timeout);
  // Ends the wait; from anywhere on the main thread.
  void finish();
  // The same without waking the dispatcher: only from a socket source's or a timer's callback,
  // after which the dispatcher's turn returns by itself (the hot path of every reply). When the
  // callback runs inside a deeper wait, that wait wakes the dispatcher as it returns.
  void finishFromSourceCallback();

 private:
  // The wait whose dispatcher turn is innermost on the stack; main thread only.
  static NestedWait*& innermostWait();

  NestedWait* enclosing_ = nullptr;  // the wait this one runs inside, while it runs
  bool running_ = false;
  bool finished_ = false;
  bool timedOut_ = false;
};

}  // namespace halvex::platform
