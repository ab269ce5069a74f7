#pragma once

#include "shell/link/window_targets.h"

// The application's delegate: builds the link with this program's window controllers once the
// application object exists, and starts listening for the main client.
class AppDelegate {
 public:
  enum class LaunchResult { Listening, FallbackOnly, AnotherInstanceRunning };

  // Creates the link (with `targets`, the controllers of this program) and opens the local port.
  // AnotherInstanceRunning when a live process holds the port's name: the caller exits, as the
  // name is never taken from a running instance. FallbackOnly when the port could not be opened
  // for another reason: messages can still arrive through the fallback channel.
  LaunchResult applicationDidFinishLaunching(WindowTargets targets);
  // At the normal exit (SIGTERM and SIGINT included): closes the local port, so that its socket
  // and lock files go with the process.
  void applicationWillTerminate();
};

// The controllers this program is built with, as the link reaches them.
WindowTargets programWindowTargets();
