#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "shell/message/json_value_fwd.h"

// Value forms of the floating video window's keyed messages.
namespace halvex::message {

// Key 224: [name, mute reason, layout state].
struct VideoInfo {
  std::string name;
  std::int32_t muteReason = 0;
  std::int32_t layoutState = 0;
};

// An array of at least three elements: a string, then two integers (each a number, a boolean or
// a numeric string). Anything else is nullopt and leaves the message without effect.
std::optional<VideoInfo> readVideoInfo(const JsonValue* value);

// Keys 212, 213, 223 and 225: one truth value (a number, a boolean or a string); nullopt for a
// missing value or another type.
std::optional<bool> readFlag(const JsonValue* value);

}  // namespace halvex::message
