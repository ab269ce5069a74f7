#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "shell/message/json_value_fwd.h"

// The values of the incoming-call notice's messages (target 6): key 237 in, key 236 in, key 235
// out.
namespace halvex::message {

// Key 237: an incoming call. Members that are missing or of the wrong form read as absent (texts)
// or 0 (numbers); the call is still taken, as the main client may leave out what it lacks.
struct IncomingCall {
  std::optional<std::string> description;  // "call_desc": the caller's name
  std::int64_t index = 0;                  // "call_index": the call's number
  std::optional<std::string> avatar;       // "call_avatar": the picture as Base64 text
  std::uint64_t direction = 0;             // "call_direction": stored only
};

// Nullopt when the value is not an object: the message is then left without effect.
std::optional<IncomingCall> readIncomingCall(const JsonValue* value);

// Key 236: the caller's picture as Base64 text; nullopt for anything but a string (or none).
std::optional<std::string> readCallAvatar(const JsonValue* value);

// The user's answer to a call (key 235's "call_handle"). Sent on the wire: never renumber.
enum class CallHandle : std::int64_t {
  Ended = 0,
  Accepted = 1,
  ClosedWithoutAnswer = 2,
};

// The whole outgoing message {"ActionTarget": 6, "ActionType": 13, "ActionKey": 235,
// "ActionValue": {"call_handle": handle, "call_index": index}}.
JsonValue callHandleMessage(CallHandle handle, std::int64_t callIndex);

}  // namespace halvex::message
