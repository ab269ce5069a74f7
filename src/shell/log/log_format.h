#pragma once

#include <fmt/format.h>

#include "shell/message/json_value.h"

// A JSON value in a log line reads as its compact JSON text. Text that is not valid UTF-8 is
// replaced rather than thrown on: a log call must never fail because of what a peer sent.
template <>
struct fmt::formatter<JsonValue> : fmt::formatter<fmt::string_view> {
  template <typename FormatContext>
  auto format(const JsonValue& value, FormatContext& ctx) const -> decltype(ctx.out()) {
    const std::string text = value.dump(-1, ' ', false, JsonValue::error_handler_t::replace);
    return fmt::formatter<fmt::string_view>::format(fmt::string_view(text), ctx);
  }
};
