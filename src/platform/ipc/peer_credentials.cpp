#include "platform/ipc/peer_credentials.h"

#include <sys/socket.h>

namespace halvex::platform {

std::optional<pid_t> socketPeerProcessId(int fd) {
  ucred credentials{};
  socklen_t length = sizeof credentials;
  if (fd < 0 || ::getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &credentials, &length) != 0 ||
      length != sizeof credentials || credentials.pid <= 0) {
    return std::nullopt;
  }
  return credentials.pid;
}

}  // namespace halvex::platform
