#include "shell/link/main_app_link.h"

// Until the link is wired in, outgoing messages have nowhere to go.
namespace halvex::link {

void sendMessageToMainApp(const JsonValue&) {}
void sendLogToMainApp(const std::string&) {}

}  // namespace halvex::link
