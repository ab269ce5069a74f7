#include "shell/message/forms/content_bar_forms.h"

#include "shell/message/json_value.h"
#include "shell/message/value_readers.h"

namespace halvex::message {

namespace {

// `value` when it is an array whose first `count` elements are all truth values (scalars).
const JsonValue* truthArray(const JsonValue* value, std::size_t count) {
  const JsonValue* array = arrayWithAtLeast(value, count);
  if (!array) return nullptr;
  for (std::size_t i = 0; i < count; ++i) {
    if (!isScalar(element(array, i))) return nullptr;
  }
  return array;
}

}  // namespace

std::optional<ManageMeetingButton> readManageMeetingButton(const JsonValue* value) {
  const JsonValue* array = arrayWithAtLeast(value, 2);
  if (!array || !isScalar(element(array, 0))) return std::nullopt;
  const std::string* title = stringRef(element(array, 1));
  if (!title) return std::nullopt;
  return ManageMeetingButton{readBool(element(array, 0)), *title};
}

std::optional<ContentOnlyMode> readContentOnlyMode(const JsonValue* value) {
  const JsonValue* array = truthArray(value, 2);
  if (!array) return std::nullopt;
  return ContentOnlyMode{readBool(element(array, 0)), readBool(element(array, 1))};
}

std::optional<RecordStatusValue> readRecordStatus(const JsonValue* value) {
  if (!value) return std::nullopt;
  if (value->is_array()) {
    const JsonValue* array = truthArray(value, 2);
    if (!array) return std::nullopt;
    return RecordStatus{readBool(element(array, 0)), readBool(element(array, 1))};
  }
  if (value->is_number() || value->is_boolean()) return RecordPaused{readBool(value)};
  if (value->is_string()) return RecordRequestPending{};
  return std::nullopt;
}

}  // namespace halvex::message
