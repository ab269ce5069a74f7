#pragma once

#include <cstdint>

#include "shell/im/hx_im_command.h"

namespace halvex {
class NotificationCenter;
}

// Posted (no object, no user info) when the chat window's display state changes to a different
// value, and when the unread count is cleared or set by the main client.
inline constexpr char HXIMStatusDidChangeNotification[] = "HXIMStatusDidChangeNotification";
inline constexpr char HXIMUnreadDidChangeNotification[] = "HXIMUnreadDidChangeNotification";

// Whether and how the main client's chat window is on screen. Values as the main client counts.
enum HXIMDisplayState : std::uint64_t {
  HXIMDisplayStateClosed = 0,     // chat not running
  HXIMDisplayStateHidden = 1,     // loaded, window hidden
  HXIMDisplayStateShown = 2,      // window shown
  HXIMDisplayStateMinimized = 3,  // set by immi; what it means is the main client's business
};

// The mirrored chat status. Main thread only; notifications are posted synchronously.
class HXIMStatusManager {
 public:
  // Posts on `center` (the process's default centre unless a test passes its own).
  explicit HXIMStatusManager(halvex::NotificationCenter* center = nullptr);

  bool isRunning() const { return _bRunning; }
  std::uint64_t getDisplayState() const { return _displayState; }
  std::uint64_t getUnreadCount() const { return _unreadCount; }

  // Applies the first of imlo, imsh, imhi, immi, imcl, imco, imre that matches the command's
  // code; other codes change nothing.
  void updateStatus(const HXIMCommand& command);
  // One more unread message while the chat runs and its window is not shown.
  void addUnreadCount();

 private:
  void _setDisplayState(std::uint64_t state);
  void _clearUnread();
  void _notiUnreadCount();
  void post(const char* name);

  halvex::NotificationCenter* center_;
  std::uint64_t _unreadCount = 0;
  std::uint64_t _displayState = HXIMDisplayStateClosed;
  bool _bRunning = false;
};

// The unread count in an imco command's content: a decimal integer, read leniently (leading blanks,
// trailing text ignored). Anything negative or without digits is 0, never a huge count.
std::uint64_t HXIMUnreadCountFromContent(const std::optional<std::string>& content);
