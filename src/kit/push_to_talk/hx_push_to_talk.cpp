#include "kit/push_to_talk/hx_push_to_talk.h"

#include "kit/overlay/hx_space_unmute_view.h"
#include "shell/keys/hx_keyboard_monitor.h"

namespace {

// The space bar through the process's hold-a-key monitor.
class KeyboardMonitorSource final : public HXPushToTalk::KeyHoldSource {
 public:
  explicit KeyboardMonitorSource(std::function<void(bool)> report) {
    monitor_.setLongPressFireTime(HXPushToTalk::kHoldSeconds);
    monitor_.monitorKey(HXPushToTalk::kSpaceKeyCode, std::move(report));
  }
  void stopMonitor() override { monitor_.stopMonitor(); }

 private:
  HXKeyboardMonitor monitor_;
};

}  // namespace

HXPushToTalk::HXPushToTalk(Hooks hooks) : hooks_(std::move(hooks)) {
  if (!hooks_.makeKeySource) {
    hooks_.makeKeySource = [](std::function<void(bool)> report) {
      return std::make_unique<KeyboardMonitorSource>(std::move(report));
    };
  }
}

HXPushToTalk::~HXPushToTalk() {
  *alive_ = false;
  dismissSpaceButton();
}

void HXPushToTalk::setUp(bool allowed) {
  if (!allowed) {
    dismissSpaceButton();
    return;
  }
  if (!overlay_) {
    overlay_ = std::make_unique<HXSpaceUnmuteView>();
    if (hooks_.prepareOverlay) hooks_.prepareOverlay(*overlay_);
  }
  if (!source_) {
    // The report may come after this helper is gone (a queued delivery): it checks first.
    std::weak_ptr<bool> alive = alive_;
    source_ = hooks_.makeKeySource([this, alive](bool pressed) {
      if (auto a = alive.lock(); a && *a) keyReport(pressed);
    });
  }
}

void HXPushToTalk::dismissSpaceButton() {
  holding_ = false;
  if (source_) {
    // Moved out first: stopping may run reports, which must not find a half-stopped source.
    auto source = std::move(source_);
    source->stopMonitor();
  }
  if (overlay_) {
    overlay_->dismissall();
    overlay_.reset();
  }
}

void HXPushToTalk::keyReport(bool pressed) {
  if (pressed) {
    if (holding_ || !hooks_.gate || !hooks_.gate()) return;
    // Marked and shown before the blocking send, so a release inside it finds the hold.
    holding_ = true;
    const bool wasShowing = overlay_ && overlay_->isShowing();
    if (overlay_) overlay_->show();
    if (!wasShowing && hooks_.sendMicAction) hooks_.sendMicAction();
    return;
  }
  if (!holding_) return;  // the press was refused or shorter than the hold time
  holding_ = false;
  std::weak_ptr<bool> alive = alive_;
  dismissOverlayIfShowing();
  if (hooks_.sendMicAction) hooks_.sendMicAction();
  if (auto a = alive.lock(); !a || !*a) return;
  if (overlay_) overlay_->dismiss();
}

void HXPushToTalk::dismissOverlayIfShowing() {
  holding_ = false;
  if (overlay_ && overlay_->isShowing()) overlay_->dismiss();
}

void HXPushToTalk::updateLevel(std::int64_t level, std::int64_t max) {
  if (overlay_) overlay_->updateVolumeViewValue(level, max);
}
