#pragma once

#include <fmt/format.h>

#include "shell/message/json_value_fwd.h"

// A JSON value in a log line reads as its compact JSON text. Text that is not valid UTF-8 is
// replaced rather than thrown on: a log call must never fail because of what a peer sent. Defined
// in log_format.cpp, so that the many units that log need not read the JSON library's header.
template <>
struct fmt::formatter<JsonValue> : fmt::formatter<fmt::string_view> {
  fmt::format_context::iterator format(const JsonValue& value, fmt::format_context& ctx) const;
};
