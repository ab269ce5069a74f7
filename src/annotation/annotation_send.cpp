#include "annotation/annotation_send.h"

#include "shell/link/main_app_link.h"
#include "shell/message/json_value.h"

namespace halvex::annotation {

MessageSender linkSender() {
  return [](const JsonValue& message) { halvex::link::sendMessageToMainApp(message); };
}

}  // namespace halvex::annotation
