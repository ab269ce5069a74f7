#include "share_select/share_select_services.h"

#include "shell/link/app_communication_manager.h"
#include "shell/message/json_value.h"

ShareSelectServices programShareSelectServices(
    std::function<ScreenCaptureTarget*()> screenCapture) {
  ShareSelectServices services;
  services.sources = halvex::platform::makeShareSourceProvider();
  services.screenCapture = std::move(screenCapture);
  services.sendMessageToMainApp = [](const JsonValue& message) {
    AppCommunicationManager::shareInstance().sendMessageToMainApp(message);
  };
  services.sendJsonWithId33 = [](const JsonValue& message) {
    auto& link = AppCommunicationManager::shareInstance();
    if (auto text = link._convertToJsonData(message)) link.sendMessageToDameonWith(*text, 33);
  };
  services.canRecordScreen = [] { return true; };
  services.prepareWhenIdle = true;
  return services;
}
