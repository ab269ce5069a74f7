#include "annotation/annotation_send.h"

#include "shell/link/main_app_link.h"

namespace halvex::annotation {

MessageSender linkSender() {
  return [](const JsonValue& message) { halvex::link::sendMessageToMainApp(message); };
}

}  // namespace halvex::annotation
