// libFuzzer entry: decodes arbitrary bytes as an incoming message and reads its value, and every
// element of it, with each window's message forms (content bar, picker, floating video window,
// incoming-call notice, microphone status). Texts a form keeps must be valid UTF-8 (they reach
// labels and the log); what the notice answers must write out and decode again.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "shell/message/forms/content_bar_forms.h"
#include "shell/message/forms/incoming_notice_forms.h"
#include "shell/message/forms/little_window_forms.h"
#include "shell/message/forms/mic_status.h"
#include "shell/message/forms/share_select_forms.h"
#include "shell/message/json_codec.h"
#include "shell/message/json_value.h"
#include "shell/message/utf8.h"
#include "shell/message/value_readers.h"

namespace {

namespace message = halvex::message;

void checkText(const std::optional<std::string>& text) {
  if (text && !message::isValidUtf8(*text)) __builtin_trap();
}

void readForms(const JsonValue* value) {
  if (const auto button = message::readManageMeetingButton(value)) checkText(button->title);
  (void)message::readContentOnlyMode(value);
  (void)message::readRecordStatus(value);
  if (const auto call = message::readIncomingCall(value)) {
    checkText(call->description);
    checkText(call->avatar);
    for (const auto handle : {message::CallHandle::Ended, message::CallHandle::Accepted,
                              message::CallHandle::ClosedWithoutAnswer}) {
      const JsonValue answer = message::callHandleMessage(handle, call->index);
      if (message::decodeMessage(message::writePretty(answer)) != answer) __builtin_trap();
    }
  }
  checkText(message::readCallAvatar(value));
  if (const auto info = message::readVideoInfo(value)) checkText(info->name);
  (void)message::readFlag(value);
  (void)message::readMicStatus(value);
  (void)message::readSourcesDisabled(value);
  checkText(message::readMainAppName(value));
  (void)message::readSelectedSource(value);
  (void)message::readCheckboxState(value);
}

void readAll(const JsonValue& value, int depth) {
  readForms(&value);
  if (depth >= 3) return;
  if (value.is_array()) {
    for (std::size_t i = 0; i < value.size(); ++i) readAll(value[i], depth + 1);
  } else if (value.is_object()) {
    for (const auto& item : value.items()) readAll(item.value(), depth + 1);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const JsonValue decoded = message::decodeMessage(text);
  readForms(nullptr);
  readForms(message::member(decoded, "ActionValue"));
  readAll(decoded, 0);
  return 0;
}
