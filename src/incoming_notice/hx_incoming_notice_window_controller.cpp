#include "incoming_notice/hx_incoming_notice_window_controller.h"

#include "incoming_notice/avatar_decoding.h"
#include "incoming_notice/hx_incoming_notice_view.h"
#include "incoming_notice/hx_incoming_notice_window.h"
#include "incoming_notice/notice_avatar_view.h"
#include "incoming_notice/notice_layout.h"
#include "kit/buttons/hx_hover_button.h"
#include "kit/spinner/hx_activity_indicator.h"
#include "platform/geometry/screens.h"
#include "platform/window/platform_window.h"
#include "shell/link/main_app_link.h"
#include "shell/message/action_codes.h"
#include "shell/message/json_value.h"
#include "shell/message/value_readers.h"

using halvex::message::CallHandle;
using halvex::platform::PlatformWindow;

namespace {

QString toQString(const std::optional<std::string>& text) {
  return text ? QString::fromStdString(*text) : QString();
}

}  // namespace

HXIncomingNoticeWindowController::HXIncomingNoticeWindowController(Sender sender)
    : sender_(std::move(sender)) {
  if (!sender_)
    sender_ = [](const JsonValue& message) { halvex::link::sendMessageToMainApp(message); };
}

HXIncomingNoticeWindowController::~HXIncomingNoticeWindowController() { delete window_; }

HXIncomingNoticeWindow* HXIncomingNoticeWindowController::window() {
  if (window_) return window_;
  window_ = new HXIncomingNoticeWindow();
  window_->setCloseRequested([this] { _closeWindow(); });
  HXIncomingNoticeView* view = window_->noticeView();
  QObject::connect(view->acceptButton(), &QAbstractButton::clicked, this, [this] { acceptCall(); });
  QObject::connect(view->endButton(), &QAbstractButton::clicked, this, [this] { endCall(); });
  // What a call stored before the window existed.
  if (_remoteName) view->setName(toQString(_remoteName));
  if (_avatarDataString) _setAvatarFromText();
  view->connectingIndicator()->startAnimating();
  return window_;
}

bool HXIncomingNoticeWindowController::isShown() const { return window_ && window_->isVisible(); }

void HXIncomingNoticeWindowController::recieveMessage(const JsonValue& message) {
  using halvex::message::member;
  using halvex::message::readInt64;
  if (readInt64(member(message, kActionTarget)) != HXActionTargetIncomingNotice) return;
  const std::int64_t type = readInt64(member(message, kActionType));
  if (type == HXActionTypeCallHandled) {
    _isHandled = true;
    _closeWindow();
    return;
  }
  if (type != HXActionTypeValue) return;
  const std::int64_t key = readInt64(member(message, kActionKey));
  const JsonValue* value = member(message, kActionValue);
  if (key == HXActionKeyIncomingCall) {
    if (auto call = halvex::message::readIncomingCall(value)) _configWithCall(*call);
  } else if (key == HXActionKeyCallAvatar) {
    // A value that is not text forgets the stored picture text; the picture on show stays.
    _avatarDataString = halvex::message::readCallAvatar(value);
    if (_avatarDataString && window_) _setAvatarFromText();
  }
}

void HXIncomingNoticeWindowController::_configWithCall(const halvex::message::IncomingCall& call) {
  const bool newCall = call.index != _callIndex;
  _remoteName = call.description;
  _direction = call.direction;
  _avatarDataString = call.avatar;
  if (window_) {
    _setAvatarFromText();
    // A new call without a name shows none rather than the previous caller's; an update without
    // a name keeps the one on show.
    if (_remoteName || newCall) window_->noticeView()->setName(toQString(_remoteName));
  }
  if (newCall) {
    _callIndex = call.index;
    _isHandled = false;
    _showNewCall();
  }
}

void HXIncomingNoticeWindowController::_setAvatarFromText() {
  // The main client sends the same picture in the call (237) and on its own (236): a text whose
  // picture is on show already is not decoded again (a large one takes a quarter of a second on
  // this, the main, thread).
  if (_avatarOnShow && *_avatarOnShow == _avatarDataString) return;
  // No text, or text that is not a PNG or JPEG picture, empties the view.
  const QImage image =
      _avatarDataString ? halvex::incoming_notice::avatarFromBase64(*_avatarDataString) : QImage();
  window()->noticeView()->avatarImageView()->setImage(image);
  _avatarOnShow = _avatarDataString;
}

void HXIncomingNoticeWindowController::_showNewCall() {
  HXIncomingNoticeWindow* notice = window();
  notice->noticeView()->connectingIndicator()->startAnimating();
  PlatformWindow* platform = PlatformWindow::of(notice);
  const auto screen = halvex::platform::ScreenList::instance().mainScreen();
  platform->setFrameOrigin(
      halvex::incoming_notice::noticeOrigin(screen.frame, QSizeF(notice->size())));
  platform->makeKeyAndOrderFront();
}

void HXIncomingNoticeWindowController::_closeWindow() {
  if (!window_) return;
  const bool wasShown = window_->isVisible();
  window_->noticeView()->connectingIndicator()->stopAnimating();
  // Only a notice the user could see, for a call not yet answered, tells the main client it went
  // unanswered, and only once: that call counts as handled from now on.
  std::optional<std::int64_t> unanswered;
  if (wasShown && !_isHandled) {
    _isHandled = true;
    unanswered = _callIndex;
  }
  PlatformWindow::of(window_)->orderOut();
  if (unanswered)
    sender_(halvex::message::callHandleMessage(CallHandle::ClosedWithoutAnswer, *unanswered));
}

void HXIncomingNoticeWindowController::closeNotice() { _closeWindow(); }

void HXIncomingNoticeWindowController::acceptCall() { _answer(CallHandle::Accepted); }

void HXIncomingNoticeWindowController::endCall() { _answer(CallHandle::Ended); }

void HXIncomingNoticeWindowController::_answer(CallHandle handle) {
  // The call answered is the one on show at the click; a call that arrives while the answer is
  // being sent is a new one, neither closed nor marked handled by this answer.
  const std::int64_t index = _callIndex;
  _isHandled = true;
  _closeWindow();
  sender_(halvex::message::callHandleMessage(handle, index));
}
