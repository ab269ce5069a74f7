#pragma once

#include <filesystem>

#include "platform/ipc/message_port.h"

namespace halvex::platform {

// Opens the listening socket `name` in `directory` (already checked by the caller). A socket
// file left by a process that is gone is replaced; a live one is never taken over.
CreateResult createUnixLocalPort(const std::filesystem::path& directory, const std::string& name,
                                 LocalPort::Callback callback);

}  // namespace halvex::platform
