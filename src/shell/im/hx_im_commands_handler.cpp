#include "shell/im/hx_im_commands_handler.h"

#include <limits>
#include <string>

#include "shell/message/action_codes.h"
#include "shell/message/json_codec.h"
#include "shell/message/json_value.h"
#include "shell/message/value_readers.h"
#include "shell/util/tc_public_util.h"

namespace {

using halvex::message::member;

// A value as the load address shows it: a text as it is, a number in decimal, a truth value as 1
// or 0, nothing as "(null)" (the main client has always received these forms).
std::string addressPiece(const JsonValue* value) {
  if (!value || value->is_null()) return "(null)";
  if (value->is_string()) return value->get<std::string>();
  if (value->is_boolean()) return value->get<bool>() ? "1" : "0";
  return halvex::message::writeCompact(*value);
}

// An object, or the object in a JSON text; a discarded value otherwise.
JsonValue objectFrom(const JsonValue& value) {
  if (value.is_object()) return value;
  if (value.is_string()) {
    JsonValue decoded = halvex::message::decodeJson(value.get_ref<const std::string&>());
    if (decoded.is_object()) return decoded;
  }
  return JsonValue(JsonValue::value_t::discarded);
}

std::optional<std::string> contentText(const JsonValue* value) {
  if (!value) return std::nullopt;
  if (value->is_string()) return value->get<std::string>();
  if (value->is_number_integer() || value->is_number_unsigned())
    return halvex::message::writeCompact(*value);
  return std::nullopt;
}

std::uint32_t commandKeyFrom(const JsonValue* value) {
  if (!halvex::message::isScalar(value) || value->is_boolean()) return 0;
  const std::int64_t key = halvex::message::readInt64(value);
  // Out of range is no command at all, not a code cut down to 32 bits that may mean another.
  if (key < 0 || key > std::numeric_limits<std::uint32_t>::max()) return 0;
  return static_cast<std::uint32_t>(key);
}

}  // namespace

std::optional<HXIMCommand> HXIMCommandsHandler::commandFrom(const JsonValue& message) {
  const JsonValue* value = member(message, "ActionValue");
  if (!value) return std::nullopt;
  const JsonValue object = objectFrom(*value);
  if (!object.is_object()) return std::nullopt;
  HXIMCommand command;
  command.commandKey = commandKeyFrom(member(object, "commandKey"));
  command.content = contentText(member(object, "content"));
  return command;
}

HXIMCommand HXIMCommandsHandler::commandFrom(std::uint32_t code, const JsonValue& additions) {
  HXIMCommand command;
  command.commandKey = code;
  if (code == HXIMCommandUnread)
    command.content = contentText(&additions);
  else if (code == HXIMCommandLoad)
    command.content = _loadAddress(additions);
  return command;
}

JsonValue HXIMCommandsHandler::getMessageFor(const HXIMCommand& command) {
  return _makeMessage(command);
}

JsonValue HXIMCommandsHandler::_makeMessage(const HXIMCommand& command) {
  JsonValue value = JsonValue::object();
  value["commandKey"] = command.commandKey;
  if (command.content) value["content"] = *command.content;
  JsonValue message = JsonValue::object();
  message["ActionTarget"] = HXActionTargetIM;
  message["ActionValue"] = halvex::message::writeCompact(value);
  return message;
}

std::string HXIMCommandsHandler::_loadAddress(const JsonValue& additions) {
  const JsonValue extra = objectFrom(additions);
  if (!extra.is_object()) return {};
  // The url is the address itself and stays as it is; every value put into its query is
  // percent-encoded so that an "&" or "#" in an id cannot add or cut parameters.
  const auto query = [&extra](const char* name) {
    return TCPublicUtil::urlEncode(addressPiece(member(extra, name)));
  };
  std::string locale = TCPublicUtil::currentLocalLanguage();
  for (char& c : locale)
    if (c == '-') c = '_';

  std::string address = addressPiece(member(extra, "url"));
  address += "&isHost=" + query("isHost");
  address += "&id=" + query("id");
  address += "&meetingNumber=" + query("meetingNumber");
  address += "&meetingId=" + query("meetingId");
  address += "&platform=mac&locale=" + TCPublicUtil::urlEncode(locale);
  if (const std::string* mpvc = halvex::message::stringRef(member(extra, "mpvc"));
      mpvc && !mpvc->empty())
    address += "&mpvc=" + TCPublicUtil::urlEncode(*mpvc);
  return address;
}
