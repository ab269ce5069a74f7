#pragma once

#include <functional>
#include <memory>

namespace halvex::platform {

// Reports left and right button presses made anywhere on the display outside this process's
// windows (in other applications, or on the desktop), as a global event monitor would. Presses
// on our own windows are told apart and not reported. Main thread only; the report runs on the
// main thread in every run-loop mode.
class OutsideClickMonitor {
 public:
  virtual ~OutsideClickMonitor() = default;
};

// Watches XInput2 raw button presses on the root window over a connection of its own. Nullptr
// without an X server or without XInput 2 (the monitor then cannot work, and says so in the
// system log).
std::unique_ptr<OutsideClickMonitor> startOutsideClickMonitor(std::function<void()> onClick);

}  // namespace halvex::platform
