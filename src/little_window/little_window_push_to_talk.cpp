#include "little_window/little_window_push_to_talk.h"

#include "kit/overlay/hx_space_unmute_view.h"
#include "shell/keys/hx_keyboard_monitor.h"

namespace {
constexpr std::uint16_t kSpaceKeyCode = 49;
constexpr double kHoldSeconds = 0.25;
}  // namespace

bool LittleWindowPushToTalk::canOpenMic(const Gates& gates) {
  return !gates.muteDisabled && gates.refreshComplete && gates.microphoneMuted;
}

LittleWindowPushToTalk::LittleWindowPushToTalk(Hooks hooks) : hooks_(std::move(hooks)) {}

LittleWindowPushToTalk::~LittleWindowPushToTalk() { setAllowed(false); }

void LittleWindowPushToTalk::setAllowed(bool allowed) {
  if (!allowed) {
    if (monitor_) monitor_->stopMonitor();
    monitor_.reset();
    if (overlay_) overlay_->dismissall();
    overlay_.reset();
    return;
  }
  if (!overlay_) {
    overlay_ = std::make_unique<HXSpaceUnmuteView>();
    overlay_->updateVolumeViewValue(1, 1);
  }
  if (!monitor_) {
    monitor_ = hooks_.makeMonitor ? hooks_.makeMonitor() : std::make_unique<HXKeyboardMonitor>();
    monitor_->setLongPressFireTime(kHoldSeconds);
    monitor_->monitorKey(kSpaceKeyCode, [this](bool held) { keyHeld(held); });
  }
}

bool LittleWindowPushToTalk::overlayShowing() const { return overlay_ && overlay_->isShowing(); }

void LittleWindowPushToTalk::dismissOverlay() {
  if (overlay_ && overlay_->isShowing()) {
    overlay_->dismiss();
    overlay_->setIsShowing(false);
  }
}

void LittleWindowPushToTalk::keyHeld(bool held) {
  if (held) {
    if (!canOpenMic(hooks_.gates())) return;
    if (!overlayShowing()) hooks_.sendMicAction();
    // The send ran a nested loop: the overlay may have been dropped meanwhile.
    if (overlay_) {
      overlay_->show();
      overlay_->setIsShowing(true);
    }
    return;
  }
  if (overlayShowing()) hooks_.sendMicAction();
  dismissOverlay();
}
