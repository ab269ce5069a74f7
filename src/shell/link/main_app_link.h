#pragma once

#include <string>

#include "shell/message/json_value_fwd.h"

// The send path to the main client for code outside the link itself (the chat bridge, window
// controllers). Each call serialises the dictionary in the pretty form and sends it with message
// id 33 through AppCommunicationManager, waiting for the reply on the main thread. Main thread
// only.
namespace halvex::link {

void sendMessageToMainApp(const JsonValue& message);
void sendLogToMainApp(const std::string& text);

}  // namespace halvex::link
