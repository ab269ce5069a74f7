#pragma once

#include <functional>
#include <memory>

namespace halvex::platform {

// Tells when the pointer moves or a button is let go anywhere on the display, over whichever
// window and whoever holds the pointer. Main thread only; the report runs on the main thread in
// every run-loop mode, once for the events that arrived together. A watch is never destroyed
// from inside its own report.
class PointerMotionWatch {
 public:
  virtual ~PointerMotionWatch() = default;
};

// Watches XInput2 raw motion and button releases on the root window over a connection of its
// own. Nullptr without an X server or without XInput 2 (the reason goes to the system log).
std::unique_ptr<PointerMotionWatch> startPointerMotionWatch(std::function<void()> moved);

}  // namespace halvex::platform
