#pragma once

#include <cstdint>
#include <optional>

#include "shell/im/hx_im_command.h"
#include "shell/message/json_value.h"

// Turns chat commands into messages and back. Class methods only, no state.
class HXIMCommandsHandler {
 public:
  HXIMCommandsHandler() = delete;

  // The command in a message's "ActionValue" (an object, or its JSON text): members "commandKey"
  // (an integer code) and "content" (a text; a number is taken as its decimal text). Nullopt when
  // the value is neither. A code missing, out of the 32-bit range or not a number reads 0, which
  // no command has.
  static std::optional<HXIMCommand> commandFrom(const JsonValue& message);

  // A new command for `code`. For imco the content is `additions` read as a text (a string, or a
  // number's decimal text); for imlo it is the chat's load address built from `additions` (an
  // object or its JSON text; the empty text for anything else). Other codes carry no content.
  static HXIMCommand commandFrom(std::uint32_t code, const JsonValue& additions = nullptr);

  // The message that carries `command` to the main client: "ActionTarget" 7 and "ActionValue"
  // the command's compact JSON text; no "ActionType" and no "ActionKey".
  static JsonValue getMessageFor(const HXIMCommand& command);

 private:
  static JsonValue _makeMessage(const HXIMCommand& command);
  static std::string _loadAddress(const JsonValue& additions);
};
