#include "shell/message/forms/mic_status.h"

#include "shell/message/json_value.h"
#include "shell/message/value_readers.h"

namespace halvex::message {

std::optional<MicStatus> readMicStatus(const JsonValue* value) {
  const JsonValue* array = arrayWithAtLeast(value, 4);
  if (!array) return std::nullopt;
  for (std::size_t i = 0; i < 4; ++i) {
    if (!isScalar(element(array, i))) return std::nullopt;
  }
  MicStatus status;
  status.muteDisabled = readBool(element(array, 0));
  status.handUp = readBool(element(array, 1));
  status.microphoneMuted = readBool(element(array, 2));
  status.spaceUnmuteAllowed = readBool(element(array, 3));
  return status;
}

}  // namespace halvex::message
