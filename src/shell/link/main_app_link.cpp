#include "shell/link/main_app_link.h"

#include "shell/link/app_communication_manager.h"
#include "shell/message/json_value.h"

namespace halvex::link {

void sendMessageToMainApp(const JsonValue& message) {
  AppCommunicationManager::shareInstance().sendMessageToMainApp(message);
}

void sendLogToMainApp(const std::string& text) { AppCommunicationManager::sendLogToMainApp(text); }

}  // namespace halvex::link
