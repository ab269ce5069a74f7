// Dispatch of a decoded message by target and type to the window controllers.

#include <fmt/format.h>

#include <limits>

#include "shell/link/app_communication_manager.h"
#include "shell/log/ui_log.h"
#include "shell/message/action_codes.h"
#include "shell/message/json_value.h"
#include "shell/message/value_readers.h"

using namespace halvex;

namespace {

const JsonValue* valueOf(const JsonValue& message) {
  return message::member(message, kActionValue);
}

// A frame from the main client, or none (logged) when the text does not make a usable rectangle.
std::optional<QRectF> frameFrom(const JsonValue& message, std::string_view what) {
  const std::optional<QRectF> frame = message::readFrameText(valueOf(message));
  if (frame) return frame;
  UILogImpl("UI", UILogLevelWarning, "{}: ignored unusable frame:{}", what, message);
  return std::nullopt;
}

void logMissing(std::string_view controller, std::int64_t type) {
  UILogImpl("UI", UILogLevelDebug, "no {} in this program, message type {} skipped", controller,
            type);
}

}  // namespace

ScreenCaptureTarget* AppCommunicationManager::screenCapture() const {
  return services_.targets.screenCaptureManager ? services_.targets.screenCaptureManager()
                                                : nullptr;
}

ChatTarget* AppCommunicationManager::chat() const {
  return services_.targets.chatManager ? services_.targets.chatManager() : nullptr;
}

void AppCommunicationManager::route(const JsonValue& message) {
  const std::int64_t target = message::readInt64(message::member(message, kActionTarget));
  const std::int64_t type = message::readInt64(message::member(message, kActionType));
  switch (target) {
    case HXActionTargetApp:
      routeApp(type, message);
      break;
    case HXActionTargetContentBar:
      routeContentBar(type, message);
      break;
    case HXActionTargetAnnotationBar:
      routeAnnotationBar(type, message);
      break;
    case HXActionTargetShareSelect:
      routeShareSelect(type, message);
      break;
    case HXActionTargetLittleWindow:
      routeLittleWindow(type, message);
      break;
    case HXActionTargetIncomingNotice:
      if (_incomingNoticeWindowController)
        _incomingNoticeWindowController->recieveMessage(message);
      else
        logMissing("incoming-call notice", type);
      break;
    case HXActionTargetIM:
      if (ChatTarget* im = chat())
        im->recvMsg(message);
      else
        logMissing("chat bridge", type);
      break;
    case HXActionTargetScreenCapture:
      routeScreenCapture(type, message);
      break;
    default:
      break;
  }
}

void AppCommunicationManager::routeApp(std::int64_t type, const JsonValue& message) {
  switch (type) {
    case HXActionTypeClosePort:
      // Only acknowledged: the port stays open for the life of the process.
      sendMessageToMainApp(
          {{kActionTarget, HXActionTargetApp}, {kActionType, HXActionTypeClosePort}});
      break;
    case HXActionTypeQuery: {
      if (message::readInt64(message::member(message, kActionKey)) != HXActionKeyCoverWindowNumber)
        break;
      ScreenCaptureTarget* capture = screenCapture();
      const std::int64_t number = capture ? capture->getCoverWindowNumber() : 0;
      sendMessageToMainApp({{kActionTarget, HXActionTargetApp},
                            {kActionType, HXActionTypeValue},
                            {kActionKey, HXActionKeyCoverWindowNumber},
                            {kActionValue, number}});
      break;
    }
    case HXActionTypeObserveApp:
      setObservedApp(message);
      break;
    case HXActionTypeProcessId:
      sendMessageToMainApp({{kActionTarget, HXActionTargetApp},
                            {kActionType, HXActionTypeProcessId},
                            {kActionValue, std::int64_t(services_.processes->ownProcessId())}});
      break;
    case HXActionTypeContentBarFrame:
      if (!_contentBarWC) break;
      if (const auto frame = frameFrom(message, "content bar frame"))
        _contentBarWC->setWindowFrame(*frame);
      break;
    case HXActionTypeConfig:
      if (services_.targets.setConfigDict) {
        const JsonValue* value = valueOf(message);
        services_.targets.setConfigDict(value ? *value : JsonValue());
      }
      break;
    case HXActionTypeLogPath:
      // Without a value file logging ends; a value that is not a text names no file: no effect.
      if (const JsonValue* value = valueOf(message);
          services_.targets.setLogFilePath && (!value || value->is_string())) {
        services_.targets.setLogFilePath(message::readString(value));
      }
      break;
    default:
      break;
  }
}

