#pragma once

#include <optional>

#include "shell/message/json_value_fwd.h"

// The value of key 209 (microphone status), read by the content bar and the floating window.
namespace halvex::message {

struct MicStatus {
  bool muteDisabled = false;        // position 0: the host controls the microphone
  bool handUp = false;              // position 1
  bool microphoneMuted = false;     // position 2
  bool spaceUnmuteAllowed = false;  // position 3: hold-space-to-talk allowed
};

// An array of at least four truth values (each a number, a boolean or a string); anything else,
// a short array included, is nullopt and leaves the message without effect. The whole value is
// checked before a caller stores any of it, so no position is kept from a rejected array.
std::optional<MicStatus> readMicStatus(const JsonValue* value);

}  // namespace halvex::message
