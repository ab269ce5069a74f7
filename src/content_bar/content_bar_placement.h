#pragma once

#include <QPointF>
#include <functional>

#include "platform/runloop/run_loop.h"

// Where the bar hangs (down, or pushed up above the display's top edge) and its 4 s auto-hide
// countdown, with everything that pauses, cancels or restarts it. Plain logic on the main run
// loop: the countdown is a default-mode timer, so it is held while the sharing warning runs
// modally and fires once when it ends. Main thread only.
class ContentBarPlacement {
 public:
  static constexpr double kTopDown = 10.0;
  static constexpr double kTopDownNotch = 44.0;
  static constexpr double kTopUp = -84.0;
  static constexpr auto kCountdown = std::chrono::milliseconds(4000);

  struct Hooks {
    std::function<bool()> warningIsUp;    // the sharing warning is up: movements only go up
    std::function<bool()> onNotchScreen;  // the down distance is 44 instead of 10
    std::function<void()> hideMoreMenu;
    std::function<void()> forceHideRecordingMenu;
    std::function<void()> resetFrameToNormal;
    std::function<void()> updateTrackingArea;
    std::function<void()> positionChanged;  // the top distance changed: lay the bar out again
  };

  explicit ContentBarPlacement(Hooks hooks);

  double topDistance() const { return top_; }
  // Any top distance of 0 or less counts as up for the toggle.
  bool isContentBarFixedTop() const { return top_ < 0; }
  bool isCountdownPending() const { return countdown_.isActive(); }
  bool forceToShowBar() const { return forceToShowBar_; }
  bool hideBarByManual() const { return hideBarByManual_; }
  void setTopDistanceForTest(double top) { top_ = top; }

  void contentBarMovement(bool upOnly);
  void contentBarMovementWithTimer();
  void reStartcontentBarTimer();

  // The window's origin moved to `offset` from the origin of the screen it covers (y-up).
  void windowDidMove(QPointF offset);
  // Pointer moves over a tracked view; moves over the stop and pause buttons keep the countdown.
  void mouseMoved(bool overStopOrPause);
  // Pointer entry into a tracked view (the first step of the bar's handler).
  void mouseEntered();
  void mouseExited();
  // The dismiss control: pushed up by hand, no countdown until cleared.
  void dismissClicked();
  // showContentBar's third step: an up bar comes down with a fresh countdown.
  void showBarDown();

 private:
  void cancelCountdown();
  void setTop(double top);

  Hooks hooks_;
  double top_ = kTopDown;
  bool forceToShowBar_ = false;
  bool hideBarByManual_ = false;
  halvex::platform::TimerSource countdown_;
};