void AppCommunicationManager::routeContentBar(std::int64_t type, const JsonValue& message) {
  if (type == HXActionTypeShow) {
    if (!_contentBarWC) {
      if (!services_.targets.makeContentBar) return logMissing("content bar", type);
      _contentBarWC = services_.targets.makeContentBar();
    }
    _contentBarWC->showContentBar();
    if (_annotationBarWC) _annotationBarWC->hide();
    // The cover lets the mouse through while the bar is up.
    if (ScreenCaptureTarget* capture = screenCapture())
      capture->recieveMessage(JsonValue{{"useMouse", true}});
    return;
  }
  // Before the first show there is no bar: the message is dropped.
  if (!_contentBarWC) return;
  if (type == HXActionTypeHide)
    _contentBarWC->hideContentBar();
  else
    _contentBarWC->recieveMessage(message);
}

void AppCommunicationManager::routeAnnotationBar(std::int64_t type, const JsonValue& message) {
  if (type == HXActionTypeRect) {
    if (ScreenCaptureTarget* capture = screenCapture())
      capture->recieveMessage(message);
    else
      logMissing("cover window manager", type);
    return;
  }
  if (!_annotationBarWC) return logMissing("annotation toolbar", type);
  if (type == HXActionTypeShow)
    _annotationBarWC->show();
  else if (type == HXActionTypeHide)
    _annotationBarWC->hide();
  else
    _annotationBarWC->recieveMessage(message);
}

void AppCommunicationManager::routeShareSelect(std::int64_t type, const JsonValue& message) {
  if (type == HXActionTypeActivateApp) {
    const std::int64_t pid = message::readInt64(valueOf(message));
    const bool activated = pid > 0 && pid <= std::numeric_limits<platform::ProcessId>::max() &&
                           services_.processes->activateApplication(platform::ProcessId(pid));
    sendLog(fmt::format("active result {}", activated ? 1 : 0));
    return;
  }
  if (!_shareSelectWC) return logMissing("share-source picker", type);
  if (type == HXActionTypeShow)
    _shareSelectWC->showShareSelect();
  else if (type == HXActionTypeHide)
    _shareSelectWC->hideShareSelect();
  else
    _shareSelectWC->recieveMessage(message);
}

void AppCommunicationManager::routeLittleWindow(std::int64_t type, const JsonValue& message) {
  if (!_moreLittleWC) return logMissing("floating video window", type);
  if (type == HXActionTypeShow) {
    _moreLittleWC->show();
  } else if (type == HXActionTypeHide) {
    UILogImpl("UI", UILogLevelInfo, "_moreLittleWC:{}", _moreLittleWC->description());
    _moreLittleWC->hide();
  } else {
    _moreLittleWC->recieveMessage(message);
  }
}

void AppCommunicationManager::routeScreenCapture(std::int64_t type, const JsonValue& message) {
  ScreenCaptureTarget* capture = screenCapture();
  if (!capture) return logMissing("cover window manager", type);
  switch (type) {
    case HXActionTypeShow: {
      const JsonValue* id = valueOf(message);
      std::optional<std::string> userId = message::readString(id);
      // A user id sent as a number is the same user as its decimal text.
      if (!userId && id && (id->is_number_integer() || id->is_number_unsigned()))
        userId = id->dump();
      capture->show(userId);
      break;
    }
    case HXActionTypeHide:
      capture->hide();
      break;
    case HXActionTypeRect:
      if (const auto frame = frameFrom(message, "cover bounds"))
        capture->updateWindowsBounds(*frame);
      break;
    default:
      capture->recieveMessage(message);
      break;
  }
}
