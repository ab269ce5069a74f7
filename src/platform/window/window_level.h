#pragma once

namespace halvex::platform {

// Stacking levels of our windows. X11 has no numeric levels: every level above Normal is kept
// above other applications' normal windows, and among our own windows the platform layer keeps
// this order (a higher level is above a lower one; at equal levels the one shown or raised last is
// on top). Any other int is a valid level too; these are the ones the windows use.
// The numbers are the ones the windows were designed with; never renumber them.
enum class WindowLevel : int {
  Normal = 0,
  Floating = 3,  // above normal windows only
  Cover = 500,
  ContentBar = 501,
  Picker = 501,
  Toolbar = 502,
  FloatingVideo = 502,
  // The incoming-call notice: above the floating video window, which usually shares its corner
  // of the screen, so that its buttons can always be clicked.
  IncomingNotice = 503,
  Warning = 510,
  HoldSpaceOverlay = 2147483630,
};

constexpr int levelValue(WindowLevel level) { return static_cast<int>(level); }

// Whether a window of this level must stay above other applications' normal windows.
constexpr bool floatsAboveNormalWindows(int level) {
  return level > levelValue(WindowLevel::Normal);
}

}  // namespace halvex::platform
