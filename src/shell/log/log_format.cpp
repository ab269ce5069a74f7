#include "shell/log/log_format.h"

#include <string>

#include "shell/message/json_value.h"

fmt::format_context::iterator fmt::formatter<JsonValue>::format(const JsonValue& value,
                                                                fmt::format_context& ctx) const {
  const std::string text = value.dump(-1, ' ', false, JsonValue::error_handler_t::replace);
  return fmt::formatter<fmt::string_view>::format(fmt::string_view(text), ctx);
}
