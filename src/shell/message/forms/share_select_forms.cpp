#include "shell/message/forms/share_select_forms.h"

#include "shell/message/json_value.h"
#include "shell/message/value_readers.h"

namespace halvex::message {

std::optional<SourcesDisabled> readSourcesDisabled(const JsonValue* value) {
  const JsonValue* array = arrayWithAtLeast(value, 2);
  if (!array || !isScalar(element(array, 0)) || !isScalar(element(array, 1))) return std::nullopt;
  return SourcesDisabled{readBool(element(array, 0)), readBool(element(array, 1))};
}

std::optional<std::string> readMainAppName(const JsonValue* value) { return readString(value); }

std::optional<std::int64_t> readSelectedSource(const JsonValue* value) {
  if (!isScalar(value)) return std::nullopt;
  return readInt64(value);
}

std::optional<bool> readCheckboxState(const JsonValue* value) {
  if (!isScalar(value)) return std::nullopt;
  return readBool(value);
}

}  // namespace halvex::message
