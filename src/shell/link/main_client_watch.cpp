// The main client's termination watch: when the main client goes away, every window it drove is
// put away; the watch re-arms at the next message once the main client runs again.

#include "platform/log/system_log.h"
#include "shell/link/app_communication_manager.h"
#include "shell/link/link_constants.h"
#include "shell/message/action_codes.h"
#include "shell/message/json_value.h"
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

std::optional<platform::ProcessId> AppCommunicationManager::_mainClientProcess() {
  // First the process that listens on the main client's port, as the kernel names it: a main
  // client made of several processes of one executable is still one process there.
  if (!_remoteMsgPort || !_remoteMsgPort->isValid()) {
    // The connection the next send would make; kept for it.
    std::shared_ptr<platform::RemotePort> port =
        services_.ports->connectRemote(link::kRemotePortName);
    if (port && port->isValid()) _remoteMsgPort = std::move(port);
  }
  if (_remoteMsgPort && _remoteMsgPort->isValid()) {
    const std::optional<int> peer = _remoteMsgPort->peerProcessId();
    if (peer && services_.processes->isApplication(*peer, *_observerAppID)) return *peer;
  }
  // Else by executable name, which must be unambiguous.
  const std::vector<platform::ProcessId> running =
      services_.processes->runningApplications(*_observerAppID);
  if (running.size() == 1) return running.front();
  if (running.size() > 1) platform::systemLog("--0011-- more same app");
  return std::nullopt;
}

void AppCommunicationManager::_startAppObserver() {
  if (!_observerAppID || _observerAppID->empty() || _runningApp) return;
  const std::optional<platform::ProcessId> mainClient = _mainClientProcess();
  if (!mainClient) return;
  platform::TerminationWatchStart start =
      services_.processes->watchTermination(*mainClient, [this] {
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
