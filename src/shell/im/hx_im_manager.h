#pragma once

#include <cstdint>
#include <functional>

#include "shell/im/hx_im_command.h"
#include "shell/im/hx_im_status_manager.h"
#include "shell/link/window_targets.h"
#include "shell/message/json_value_fwd.h"

// The mirror of the main client's chat window: what the content bar reads to enable its chat item,
// badge the unread count and toggle the window. The main client reports changes as chat commands
// (target 7); show, hide and close send the same commands the other way. Main thread only.
class HXIMManager : public ChatTarget {
 public:
  // Where outgoing commands go; the link to the main client unless a test captures them.
  using SendFunction = std::function<void(const JsonValue& message)>;

  // The process's instance, created on first use; it sends through the link.
  static HXIMManager& sharedManager();
  // The same instance under the accessor name the link uses for its singletons.
  static HXIMManager& shareInstance() { return sharedManager(); }

  explicit HXIMManager(SendFunction send = {}, halvex::NotificationCenter* center = nullptr);
  HXIMManager(const HXIMManager&) = delete;
  HXIMManager& operator=(const HXIMManager&) = delete;

  std::uint64_t getUnreadCount() const { return _status.getUnreadCount(); }
  std::uint64_t getDisplayState() const { return _status.getDisplayState(); }
  bool isRunning() const { return _status.isRunning(); }
  const HXIMStatusManager& status() const { return _status; }

  // Applies the command in a message of target 7, whatever its type.
  void recvMsg(const JsonValue& message) override;

  // Each applies imsh / imhi / imcl to the mirrored status at once, then tells the main client.
  void show();
  void hide();
  void close() override;

 private:
  void _apply(std::uint32_t code);
  void _sendCommand(const HXIMCommand& command);

  SendFunction send_;
  HXIMStatusManager _status;
};
