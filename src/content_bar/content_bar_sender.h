#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "shell/message/json_value_fwd.h"

// The content bar's messages to the main client (target 2), one sender each. Every send blocks in
// a nested loop in which other messages are routed: callers hold no reference into state that a
// message can change across a call. Main thread only.
class ContentBarSender {
 public:
  // Where the messages go: the link to the main client (pretty JSON, message id 33, reply not
  // read) unless a test captures them.
  using SendFunction = std::function<void(const JsonValue& message)>;

  explicit ContentBarSender(SendFunction send = {});

  // The dictionaries, exposed for tests.
  static JsonValue action(std::uint32_t type);
  static JsonValue actionWithValue(std::uint32_t type, JsonValue value);
  static JsonValue query(std::uint32_t key);

  void _floatBarStopShare(std::uint64_t usageModel);
  void _floatBarPauseShare(std::uint64_t usageModel);
  void _floatBarResumeShare(std::uint64_t usageModel);
  void _floatBarManageMeeting();
  void _floatBarShareAction();
  // With local recording available the value is the recording menu's state; else no value.
  void _floatBarCloudRecordAction(bool localRecordingEnabled, std::uint64_t menuState);
  void _floatBarLocalRecordAction(std::uint64_t state);
  void _floatBarSettingAction();
  void _floatBarKeyboardAction();
  void _floatBarInviteLinkAction();
  void _floatBarHungUpAction();
  void _floatBarCameraAction();
  // The bare microphone message; the controller dismisses the hold-space overlay first.
  void _floatBarMicAction();
  void _floatBarAnnotationAction(const std::string& what);
  void _floatBarGetVolumeValue();
  void _floatBarGetNetworkLevelValue();
  void _floatBarGetEncryptTypeValue();
  void _floatBarGetLocalRecordingEnabled();
  void _floatBarGetRecordingState();

 private:
  void send(const JsonValue& message) const;
  SendFunction send_;
};
