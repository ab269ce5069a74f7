#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "shell/message/json_value_fwd.h"

// The values of the share-source picker's incoming keys (218 to 222).
namespace halvex::message {

struct SourcesDisabled {
  bool contentIsDisabled = false;     // position 0
  bool whiteboardIsDisabled = false;  // position 1
};

// Key 218: an array of at least two truth values (each a number, a boolean or a string); any
// other form is nullopt and leaves the message without effect.
std::optional<SourcesDisabled> readSourcesDisabled(const JsonValue* value);
// Key 219: the main client's process name; nullopt when not a string.
std::optional<std::string> readMainAppName(const JsonValue* value);
// Key 220: a source's uniqueId (signed: the whiteboard is -188); nullopt when not a scalar.
std::optional<std::int64_t> readSelectedSource(const JsonValue* value);
// Keys 221 and 222: a checkbox state; nullopt when not a scalar.
std::optional<bool> readCheckboxState(const JsonValue* value);

}  // namespace halvex::message
