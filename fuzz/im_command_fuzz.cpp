// libFuzzer entry: reads arbitrary bytes as a chat-status message (target 7) the way the chat
// bridge does: the command in "ActionValue" (an object or its JSON text), its description for the
// log, the mirrored status it changes, the unread count in its content, and the message that
// carries a command back to the main client.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "common/notification_center/notification_center.h"
#include "shell/im/hx_im_command.h"
#include "shell/im/hx_im_commands_handler.h"
#include "shell/im/hx_im_status_manager.h"
#include "shell/message/json_codec.h"
#include "shell/message/json_value.h"
#include "shell/message/utf8.h"
#include "shell/message/value_readers.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const JsonValue message = halvex::message::decodeMessage(text);
  const std::optional<HXIMCommand> command = HXIMCommandsHandler::commandFrom(message);

  // The description goes into the log: it must stay valid UTF-8 whatever the code's bytes are.
  const std::string description = HXIMDescription(command);
  if (!halvex::message::isValidUtf8(description)) __builtin_trap();
  if (!command) return 0;

  // One status per input, on a centre of its own, so inputs do not influence each other.
  halvex::NotificationCenter center;
  HXIMStatusManager status(&center);
  status.updateStatus(*command);
  status.addUnreadCount();
  status.updateStatus(*command);
  (void)HXIMUnreadCountFromContent(command->content);

  // What goes back out reads back as the same command.
  const JsonValue out = HXIMCommandsHandler::getMessageFor(*command);
  const auto back = HXIMCommandsHandler::commandFrom(
      halvex::message::decodeMessage(halvex::message::writePretty(out)));
  if (!back || back->commandKey != command->commandKey) __builtin_trap();

  // The commands this process makes from a value of the main client's (the unread count, the
  // chat's load address) take any value.
  if (const JsonValue* value = halvex::message::member(message, "ActionValue")) {
    (void)HXIMCommandsHandler::commandFrom(HXIMCommandUnread, *value).description();
    (void)HXIMCommandsHandler::commandFrom(HXIMCommandLoad, *value).description();
  }
  return 0;
}
