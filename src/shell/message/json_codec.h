#pragma once

#include "shell/message/json_value_fwd.h"

#include <string>
#include <string_view>

namespace halvex::message {

// Limits on what the decoder accepts from outside: a larger or deeper text is a message with no
// fields, never a crash or a stack overflow.
inline constexpr std::size_t kMaxMessageBytes = 16u * 1024 * 1024;
inline constexpr int kMaxNestingDepth = 512;

// Decodes a JSON text. On failure returns a discarded value and, when `error` is given, fills it
// with a description of why.
JsonValue decodeJson(std::string_view utf8, std::string* error = nullptr);

// Decodes an incoming action message: anything that is not a JSON object (invalid JSON, invalid
// UTF-8, another top-level type, over the limits) is an empty object.
JsonValue decodeMessage(std::string_view utf8, std::string* error = nullptr);

// The pretty-printed form of every outgoing message: each member on its own line, indented by two
// blanks, `"name" : value`; nested arrays and objects laid out the same way.
std::string writePretty(const JsonValue& value);

// Compact JSON (no blanks between tokens) for JSON texts nested inside a message.
std::string writeCompact(const JsonValue& value);

}  // namespace halvex::message
