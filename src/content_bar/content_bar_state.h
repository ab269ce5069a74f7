#pragma once

#include <cstdint>
#include <optional>
#include <string>

// What the main client has told the content bar, as plain values. The reader
// (content_bar_reader.h) sets them from messages; the controller's refreshes turn them into the
// look of the controls. Main thread only, owned by the controller.
struct ContentBarState {
  std::int32_t participantsNumber = 0;
  bool meetingManageBtnEnabled = false;
  // Until the first 201 the manage button shows its default title.
  std::optional<std::string> meetingManageBtnTitle;
  // 1 whiteboard, 2, or 0 for any other value the main client sends.
  std::uint64_t usageModel = 0;
  std::optional<std::string> meetingNumber;
  bool isContentOnlyMode = false;
  bool isHardTerminal = false;
  bool muteIsDisabled = false;  // the host controls the microphone
  bool isHandupNow = false;
  bool bMicrophoneMuted = false;
  bool isAllowSpacebuttonUnmute = false;
  bool bVideoCaputreRunning = false;
  bool disableCamera = false;
  // 1 meeting number, 2 sharing, 3 paused (resumable), 4 paused (not resumable).
  std::int32_t currentShareStatus = 0;
  bool bShowdAnnotationBtn = false;
  bool contentAnnotationEnable = true;  // set up enabled
  bool bAnnotating = false;
  bool isLocalRecordingEnabled = false;
  // Recording.
  bool isRecordingByMyself = false;
  bool recordBtnDisabled = false;
  bool isPauseRecord = false;
  bool isLocalRecordingRunning = false;
};

// Usage model 1: the whiteboard is shared.
inline constexpr std::uint64_t HXUsageModelWhiteboard = 1;
