#pragma once

#include <QObject>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "shell/link/window_targets.h"
#include "shell/message/forms/incoming_notice_forms.h"

class HXIncomingNoticeWindow;

// Drives the incoming-call notice: shows it for each new call the main client announces, keeps
// the caller's name and picture up to date, and reports the user's answer (accept 1, end 0,
// closed without an answer 2) as key 235.
//
// The call state is the controller's own, on the main thread. Every answer goes out through a
// blocking send, in whose nested loop the next message (even a new call) may be routed here: the
// state is settled and the window closed before each send, and nothing of the old call is read
// after it.
class HXIncomingNoticeWindowController final : public QObject, public IncomingNoticeTarget {
 public:
  // Where answers go: the link to the main client unless a test gives another sender.
  using Sender = std::function<void(const JsonValue& message)>;
  explicit HXIncomingNoticeWindowController(Sender sender = {});
  ~HXIncomingNoticeWindowController() override;

  void recieveMessage(const JsonValue& message) override;
  // Closes the notice, as the user's close does.
  void closeNotice() override;

  // The buttons' actions.
  void acceptCall();
  void endCall();

  // The window, once a call has needed it; nullptr before.
  HXIncomingNoticeWindow* incomingNoticeWindow() const { return window_; }
  // The window, made now if it does not exist yet (pictures of the notice).
  HXIncomingNoticeWindow* window();
  bool isShown() const;
  std::int64_t callIndex() const { return _callIndex; }
  bool isHandled() const { return _isHandled; }
  std::uint64_t direction() const { return _direction; }

 private:
  void _configWithCall(const halvex::message::IncomingCall& call);
  void _setAvatarFromText();
  void _showNewCall();
  // Every close of the notice: the user's, closeNotice, a call handled here or elsewhere.
  void _closeWindow();
  void _answer(halvex::message::CallHandle handle);

  Sender sender_;
  HXIncomingNoticeWindow* window_ = nullptr;  // owned; lives as long as the controller
  std::int64_t _callIndex = 0;
  std::optional<std::string> _remoteName;
  std::optional<std::string> _avatarDataString;
  // The text whose picture the avatar view shows (nullopt inside: no text, an empty view); unset
  // before the first picture is set. Main thread.
  std::optional<std::optional<std::string>> _avatarOnShow;
  std::uint64_t _direction = 0;
  bool _isHandled = false;
};
