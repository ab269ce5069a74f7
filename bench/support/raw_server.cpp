#include "support/raw_server.h"

#include <sys/socket.h>
#include <unistd.h>

namespace bench {

pid_t forkRawServer(void (*serve)(int), int& clientFd) {
  int pair[2];
  if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, pair) != 0) return -1;
  const pid_t pid = ::fork();
  if (pid == 0) {
    ::close(pair[0]);
    serve(pair[1]);
    ::_exit(0);
  }
  ::close(pair[1]);
  clientFd = pair[0];
  return pid;
}

}  // namespace bench
