#pragma once

#include <sys/un.h>

#include <memory>
#include <string>

#include "platform/ipc/message_port.h"

namespace halvex::platform {

// Connects to the listener at `address`; nullptr when nothing listens there or the listener
// belongs to another user.
std::shared_ptr<RemotePort> connectUnixRemotePort(const std::string& name,
                                                  const sockaddr_un& address);

}  // namespace halvex::platform
