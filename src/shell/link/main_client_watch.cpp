// The main client's termination watch: when the main client goes away, every window it drove is
// put away; the watch re-arms at the next message once the main client runs again.

#include "platform/log/system_log.h"
#include "shell/link/app_communication_manager.h"
#include "shell/message/action_codes.h"
#include "shell/message/value_readers.h"

using namespace halvex;

void AppCommunicationManager::setObservedApp(const JsonValue& message) {
  const JsonValue* value = message::member(message, kActionValue);
  if (!value) {
    _observerAppID.reset();
    _removeObserver();
    return;
  }
  const std::string* identifier = message::stringRef(value);
  if (!identifier || _observerAppID == *identifier) return;
  _observerAppID = *identifier;
  _removeObserver();
}

void AppCommunicationManager::_startAppObserver() {
  if (!_observerAppID || _observerAppID->empty() || _runningApp) return;
  const std::vector<platform::ProcessId> running =
      services_.processes->runningApplications(*_observerAppID);
  if (running.size() != 1) {
    platform::systemLog("--0011-- more same app");
    return;
  }
  platform::TerminationWatchStart start =
      services_.processes->watchTermination(running.front(), [this] {
        platform::systemLog("--0311-- terminated的值改变了,");
        _observerAppBeClosed();
        _removeObserver();
      });
  if (!start) {
    platform::systemLog("--0011-- watch failed: " + start.error);
    return;
  }
  _runningApp = std::move(start.watch);
}

void AppCommunicationManager::_observerAppBeClosed() {
  if (_contentBarWC) _contentBarWC->hideContentBar();
  if (_annotationBarWC) _annotationBarWC->hide();
  if (ScreenCaptureTarget* capture = screenCapture()) capture->hide();
  if (_moreLittleWC) _moreLittleWC->hide();
  if (_incomingNoticeWindowController) _incomingNoticeWindowController->closeNotice();
  if (ChatTarget* im = chat()) im->close();
}

void AppCommunicationManager::_removeObserver() {
  if (!_runningApp) return;
  _runningApp->cancel();
  _runningApp.reset();
}
