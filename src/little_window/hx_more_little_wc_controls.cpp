// The floating window's meeting side: messages from the main client, the camera and microphone
// buttons, push-to-talk, the on-hold display and the messages sent back.
#include <QPainter>
#include <QPushButton>

#include "kit/buttons/hx_clickable_image_view.h"
#include "kit/categories/halvex_image.h"
#include "little_window/hx_more_little_wc.h"
#include "little_window/hx_video_view.h"
#include "little_window/little_window_alert.h"
#include "little_window/little_window_view.h"
#include "shell/message/action_codes.h"
#include "shell/message/forms/little_window_forms.h"
#include "shell/message/forms/mic_status.h"
#include "shell/message/json_value.h"
#include "shell/message/value_readers.h"
#include "shell/util/tc_public_util.h"

namespace msg = halvex::message;

namespace {
QPixmap withAlpha(const QPixmap& image, qreal alpha) {
  if (alpha >= 1.0 || image.isNull()) return image;
  QPixmap faded(image.size());
  faded.setDevicePixelRatio(image.devicePixelRatio());
  faded.fill(Qt::transparent);
  QPainter painter(&faded);
  painter.setOpacity(alpha);
  painter.drawPixmap(0, 0, image);
  return faded;
}
}  // namespace

void HXMoreLittleWC::recieveMessage(const JsonValue& message) {
  const JsonValue* target = msg::member(message, "ActionTarget");
  if (!msg::isScalar(target) || msg::readInt64(target) != HXActionTargetLittleWindow) return;
  const std::int64_t type = msg::readInt64(msg::member(message, "ActionType"));
  if (type == HXActionTypeMultiLayout) {
    _multiAction();
    return;
  }
  if (type != HXActionTypeValue) return;
  const JsonValue* value = msg::member(message, "ActionValue");
  switch (msg::readInt64(msg::member(message, "ActionKey"))) {
    case HXActionKeyCameraRunning:
      if (const auto running = msg::readFlag(value)) {
        _bVideoCaputreRunning = *running;
        _refreshCameraBtn();
      }
      break;
    case HXActionKeyCameraDisabled:
      if (const auto disabled = msg::readFlag(value)) {
        _disableCamera = *disabled;
        _refreshCameraBtn();
      }
      break;
    case HXActionKeyMicStatus:
      if (const auto status = msg::readMicStatus(value)) {
        _bMicrophoneMuted = status->microphoneMuted;
        _isAllowSpacebuttonUnmute = status->spaceUnmuteAllowed;
        updateMicStatus(status->muteDisabled, status->handUp);
      }
      break;
    case HXActionKeyLocalView:
      if (const auto local = msg::readFlag(value)) _bLocalView = *local;
      break;
    case HXActionKeyVideoInfo:
      // Kept only: the tiles take names and states from the shared area.
      if (auto info = msg::readVideoInfo(value)) {
        _videoName = std::move(info->name);
        _muteReason = info->muteReason;
        _layoutState = info->layoutState;
      }
      break;
    case HXActionKeyOnHold:
      if (const auto hold = msg::readFlag(value)) {
        _onhold = *hold;
        applyOnHold();
      }
      break;
    default:
      break;
  }
}

void HXMoreLittleWC::_refreshCameraBtn() {
  cameraStateKnown_ = true;
  if (!view_) return;  // applied when the window is built
  HXClickableImageView* camera = view_->cameraCIV();
  const bool capturing = _bVideoCaputreRunning;
  // A camera the host has disabled is drawn at half alpha while it captures.
  const qreal alpha = capturing && _disableCamera ? 0.5 : 1.0;
  camera->setNormalImage(
      withAlpha(Halvex::imageNamed(capturing ? "CloseCamera" : "OpenCamera"), alpha));
  camera->setHoverImage(
      withAlpha(Halvex::imageNamed(capturing ? "CloseCamera_hover" : "OpenCamera_hover"), alpha));
  camera->updateImage();
  camera->update();
}

void HXMoreLittleWC::updateMicStatus(bool muteIsDisabled, bool handUp) {
  _muteIsDisabled = muteIsDisabled;
  _isHandupNow = handUp;
  refreshMuteMicBtn2();
}

void HXMoreLittleWC::refreshMuteMicBtn2() {
  micStateKnown_ = true;
  if (view_) {
    HXClickableImageView* mic = view_->micCIV();
    mic->setNormalImage(Halvex::imageNamed(_bMicrophoneMuted ? "UnmuteMic" : "lw_mute"));
    mic->setHoverImage(Halvex::imageNamed(_bMicrophoneMuted ? "UnmuteMic_hover" : "MuteMic_hover"));
    mic->updateImage();
  }
  _initspacekeyMonitor();
}

void HXMoreLittleWC::_initspacekeyMonitor() {
  // Every microphone state answers the last press.
  isrefreshComplete = true;
  pushToTalk_->setUp(_isAllowSpacebuttonUnmute);
}

bool HXMoreLittleWC::canOpenMicBySpaceButton(bool muteIsDisabled, bool refreshComplete,
                                             bool microphoneMuted) {
  return !muteIsDisabled && refreshComplete && microphoneMuted;
}

bool HXMoreLittleWC::canopenMicBySpaceButton() const {
  return canOpenMicBySpaceButton(_muteIsDisabled, isrefreshComplete, _bMicrophoneMuted);
}

void HXMoreLittleWC::applyOnHold() {
  if (!view_) return;  // applied when the window is built
  view_->videoView(0)->setOnHold(_onhold);
  view_->nameLabelCenter()->setText(TCPublicUtil::localizedString("STR_ONHOLD_DESC_1"));
  view_->stateLabelCenter()->setText(TCPublicUtil::localizedString("STR_ONHOLD_DESC_2"));
  view_->nameLabelCenter()->setVisible(_onhold);
  view_->stateLabelCenter()->setVisible(_onhold);
  view_->cameraCIV()->setEnabled(true);
  view_->micCIV()->setEnabled(true);
}

void HXMoreLittleWC::_cameraAction() {
  if (_bVideoCaputreRunning && _disableCamera) return;
  _moreLittleWindowCameraAction();
}

void HXMoreLittleWC::_micAction() {
  if (!_muteIsDisabled) {
    _moreLittleWindowMicAction();
    return;
  }
  showMicAlert();
}

void HXMoreLittleWC::showMicAlert() {
  if (!view_) return;
  // The window's own alert, over its middle: no dialog of its own to take the focus from the
  // application being shared.
  view_->alertView()->showMessage(
      TCPublicUtil::localizedString(_bMicrophoneMuted || _isHandupNow
                                        ? "STR_MEETING_LITTLE_WINDOW_HINT"
                                        : "STR_MEETING_LITTLE_WINDOW_HINT2"),
      TCPublicUtil::localizedString("STR_OK"));
}

void HXMoreLittleWC::sendAction(std::int64_t type) {
  JsonValue message = JsonValue::object();
  message["ActionTarget"] = HXActionTargetLittleWindow;
  message["ActionType"] = type;
  if (services_.send) services_.send(message);
}

void HXMoreLittleWC::_moreLittleWindowCameraAction() { sendAction(HXActionTypeCamera); }

void HXMoreLittleWC::_moreLittleWindowMicAction() {
  pushToTalk_->dismissOverlayIfShowing();
  // Space presses wait for the main client's answer to this press.
  isrefreshComplete = false;
  sendAction(HXActionTypeMic);
}

void HXMoreLittleWC::_MoreLittleWindowExit() {
  hide();
  sendAction(HXActionTypeLittleWindowExit);
}
