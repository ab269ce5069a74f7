// The refreshes that turn the bar's state into the look of its controls.
#include "content_bar/content_bar_controller.h"
#include "content_bar/content_bar_looks.h"
#include "content_bar/content_bar_view.h"
#include "kit/categories/halvex_image.h"
#include "kit/mute/mic_level.h"
#include "kit/push_to_talk/hx_push_to_talk.h"
#include "shell/util/tc_public_util.h"

namespace {

const QColor kSharingBlue(44, 149, 217);
const QColor kPausedOrange(234, 162, 62);

QString text(const char* key) { return TCPublicUtil::localizedString(key); }
QPixmap image(const QString& name) { return Halvex::imageNamed(name); }
// Texts from the main client are shown as they are, never read as markup (the kit's labels draw
// plain text; this keeps it so for any QLabel too).
QString meetingNumberText(const std::optional<std::string>& number) {
  return number ? QString::fromStdString(*number) : QString();
}

}  // namespace

void ContentBarController::_updateShareStatus(std::int32_t status) {
  ContentBarView& v = *view_;
  ContentBarConstraints& c = v.constraints;
  if (state_.usageModel == HXUsageModelWhiteboard) {
    c.meetingNumberViewWidth = 150;
    c.statusBarContainerWidth = 260;
    c.pauseBtnWidth = 0;
    v.pauseBtn->hide();
    v.meetingNumberView->setIsRoundedCornerLeftBottom(true);
    relayout();
    return;
  }
  v.meetingNumberView->setIsRoundedCornerLeftBottom(false);
  c.pauseBtnWidth = 110;
  v.pauseBtn->show();
  switch (status) {
    case 1:
    case 2:
      state_.currentShareStatus = status;
      v.meetingNumberView->setTextStringLeftMargin(
          status == 1 ? 10 : 10 + meetingNumberExtraOffsetX(state_.meetingNumber));
      v.meetingNumberView->setBackgroundColor(kSharingBlue);
      v.meetingNumberView->setTextString(meetingNumberText(state_.meetingNumber));
      c.meetingNumberViewWidth = 150;
      c.statusBarContainerWidth = 370;
      if (status == 2) {
        v.pauseBtn->setSignImg(image("content_pause"));
        v.pauseBtn->setTextString(text("STR_MEETING_CONTROL_PAUSE_SHARE"));
        v.pauseBtn->update();
        c.networkLevelIconLeft = 10;
      }
      break;
    case 3:
    case 4: {
      state_.currentShareStatus = status;
      v.meetingNumberView->setTextStringLeftMargin(30);
      v.meetingNumberView->setBackgroundColor(kPausedOrange);
      v.meetingNumberView->setTextString(text("STR_MEETING_CONTROL_SHARE_PAUSING"));
      const bool chinese = !TCPublicUtil::isBaseOfCurrentLanguage();
      c.meetingNumberViewWidth = chinese ? 170 : 150;
      c.statusBarContainerWidth = chinese ? 390 : 370;
      v.pauseBtn->setSignImg(image("content_resume"));
      v.pauseBtn->setTextString(text("STR_MEETING_CONTROL_CONTINUE_SHARE"));
      v.pauseBtn->update();
      c.networkLevelIconLeft = 10;
      break;
    }
    default:
      break;
  }
  v.meetingNumberView->update();
  relayout();
}

void ContentBarController::applyAnnotationStoppedLayout() {
  ContentBarView& v = *view_;
  v.constraints.meetingNumberViewWidth = 150;
  v.constraints.statusBarContainerWidth = 260;
  v.constraints.pauseBtnWidth = 0;
  v.pauseBtn->hide();
  v.meetingNumberView->setIsRoundedCornerLeftBottom(true);
  relayout();
}

void ContentBarController::refreshMeetingNumberView() {
  ContentBarView& v = *view_;
  v.meetingNumberView->setTextStringLeftMargin(10 +
                                               meetingNumberExtraOffsetX(state_.meetingNumber));
  v.meetingNumberView->setTextString(meetingNumberText(state_.meetingNumber));
  v.meetingNumberView->update();
}

