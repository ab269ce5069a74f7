#pragma once

#include <optional>
#include <string>
#include <variant>

#include "shell/message/json_value_fwd.h"

// The array and by-type values of the content bar's keyed messages (type 13). Each reader checks
// the whole value before anything is returned, so a short array or one holding a wrong form
// changes nothing at all.
namespace halvex::message {

// Key 201: [enabled (truth), title (string)].
struct ManageMeetingButton {
  bool enabled = false;
  std::string title;
};
std::optional<ManageMeetingButton> readManageMeetingButton(const JsonValue* value);

// Key 204: [content-only (truth), hardware terminal (truth)].
struct ContentOnlyMode {
  bool contentOnly = false;
  bool hardTerminal = false;
};
std::optional<ContentOnlyMode> readContentOnlyMode(const JsonValue* value);

// Key 206, whose meaning follows the value's JSON type.
struct RecordStatus {  // an array: [recording by myself, record button disabled]
  bool recordingByMyself = false;
  bool recordButtonDisabled = false;
};
struct RecordPaused {  // a number or a boolean: the recording is paused
  bool paused = false;
};
struct RecordRequestPending {};  // any string: a recording request is pending
using RecordStatusValue = std::variant<RecordStatus, RecordPaused, RecordRequestPending>;
// Nullopt for any other type, and for an array that is short or holds a non-scalar.
std::optional<RecordStatusValue> readRecordStatus(const JsonValue* value);

}  // namespace halvex::message
