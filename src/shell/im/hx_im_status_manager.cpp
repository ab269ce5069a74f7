#include "shell/im/hx_im_status_manager.h"

#include "common/notification_center/notification_center.h"
#include "shell/message/json_value.h"
#include "shell/message/value_readers.h"

HXIMStatusManager::HXIMStatusManager(halvex::NotificationCenter* center)
    : center_(center ? center : &halvex::NotificationCenter::defaultCenter()) {}

void HXIMStatusManager::updateStatus(const HXIMCommand& command) {
  switch (command.commandKey) {
    case HXIMCommandLoad:
      // Set directly: a fresh chat has nothing unread, and nobody is told about the count.
      _unreadCount = 0;
      _bRunning = true;
      _setDisplayState(HXIMDisplayStateHidden);
      break;
    case HXIMCommandShow:
      _clearUnread();
      _setDisplayState(HXIMDisplayStateShown);
      break;
    case HXIMCommandHide:
      _setDisplayState(HXIMDisplayStateHidden);
      break;
    case HXIMCommandMinimize:
      _setDisplayState(HXIMDisplayStateMinimized);
      break;
    case HXIMCommandClose:
      _unreadCount = 0;
      _bRunning = false;
      _setDisplayState(HXIMDisplayStateClosed);
      break;
    case HXIMCommandUnread:
      _unreadCount = HXIMUnreadCountFromContent(command.content);
      _notiUnreadCount();
      break;
    case HXIMCommandRead:
      _clearUnread();
      break;
    default:
      break;
  }
}

void HXIMStatusManager::addUnreadCount() {
  if (!_bRunning || _displayState == HXIMDisplayStateShown) return;
  ++_unreadCount;
  _notiUnreadCount();
}

void HXIMStatusManager::_setDisplayState(std::uint64_t state) {
  if (_displayState == state) return;
  _displayState = state;
  post(HXIMStatusDidChangeNotification);
}

void HXIMStatusManager::_clearUnread() {
  if (!_bRunning) return;
  _unreadCount = 0;
  _notiUnreadCount();
}

void HXIMStatusManager::_notiUnreadCount() { post(HXIMUnreadDidChangeNotification); }

void HXIMStatusManager::post(const char* name) { center_->post(name); }

std::uint64_t HXIMUnreadCountFromContent(const std::optional<std::string>& content) {
  if (!content) return 0;
  const JsonValue text = *content;
  // The lenient integer reading of every incoming value; a negative count saturates to 0 rather
  // than wrapping to a number near 2^64.
  return halvex::message::readUnsigned(&text);
}
