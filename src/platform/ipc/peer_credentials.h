#pragma once

#include <sys/types.h>

#include <optional>

namespace halvex::platform {

// The process id on the other end of a connected Unix stream socket (SO_PEERCRED: for our
// connection to a listener, the process that called listen()). Nullopt when the kernel cannot
// tell (not a Unix socket, a peer in another PID namespace reports 0).
std::optional<pid_t> socketPeerProcessId(int fd);

}  // namespace halvex::platform
