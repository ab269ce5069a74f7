#include "content_bar/content_bar_controller.h"

#include <unistd.h>

#include "content_bar/content_bar_view.h"
#include "content_bar/content_bar_window.h"
#include "content_bar/hx_sensitive_words_prompt_wc.h"
#include "kit/overlay/hx_space_unmute_view.h"
#include "platform/pointer/outside_click_monitor.h"
#include "platform/process/linux_process_service.h"
#include "platform/window/platform_window.h"
#include "shell/im/hx_im_manager.h"
#include "shell/link/main_app_link.h"
#include "shell/log/ui_log.h"
#include "shell/message/json_value.h"
#include "shell/message/value_readers.h"

ContentBarController::Services ContentBarController::systemServices() {
  Services services;
  services.activateApplication = [] {
    halvex::platform::LinuxProcessService processes;
    processes.activateApplication(processes.ownProcessId());
  };
  services.makeOutsideClickMonitor = [](std::function<void()> onClick) {
    return halvex::platform::startOutsideClickMonitor(std::move(onClick));
  };
  return services;
}

ContentBarController::ContentBarController(Services services)
    : services_(std::move(services)),
      sender_(services_.send),
      placement_({
          .warningIsUp = [this] { return swPromptWC_ && swPromptWC_->prompt(); },
          .onNotchScreen = [this] { return services_.onNotchScreen && services_.onNotchScreen(); },
          .hideMoreMenu = [this] { setMoreMenuHidden(true); },
          .forceHideRecordingMenu = [this] { _forceHideRecordingSelectionView(); },
          .resetFrameToNormal = [this] { _resetFrameToNormal(); },
          .updateTrackingArea = [this] { updateWindowRegions(); },
          .positionChanged = [this] { relayout(); },
      }),
      volumePoll_(halvex::platform::kDefaultMode, kVolumePollInterval, true,
                  [this] { sender_._floatBarGetVolumeValue(); }),
      networkTipsHide_(halvex::platform::kDefaultMode, std::chrono::milliseconds(5000), false,
                       [this] { _hideNetworkTips(); }) {
  if (!services_.sendLog)
    services_.sendLog = [](const std::string& text) { halvex::link::sendLogToMainApp(text); };
  pushToTalk_ = std::make_unique<HXPushToTalk>(HXPushToTalk::Hooks{
      .gate = [this] { return canopenMicBySpaceButton(); },
      .sendMicAction = [this] { sender_._floatBarMicAction(); },
      .prepareOverlay = {},
      .makeKeySource = services_.makeKeySource,
  });
  loadWindow();
}

ContentBarController::~ContentBarController() {
  *alive_ = false;
  observation_.stop();
  if (view_) view_->muteBtn->setDelegate(nullptr);
  dismissSpaceButton();
}

void ContentBarController::recieveMessage(const JsonValue& message) {
  applyContentBarMessage(message, state_, *this);
}

void ContentBarController::postContentState(bool shown) {
  halvex::NotificationCenter::defaultCenter().post(kContentStateNotification, this, shown);
}

void ContentBarController::showContentBar() {
  _updateShareStatus(2);
  shown_ = true;
  placement_.showBarDown();
  _resetFrameToNormal();
  relayout();
  // Shown, and raised, without taking the keyboard from the application being shared; a bar the
  // running sharing warning keeps up shows its strip at the top edge.
  if (!view_->visibleRegion().isEmpty()) platform_->orderFront();
  sender_._floatBarGetNetworkLevelValue();
  sender_._floatBarGetEncryptTypeValue();
  sender_._floatBarGetLocalRecordingEnabled();
  sender_._floatBarGetRecordingState();
  UILogImpl("UI", UILogLevelInfo, "ContentBar frame={}",
            halvex::message::rectToText(platform_->frame()));
  postContentState(true);
}

void ContentBarController::hideContentBar() {
  if (swPromptWC_) swPromptWC_->closePrompt();
  shown_ = false;
  platform_->orderOut();
  stopVolumePoll();
  services_.sendLog("ContentBar hide!");
  postContentState(false);
}

