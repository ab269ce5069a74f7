#pragma once

#include <functional>
#include <memory>

#include "platform/ipc/socket_io.h"

namespace halvex::platform {

class SocketSource;

// SIGTERM (how the desktop session or the main client ends us) and SIGINT (Ctrl-C on a terminal)
// turned into a call on the main run loop, in every mode, so that the program can leave through
// its normal exit: listening socket and lock removed, queued log lines written. The handler only
// writes a byte to a pipe (the self-pipe idiom); `onSignal` runs on the main thread. A second
// signal of the same kind while the first is being handled takes its default action, so a program
// stuck on its way out can still be ended.
//
// One instance at a time, created and destroyed on the main thread; destroying it restores the
// default actions.
class TerminationSignals {
 public:
  explicit TerminationSignals(std::function<void(int signalNumber)> onSignal);
  ~TerminationSignals();
  TerminationSignals(const TerminationSignals&) = delete;
  TerminationSignals& operator=(const TerminationSignals&) = delete;

  // False when the pipe or the handlers could not be set up (the signals then keep their default
  // actions).
  bool installed() const { return source_ != nullptr; }

 private:
  void drain();

  std::function<void(int)> onSignal_;
  socket_io::UniqueFd readEnd_;
  socket_io::UniqueFd writeEnd_;
  std::unique_ptr<SocketSource> source_;
};

}  // namespace halvex::platform
