#pragma once

// Raw socket servers for the baselines of the link benchmarks, forked before any Qt object exists.

#include <sys/types.h>

namespace bench {

// Forks `serve` on one end of a new AF_UNIX stream socket pair; `clientFd` gets the other end.
// Returns the child's id, or -1 when the pair or the child could not be made.
pid_t forkRawServer(void (*serve)(int), int& clientFd);

}  // namespace bench