void ContentBarController::promptSharingWarning() {
  placement_.contentBarMovement(true);
  if (!swPromptWC_) swPromptWC_ = HXSensitiveWordsPromptWC::loadWindow();
  swPromptWC_->promptFrom(window_.get());
}

// --- Actions ---

void ContentBarController::stopSendContent() {
  shown_ = false;
  platform_->orderOut();
  const std::uint64_t usage = state_.usageModel;
  sender_._floatBarStopShare(usage);
  stopVolumePoll();
  postContentState(false);
}

void ContentBarController::_pauseAction() {
  const std::int32_t status = state_.currentShareStatus;
  if (status == 2) {
    _updateShareStatus(3);
    sender_._floatBarPauseShare(state_.usageModel);
  } else if (status == 3) {
    _updateShareStatus(2);
    sender_._floatBarResumeShare(state_.usageModel);
  }
}

void ContentBarController::shareScreen() { sender_._floatBarShareAction(); }
void ContentBarController::manageMeeting() { sender_._floatBarManageMeeting(); }
void ContentBarController::turnCamera() { sender_._floatBarCameraAction(); }

void ContentBarController::_annotationAction() {
  UILogImpl("UI", UILogLevelInfo, "--12--01 start annotation");
  sender_._floatBarAnnotationAction(state_.usageModel == HXUsageModelWhiteboard ? "shareWhiteboard"
                                                                                : "shareContent");
  std::weak_ptr<bool> alive = alive_;
  halvex::platform::RunLoop::postAfter(kActivationDelay, [this, alive] {
    if (auto a = alive.lock(); !a || !*a) return;
    if (services_.activateApplication) services_.activateApplication();
    UILogImpl("UI", UILogLevelInfo, "--12--02 start annotation");
  });
}

void ContentBarController::more() { setMoreMenuHidden(!view_->moreViews->isHidden()); }

void ContentBarController::settings() {
  setMoreMenuHidden(true);
  sender_._floatBarSettingAction();
}
void ContentBarController::keyboard() {
  setMoreMenuHidden(true);
  sender_._floatBarKeyboardAction();
}
void ContentBarController::inviteLink() {
  setMoreMenuHidden(true);
  sender_._floatBarInviteLinkAction();
}
void ContentBarController::hangup() {
  setMoreMenuHidden(true);
  sender_._floatBarHungUpAction();
}

void ContentBarController::muteBtnClick() {
  isrefreshComplete_ = false;
  _floatBarMicAction();
}

void ContentBarController::_floatBarMicAction() {
  pushToTalk_->dismissOverlayIfShowing();
  sender_._floatBarMicAction();
}

void ContentBarController::outsideClick() {
  // The more menu closes; `more` opens it again (its container stays, so the button works).
  if (!view_->moreViews->isHidden()) setMoreMenuHidden(true);
}

// --- Pointer ---

void ContentBarController::mouseDownOnBar() {
  setMoreMenuHidden(true);
  _showOrHideRecordingSelectionView(false);
}

void ContentBarController::mouseMoved(QWidget* owner) {
  placement_.mouseMoved(owner == view_->stopContentBtn || owner == view_->pauseBtn);
}

void ContentBarController::mouseEntered(QWidget* owner) {
  placement_.mouseEntered();
  if (owner && owner == view_->networkLevelIcon) _showNetworkTips();
  if (owner && owner == view_->lockIcon) {
    view_->lockTipsView->show();
    updateWindowRegions();
  }
}

void ContentBarController::mouseExited(QWidget* owner) {
  placement_.mouseExited();
  if (owner && owner == view_->networkLevelIcon) _hideNetworkTips();
  if (owner && owner == view_->lockIcon) {
    view_->lockTipsView->hide();
    updateWindowRegions();
  }
}

// --- Microphone level ---

void ContentBarController::stopVolumePoll() { volumePoll_.cancel(); }

void ContentBarController::startVolumePoll() {
  volumePoll_.cancel();
  volumePoll_.start();
}
