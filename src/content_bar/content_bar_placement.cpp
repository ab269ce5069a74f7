#include "content_bar/content_bar_placement.h"

namespace {
void call(const std::function<void()>& f) {
  if (f) f();
}
}  // namespace

ContentBarPlacement::ContentBarPlacement(Hooks hooks)
    : hooks_(std::move(hooks)),
      countdown_(halvex::platform::kDefaultMode, kCountdown, false,
                 [this] { contentBarMovementWithTimer(); }) {}

void ContentBarPlacement::setTop(double top) {
  if (top == top_) return;
  top_ = top;
  call(hooks_.positionChanged);
}

void ContentBarPlacement::contentBarMovement(bool upOnly) {
  const bool warningUp = hooks_.warningIsUp && hooks_.warningIsUp();
  if (upOnly || warningUp) {
    if (top_ > 0) {
      setTop(kTopUp);
      call(hooks_.hideMoreMenu);
    }
  } else if (top_ <= 0) {
    setTop(hooks_.onNotchScreen && hooks_.onNotchScreen() ? kTopDownNotch : kTopDown);
    reStartcontentBarTimer();
  } else {
    setTop(kTopUp);
    call(hooks_.hideMoreMenu);
    call(hooks_.forceHideRecordingMenu);
  }
  call(hooks_.resetFrameToNormal);
  call(hooks_.updateTrackingArea);
}

void ContentBarPlacement::contentBarMovementWithTimer() {
  hideBarByManual_ = false;
  contentBarMovement(false);
}

void ContentBarPlacement::cancelCountdown() { countdown_.cancel(); }

void ContentBarPlacement::reStartcontentBarTimer() {
  if (forceToShowBar_) return;
  cancelCountdown();
  if (!hideBarByManual_) countdown_.start();
}

void ContentBarPlacement::windowDidMove(QPointF offset) {
  const bool nearOrigin =
      offset.y() > -22 && offset.y() < 10 && offset.x() > -50 && offset.x() < 50;
  if (nearOrigin) {
    forceToShowBar_ = false;
    reStartcontentBarTimer();
  } else {
    forceToShowBar_ = true;
    cancelCountdown();
  }
}

void ContentBarPlacement::mouseMoved(bool overStopOrPause) {
  if (!overStopOrPause) cancelCountdown();
}

void ContentBarPlacement::mouseEntered() {
  if (top_ < 0) {
    hideBarByManual_ = false;
    contentBarMovement(false);
    reStartcontentBarTimer();
  }
}

void ContentBarPlacement::mouseExited() { reStartcontentBarTimer(); }

void ContentBarPlacement::dismissClicked() {
  hideBarByManual_ = true;
  contentBarMovement(false);
}

void ContentBarPlacement::showBarDown() {
  if (top_ < 0) {
    hideBarByManual_ = false;
    contentBarMovement(false);
    reStartcontentBarTimer();
  }
}
