#include "shell/message/forms/little_window_forms.h"

#include "shell/message/json_value.h"
#include "shell/message/value_readers.h"

namespace halvex::message {

std::optional<VideoInfo> readVideoInfo(const JsonValue* value) {
  const JsonValue* array = arrayWithAtLeast(value, 3);
  if (!array) return std::nullopt;
  const std::string* name = stringRef(element(array, 0));
  if (!name || !isScalar(element(array, 1)) || !isScalar(element(array, 2))) return std::nullopt;
  return VideoInfo{*name, readInt32(element(array, 1)), readInt32(element(array, 2))};
}

std::optional<bool> readFlag(const JsonValue* value) {
  if (!isScalar(value)) return std::nullopt;
  return readBool(value);
}

}  // namespace halvex::message
