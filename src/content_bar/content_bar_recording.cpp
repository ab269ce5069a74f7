// The record button, the recording pop-up and the (always hidden) record pause control.
#include "content_bar/content_bar_controller.h"
#include "content_bar/content_bar_looks.h"
#include "content_bar/content_bar_view.h"
#include "kit/categories/halvex_image.h"
#include "kit/menus/hx_recording_selection_view.h"
#include "kit/menus/recording_state.h"
#include "shell/util/hx_app_config_manager.h"
#include "shell/util/tc_public_util.h"

namespace {
constexpr double kMenuWidth = 120;
constexpr double kMenuHeight = 76;
}  // namespace

void ContentBarController::record() {
  if (state_.isLocalRecordingEnabled) {
    _showOrHideRecordingSelectionView(!recordingSelectionViewIsVisible_);
  } else {
    sender_._floatBarCloudRecordAction(false, 0);
  }
}

void ContentBarController::refreshRecordBtn() {
  HXToolbarButton* button = view_->recordBtn;
  const RecordLook look = recordLook(state_.isRecordingByMyself, state_.isLocalRecordingRunning);
  button->setNormalImage(Halvex::imageNamed(look.normalImage));
  button->setHoverImage(Halvex::imageNamed(look.hoverImage));
  if (!state_.isRecordingByMyself && !state_.isLocalRecordingRunning)
    button->setDisableImage(Halvex::imageNamed(QStringLiteral("StartRecord_disable")));
  button->setText(TCPublicUtil::localizedString(look.titleKey));
  if (!HXAppConfigManager::defaultManager().isPrivateApp())
    _swithRecordControlDisplay(state_.isRecordingByMyself || state_.isLocalRecordingRunning);
  button->setMyEnabled(!state_.recordBtnDisabled);
  button->updateButtonProerties();
  relayout();
}

void ContentBarController::_refreshRecordingState(std::uint64_t recordingState) {
  if (!state_.isLocalRecordingEnabled) return;
  _showOrHideRecordingSelectionView(recordingSelectionViewIsVisible_);  // exists from now on
  view_->recordingSelectionView->setupRecordingState(recordingState);
  state_.isLocalRecordingRunning = (recordingState & HXRecordingStateLocalRunning) != 0;
  refreshRecordBtn();
}

void ContentBarController::_showOrHideRecordingSelectionView(bool show) {
  ContentBarView& v = *view_;
  // Under the record button, 8 in from its left edge.
  const QPoint button = v.recordBtn->mapTo(&v, QPoint(0, 0));
  const QRect frame(button.x() + 8, button.y() + v.recordBtn->height() + 4, int(kMenuWidth),
                    int(kMenuHeight));
  if (!v.recordingSelectionView) {
    HXRecordingSelectionView* menu = HXRecordingSelectionView::loadFromNib();
    menu->setGeometry(frame);
    menu->hide();
    menu->addToView(v.hangingParts);
    menu->adjustFrame();
    v.recordingSelectionView = menu;
  }
  HXRecordingSelectionView* menu = v.recordingSelectionView;
  if (show) {
    menu->show();
    menu->raise();
    recordingSelectionViewIsVisible_ = true;
    menu->setGeometry(frame);
    menu->adjustFrame();
  } else {
    menu->hide();
    recordingSelectionViewIsVisible_ = false;
  }
  std::weak_ptr<bool> alive = alive_;
  menu->setOperationHandler([this, alive](std::uint64_t type, bool start) {
    if (auto a = alive.lock(); a && *a) recordingChosen(type, start);
  });
  updateWindowRegions();
}

void ContentBarController::recordingChosen(std::uint64_t type, bool start) {
  _showOrHideRecordingSelectionView(false);
  if (type == HXRecordingTypeLocal) {
    state_.isLocalRecordingRunning = start;
    const std::uint64_t menuState = view_->recordingSelectionView->currentRecordingState();
    sender_._floatBarLocalRecordAction(menuState);
  } else if (type == HXRecordingTypeCloud) {
    const std::uint64_t menuState = view_->recordingSelectionView->currentRecordingState();
    sender_._floatBarCloudRecordAction(state_.isLocalRecordingEnabled, menuState);
  }
  // After the send: read the state afresh, a message routed inside it may have changed it.
  refreshRecordBtn();
}

void ContentBarController::_forceHideRecordingSelectionView() {
  if (!view_->recordingSelectionView) return;
  view_->recordingSelectionView->hide();
  recordingSelectionViewIsVisible_ = false;
  updateWindowRegions();
}

void ContentBarController::_swithRecordControlDisplay(bool on) {
  ContentBarConstraints& c = view_->constraints;
  if (on) {
    c.recordControlBtnWidth = recordingControllerWidth_;
    c.shareBtnPaddingRight = c.recordControlBtnWidth + 220;
  } else {
    c.recordControlBtnWidth = 0;
    c.shareBtnPaddingRight = state_.isContentOnlyMode ? 80 : 220;
  }
  view_->recordControlBtn->hide();
  relayout();
}

void ContentBarController::_updateRecordControlState(bool paused) {
  state_.isPauseRecord = paused;
  _updateRecordControlRequestState(false);
  HXToolbarButton* control = view_->recordControlBtn;
  control->setText(TCPublicUtil::localizedString(paused ? "STR_MEETING_CONTROL_RECORD_RESUME"
                                                        : "STR_MEETING_CONTROL_RECORD_PAUSE"));
  control->setNormalImage(Halvex::imageNamed(paused ? "record_resume" : "record_pause"));
  control->setHoverImage(Halvex::imageNamed(paused ? "record_resume_hover" : "record_pause_hover"));
  control->updateButtonProerties();
  relayout();
}

void ContentBarController::_updateRecordControlRequestState(bool pending) {
  view_->recordControlBtn->setMyEnabled(!pending);
}