void ContentBarController::refreshContentOnly() {
  ContentBarView& v = *view_;
  ContentBarConstraints& c = v.constraints;
  if (!state_.isContentOnlyMode) {
    v.stopContentBtn->setTextString(text("STR_MEETING_CONTROL_END_SHARE_SCREEN"));
    c.moreBtnPaddingLeft = 15;
    c.shareBtnPaddingRight = c.recordControlBtnWidth + 220;
    c.manageBtnLeading = 0;
    c.shareBtnLeading = 0;
    c.annotationBtnLeading = 0;
    setAnnotationBtnEnabled(state_.usageModel == HXUsageModelWhiteboard ||
                            state_.contentAnnotationEnable);
    v.recordBtn->show();
    v.cameraBtn->show();
    v.muteBtn->show();
  } else {
    c.moreBtnPaddingLeft = c.shareBtnPaddingRight = c.annotationBtnLeading = c.manageBtnLeading =
        c.shareBtnLeading = 60;
    c.moreViewTrailing = 100;
    v.recordBtn->hide();
    v.cameraBtn->hide();
    v.muteBtn->hide();
    v.stopContentBtn->setTextString(text(state_.isHardTerminal
                                             ? "STR_MEETING_CONTROL_EXIT"
                                             : "STR_MEETING_CONTROL_END_SHARE_SCREEN"));
    v.meetingNumberView->setIsRoundedCornerLeftBottom(state_.usageModel == HXUsageModelWhiteboard);
  }
  v.stopContentBtn->update();
  relayout();
}

void ContentBarController::setAnnotationBtnEnabled(bool enabled) {
  view_->annotationBtn->setMyEnabled(enabled);
}

void ContentBarController::_updateAnnotationBtn(bool shown) {
  ContentBarConstraints& c = view_->constraints;
  c.annotationWidth = shown ? 60 : 0;
  if (state_.isContentOnlyMode) {
    c.annotationBtnLeading = shown ? 60 : 0;
    c.moreViewTrailing = shown ? 100 : 240;
  } else {
    c.annotationBtnLeading = 0;
  }
  relayout();
}

void ContentBarController::refreshMuteMicBtn() {
  HXCustomMuteBtn* mute = view_->muteBtn;
  const MicLook look = micLook(state_.muteIsDisabled, state_.bMicrophoneMuted, state_.isHandupNow);
  mute->setHasMuteState(look.hasMuteState);
  mute->setNormalImage(image(look.normalImage));
  mute->setHoverImage(image(look.hoverImage));
  mute->updateTextString(text(look.captionKey));
  if (look.isMuted) mute->setIsMuted(*look.isMuted);
  stopVolumePoll();
  if (!state_.bMicrophoneMuted && !state_.isContentOnlyMode) startVolumePoll();
  mute->setNeedVoiceBgView(look.levelMeterShown);
  mute->updateButtonProerties();
  relayout();  // the button's width follows its caption
  _initspacekeyMonitor();
}

void ContentBarController::_updateVolumeViewValue(double level) {
  // One rule for every meter: NaN and infinities read 0, clamped before the whole number.
  const std::int64_t n = halvex::kit::micLevelFromReport(level);
  view_->muteBtn->updateVolumeViewValue(n);
  pushToTalk_->updateLevel(n, 45);
}

void ContentBarController::refreshCameraBtn() {
  HXToolbarButton* camera = view_->cameraBtn;
  if (state_.bVideoCaputreRunning) {
    camera->setNormalImage(image("CloseCamera"));
    camera->setHoverImage(image("CloseCamera_hover"));
    camera->setText(text("STR_MEETING_CONTROL_COLSE_CAMERA"));
    camera->setIsMuted(false);
    camera->setMyEnabled(!state_.disableCamera);
  } else {
    camera->setNormalImage(image("OpenCamera"));
    camera->setHoverImage(image("OpenCamera_hover"));
    camera->setText(text("STR_MEETING_CONTROL_OPEN_CAMERA"));
    camera->setIsMuted(true);
    camera->setMyEnabled(true);
  }
  camera->updateButtonProerties();
  relayout();
}

void ContentBarController::refreshParticipantsNumber() {
  view_->participantsNumberLabel->setText(participantsText(state_.participantsNumber));
}

void ContentBarController::refreshInviteLinkBtn() {
  showInviteCallBtn(state_.meetingNumber && !state_.meetingNumber->empty());
}

void ContentBarController::showInviteCallBtn(bool shown) {
  view_->inviteLinkBtn->setHidden(!shown);
  view_->constraints.inviteLinkBtnHeight = shown ? 31 : 0;
  relayout();
}

void ContentBarController::refreshManageMeetingBtn() {
  HXToolbarButton* manage = view_->meetingManageBtn;
  manage->setMyEnabled(state_.meetingManageBtnEnabled);
  manage->setText(state_.meetingManageBtnTitle
                      ? QString::fromStdString(*state_.meetingManageBtnTitle)
                      : text("STR_MEETING_CONTROL_HOST_MEETING"));
  manage->updateButtonProerties();
  relayout();
}
