#pragma once

#include <QObject>
#include <chrono>
#include <functional>
#include <memory>

#include "platform/runloop/clock.h"

namespace halvex::platform {

// The length of an implicit change when the caller names none (a quarter second, as users of a
// desktop expect for a fade).
inline constexpr Clock::Duration kDefaultAnimationDuration = std::chrono::milliseconds(250);

// A short animation of one value of an owner, timed by the main run loop's clock, so tests move it
// with a VirtualClock. Each owner has at most one animation per key: a new one for the same key
// takes over from the value shown now. It runs in every run-loop mode (what is on screen keeps
// moving while a modal window runs) and ends with `apply(to)` exactly. It dies with its owner.
//
// Main thread only.
class ImplicitAnimation : public QObject {
  Q_OBJECT

 public:
  using Apply = std::function<void(qreal)>;

  static void start(QObject* owner, const char* key, qreal from, qreal to, Apply apply,
                    Clock::Duration duration = kDefaultAnimationDuration);
  // Stops the owner's animation of `key` where it is; nothing more is applied.
  static void cancel(QObject* owner, const char* key);
  static bool isRunning(const QObject* owner, const char* key);

  ~ImplicitAnimation() override;

 private:
  ImplicitAnimation(QObject* owner, const char* key);
  void tick();

  struct Timer;
  std::unique_ptr<Timer> timer_;
  qreal from_ = 0;
  qreal to_ = 0;
  Apply apply_;
  Clock::TimePoint start_{};
  Clock::Duration duration_{};
};

// Fades the view's alpha from what is shown now to `alpha` (the animator's alpha value).
void animateViewAlpha(class QWidget* view, qreal alpha,
                      Clock::Duration duration = kDefaultAnimationDuration);

}  // namespace halvex::platform
