#pragma once

#include <functional>

#include "platform/runloop/clock.h"

class QObject;

namespace halvex::platform {

// "Perform after a delay" on the main run loop in its default mode: the action runs on a later
// turn, after the event being handled now, and waits while a modal loop runs. It is dropped when
// `context` is destroyed first. A control's click goes this way, so an action never runs inside
// the press's own handling nor inside a modal run.
//
// Main thread only.
void performAfterDelay(QObject* context, std::function<void()> action,
                       Clock::Duration delay = Clock::Duration::zero());

}  // namespace halvex::platform
