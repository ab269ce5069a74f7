#include "content_bar/content_bar_sender.h"

#include "shell/link/main_app_link.h"
#include "shell/message/action_codes.h"
#include "shell/message/json_value.h"

ContentBarSender::ContentBarSender(SendFunction send) : send_(std::move(send)) {
  if (!send_) send_ = [](const JsonValue& message) { halvex::link::sendMessageToMainApp(message); };
}

JsonValue ContentBarSender::action(std::uint32_t type) {
  JsonValue message = JsonValue::object();
  message["ActionTarget"] = static_cast<std::uint32_t>(HXActionTargetContentBar);
  message["ActionType"] = type;
  return message;
}

JsonValue ContentBarSender::actionWithValue(std::uint32_t type, JsonValue value) {
  JsonValue message = action(type);
  message["ActionValue"] = std::move(value);
  return message;
}

JsonValue ContentBarSender::query(std::uint32_t key) {
  JsonValue message = action(HXActionTypeQuery);
  message["ActionKey"] = key;
  return message;
}

void ContentBarSender::send(const JsonValue& message) const {
  // A copy of the function: a message routed inside the send may not replace it under us, but
  // the copy costs nothing and keeps the rule simple.
  const SendFunction send = send_;
  send(message);
}

void ContentBarSender::_floatBarStopShare(std::uint64_t usageModel) {
  send(actionWithValue(HXActionTypeStopShare, usageModel));
}
void ContentBarSender::_floatBarPauseShare(std::uint64_t usageModel) {
  send(actionWithValue(HXActionTypePauseShare, usageModel));
}
void ContentBarSender::_floatBarResumeShare(std::uint64_t usageModel) {
  send(actionWithValue(HXActionTypeResumeShare, usageModel));
}
void ContentBarSender::_floatBarManageMeeting() { send(action(HXActionTypeManageMeeting)); }
void ContentBarSender::_floatBarShareAction() { send(action(HXActionTypeShareScreen)); }
void ContentBarSender::_floatBarCloudRecordAction(bool localRecordingEnabled,
                                                  std::uint64_t menuState) {
  send(localRecordingEnabled ? actionWithValue(HXActionTypeCloudRecord, menuState)
                             : action(HXActionTypeCloudRecord));
}
void ContentBarSender::_floatBarLocalRecordAction(std::uint64_t state) {
  send(actionWithValue(HXActionTypeLocalRecord, state));
}
void ContentBarSender::_floatBarSettingAction() { send(action(HXActionTypeSettings)); }
void ContentBarSender::_floatBarKeyboardAction() { send(action(HXActionTypeKeyboard)); }
void ContentBarSender::_floatBarInviteLinkAction() { send(action(HXActionTypeInviteLink)); }
void ContentBarSender::_floatBarHungUpAction() { send(action(HXActionTypeHangUp)); }
void ContentBarSender::_floatBarCameraAction() { send(action(HXActionTypeCamera)); }
void ContentBarSender::_floatBarMicAction() { send(action(HXActionTypeMic)); }
void ContentBarSender::_floatBarAnnotationAction(const std::string& what) {
  send(actionWithValue(HXActionTypeAnnotation, what));
}
void ContentBarSender::_floatBarGetVolumeValue() { send(query(HXActionKeyMicLevel)); }
void ContentBarSender::_floatBarGetNetworkLevelValue() { send(query(HXActionKeyNetworkLevel)); }
void ContentBarSender::_floatBarGetEncryptTypeValue() { send(query(HXActionKeyEncryptType)); }
void ContentBarSender::_floatBarGetLocalRecordingEnabled() {
  send(query(HXActionKeyLocalRecordingEnabled));
}
void ContentBarSender::_floatBarGetRecordingState() { send(query(HXActionKeyRecordingState)); }
