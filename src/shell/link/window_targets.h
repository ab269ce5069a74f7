#pragma once

#include <QRectF>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "shell/message/json_value_fwd.h"

// What the link calls on the controllers of the other subsystems, all on the main thread inside
// the routing of one message. Each window controller implements its target; a controller that is
// not built into the program yet is simply absent, and its messages are logged and skipped.

class ContentBarTarget {
 public:
  virtual ~ContentBarTarget() = default;
  virtual void showContentBar() = 0;
  virtual void hideContentBar() = 0;
  virtual void recieveMessage(const JsonValue& message) = 0;
  // The window frame in the main client's y-up global coordinates, redisplayed at once.
  virtual void setWindowFrame(const QRectF& frame) = 0;
};

class ShareSelectTarget {
 public:
  virtual ~ShareSelectTarget() = default;
  virtual void showShareSelect() = 0;
  virtual void hideShareSelect() = 0;
  virtual void recieveMessage(const JsonValue& message) = 0;
};

class AnnotationBarTarget {
 public:
  virtual ~AnnotationBarTarget() = default;
  virtual void show() = 0;
  virtual void hide() = 0;
  virtual void recieveMessage(const JsonValue& message) = 0;
};

class LittleWindowTarget {
 public:
  virtual ~LittleWindowTarget() = default;
  virtual void show() = 0;
  virtual void hide() = 0;
  virtual void recieveMessage(const JsonValue& message) = 0;
  virtual std::string description() const = 0;
};

class IncomingNoticeTarget {
 public:
  virtual ~IncomingNoticeTarget() = default;
  virtual void recieveMessage(const JsonValue& message) = 0;
  virtual void closeNotice() = 0;
};

class ScreenCaptureTarget {
 public:
  virtual ~ScreenCaptureTarget() = default;
  virtual void show(const std::optional<std::string>& userId) = 0;
  virtual void hide() = 0;
  // A message, or the in-process dictionary {"useMouse": true}.
  virtual void recieveMessage(const JsonValue& message) = 0;
  virtual void updateWindowsBounds(const QRectF& frame) = 0;
  virtual std::int64_t getCoverWindowNumber() = 0;
  // YES while the part of the first display is shared: the picker says so before it sends.
  virtual void setIsPartialSharing(bool partial) = 0;
};

class ChatTarget {
 public:
  virtual ~ChatTarget() = default;
  virtual void recvMsg(const JsonValue& message) = 0;
  virtual void close() = 0;
};

// How the link reaches the controllers. The link owns what the factories make; the singletons
// (cover window manager, chat bridge) are owned by their own accessors. A missing entry means that
// controller is not part of the program yet.
struct WindowTargets {
  std::function<std::unique_ptr<ContentBarTarget>()> makeContentBar;
  std::function<std::unique_ptr<ShareSelectTarget>()> makeShareSelect;
  std::function<std::unique_ptr<AnnotationBarTarget>()> makeAnnotationBar;
  std::function<std::unique_ptr<LittleWindowTarget>()> makeLittleWindow;
  std::function<std::unique_ptr<IncomingNoticeTarget>()> makeIncomingNotice;
  std::function<ScreenCaptureTarget*()> screenCaptureManager;
  std::function<ChatTarget*()> chatManager;
  std::function<void(const JsonValue& value)> setConfigDict;
  // The log path message's value: a path, or none to stop file logging.
  std::function<void(const std::optional<std::string>& path)> setLogFilePath;
};
