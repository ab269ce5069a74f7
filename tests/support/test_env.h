#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <functional>

namespace halvex::test {

// True when the binary runs with CI=true: tests that need X or a session bus must not skip there.
bool runningInCi();

// True when a real X server backs this test binary (its *_xtest.cpp files).
bool hasXServer();

// True when the test process has a D-Bus session bus of its own (started on first asking).
bool hasSessionBus();

// Spins the Qt event loop until `done` holds or `timeout` passes; returns `done()`.
bool waitUntil(const std::function<bool()>& done,
               std::chrono::milliseconds timeout = std::chrono::seconds(5));

// How long a test waits for a frame of the largest size (16 MiB) to cross a socket or the session
// bus, and for its answer. Alone on the machine that takes well under a second; on two cores shared
// by many test programs under the sanitizers it has taken over ten (every hop copies and checks
// the bytes). A wait that succeeds ends as soon as its condition holds: only a failure pays for
// the margin.
inline constexpr std::chrono::seconds kLargestFrameDeadline{60};

// Spins the Qt event loop for `span`: lets the server, a window manager, peers and Qt settle where
// a test checks that nothing (more) happens.
void pumpEventsFor(std::chrono::milliseconds span);

}  // namespace halvex::test

// Skips the test outside CI when the facility is missing; fails it in CI.
#define HX_REQUIRE(available, what)                                          \
  do {                                                                       \
    if (!(available)) {                                                      \
      if (::halvex::test::runningInCi()) FAIL() << what << " missing in CI"; \
      GTEST_SKIP() << what << " not available";                              \
    }                                                                        \
  } while (0)

#define HX_REQUIRE_X() HX_REQUIRE(::halvex::test::hasXServer(), "X server")
#define HX_REQUIRE_BUS() HX_REQUIRE(::halvex::test::hasSessionBus(), "D-Bus session bus")
