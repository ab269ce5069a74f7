#pragma once

#include <functional>
#include <memory>

#include "platform/sources/share_sources.h"
#include "shell/link/window_targets.h"
#include "shell/message/json_value.h"

// What the picker's controller is built from; tests hand it fakes.
struct ShareSelectServices {
  std::shared_ptr<halvex::platform::ShareSourceProvider> sources;
  // The cover window's manager; may give nullptr while there is none.
  std::function<ScreenCaptureTarget*()> screenCapture;
  // `sendMessageToMainApp:` (keys 221 and 241).
  std::function<void(const JsonValue& message)> sendMessageToMainApp;
  // Written as pretty-printed JSON and sent with message id 33 (types 46 and key 222).
  std::function<void(const JsonValue& message)> sendJsonWithId33;
  // The screen-recording permission: every X client may read the screen, so the program's
  // answer is yes; tests refuse it.
  std::function<bool()> canRecordScreen;
  // Whether the audio checkbox is offered (the system can capture its own audio).
  bool audioCaptureSupported = true;
  // Whether the controller prepares its window and the sources' connections once the program is
  // idle after start-up, so that the first show is as quick as the later ones.
  bool prepareWhenIdle = false;
};

// The services of the running program: the X sources, the link's sends, permission granted.
ShareSelectServices programShareSelectServices(std::function<ScreenCaptureTarget*()> screenCapture);
