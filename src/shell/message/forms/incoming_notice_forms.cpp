#include "shell/message/forms/incoming_notice_forms.h"

#include "shell/message/action_codes.h"
#include "shell/message/json_value.h"
#include "shell/message/value_readers.h"

namespace halvex::message {

std::optional<IncomingCall> readIncomingCall(const JsonValue* value) {
  if (!value || !value->is_object()) return std::nullopt;
  IncomingCall call;
  call.description = readString(member(*value, "call_desc"));
  call.index = readInt64(member(*value, "call_index"));
  call.avatar = readString(member(*value, "call_avatar"));
  call.direction = readUnsigned(member(*value, "call_direction"));
  return call;
}

std::optional<std::string> readCallAvatar(const JsonValue* value) { return readString(value); }

JsonValue callHandleMessage(CallHandle handle, std::int64_t callIndex) {
  JsonValue answer = JsonValue::object();
  answer["call_handle"] = static_cast<std::int64_t>(handle);
  answer["call_index"] = callIndex;
  JsonValue message = JsonValue::object();
  message[kActionTarget] = HXActionTargetIncomingNotice;
  message[kActionType] = HXActionTypeValue;
  message[kActionKey] = HXActionKeyCallHandle;
  message[kActionValue] = std::move(answer);
  return message;
}

}  // namespace halvex::message
