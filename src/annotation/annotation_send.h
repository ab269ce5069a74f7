#pragma once

#include <functional>

#include "shell/message/json_value_fwd.h"

namespace halvex::annotation {

// Sends one message to the main client and waits for its reply (a nested loop in which other
// messages are routed). The program's sender goes through the link; tests hand in their own.
using MessageSender = std::function<void(const JsonValue& message)>;

// The link's send path, used when a controller is made without a sender of its own.
MessageSender linkSender();

}  // namespace halvex::annotation
