#include "platform/process/termination_signals.h"

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>

#include "platform/runloop/run_loop.h"

namespace halvex::platform {

namespace {

constexpr int kSignals[] = {SIGTERM, SIGINT};

// The pipe's write end, read by the handler (any thread the kernel picks); -1 when none.
std::atomic<int> handlerPipe{-1};
static_assert(std::atomic<int>::is_always_lock_free, "read inside a signal handler");

extern "C" void onTerminationSignal(int signalNumber) {
  const int savedErrno = errno;
  const int fd = handlerPipe.load(std::memory_order_relaxed);
  if (fd >= 0) {
    const auto byte = static_cast<unsigned char>(signalNumber);
    // A full pipe already holds a wake-up: nothing is lost by dropping this byte.
    [[maybe_unused]] const ssize_t written = ::write(fd, &byte, 1);
  }
  errno = savedErrno;
}

void setAction(int signalNumber, void (*handler)(int), int flags) {
  struct sigaction action {};
  action.sa_handler = handler;
  action.sa_flags = flags;
  sigemptyset(&action.sa_mask);
  ::sigaction(signalNumber, &action, nullptr);
}

}  // namespace

TerminationSignals::TerminationSignals(std::function<void(int)> onSignal)
    : onSignal_(std::move(onSignal)) {
  int ends[2];
  if (::pipe2(ends, O_CLOEXEC | O_NONBLOCK) != 0) return;
  readEnd_ = socket_io::UniqueFd(ends[0]);
  writeEnd_ = socket_io::UniqueFd(ends[1]);
  handlerPipe.store(writeEnd_.get());
  source_ = std::make_unique<SocketSource>(readEnd_.get(), kCommonModes, [this] { drain(); });
  // SA_RESETHAND: the next signal of the kind takes its default action. SA_RESTART keeps other
  // threads' blocking calls from failing with EINTR.
  for (const int signalNumber : kSignals) {
    setAction(signalNumber, onTerminationSignal, SA_RESETHAND | SA_RESTART);
  }
}

TerminationSignals::~TerminationSignals() {
  if (!source_) return;
  for (const int signalNumber : kSignals) setAction(signalNumber, SIG_DFL, 0);
  handlerPipe.store(-1);
  source_.reset();
}

void TerminationSignals::drain() {
  unsigned char bytes[16];
  const ssize_t count = ::read(readEnd_.get(), bytes, sizeof bytes);
  for (ssize_t i = 0; i < count; ++i) onSignal_(bytes[i]);
}

}  // namespace halvex::platform
