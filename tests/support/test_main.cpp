// One main for every test binary: a QApplication on the platform the binary was built for
// (offscreen for widget tests, xcb for tests that need a real X server). An X test process gets an
// X server and a session bus of its own, another process a bus of its own when a test asks for
// one (see support/private_session.h); listing the tests starts nothing.
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <QApplication>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "support/private_session.h"

namespace {

// Under the sanitizers, Mesa's software driver must stay loaded until LeakSanitizer looks at exit
// (see tests/sanitizers/environment.cmake.in): loaded here for good, before anything makes a GL
// context, and preloaded into the programs this process starts from now on (the companion draws
// video with GL). Only an X test process can make a GL context, so no other process pays for
// loading the driver (about half a second of CPU time under the sanitizers); neither do the X
// server and the bus, which are not instrumented.
void keepMesaDriverLoaded() {
  const char* driver = std::getenv("HALVEX_MESA_SOFTWARE_DRIVER");
  if (!driver || !*driver) return;
  if (!::dlopen(driver, RTLD_NOW | RTLD_GLOBAL | RTLD_NODELETE)) {
    std::fprintf(stderr, "test main: cannot load %s: %s\n", driver, ::dlerror());
    return;
  }
  const char* preloaded = std::getenv("LD_PRELOAD");
  const std::string preload =
      preloaded && *preloaded ? std::string(preloaded) + ":" + driver : std::string(driver);
  ::setenv("LD_PRELOAD", preload.c_str(), 1);
}

// Mesa writes compiled shaders to its disk cache from a thread of its own, whenever that thread
// gets its turn: on a busy machine, seconds after the draw that compiled them. Tests that count
// the process's wake-ups while it should sleep would count that write; and a cache shared by
// every test process only makes the shaders a test compiles depend on the runs before it.
void keepShadersOffDisk() { ::setenv("MESA_SHADER_CACHE_DISABLE", "true", 1); }

}  // namespace

int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  if (::testing::GTEST_FLAG(list_tests)) return RUN_ALL_TESTS();

  // Never the bus of the desktop the tests were started from: a private one (see HX_REQUIRE_BUS).
  ::unsetenv("DBUS_SESSION_BUS_ADDRESS");
  auto& session = halvex::test::PrivateSession::instance();
  const char* wanted = std::getenv("HALVEX_TEST_PLATFORM");
  bool onX = wanted && std::strcmp(wanted, "xcb") == 0;
  if (onX) {
    if (const std::string problem = session.startBus(); !problem.empty()) {
      // The D-Bus tests skip (or fail in CI) through HX_REQUIRE_BUS.
      std::fprintf(stderr, "test main: no session bus: %s\n", problem.c_str());
    }
    if (const std::string problem = session.startDisplay(); !problem.empty()) {
      // The X tests skip (or fail in CI) through HX_REQUIRE_X.
      std::fprintf(stderr, "test main: no X server: %s\n", problem.c_str());
      onX = false;
    }
  }
  if (onX) {
    keepShadersOffDisk();
    keepMesaDriverLoaded();
  }
  qputenv("QT_QPA_PLATFORM", onX ? "xcb" : "offscreen");
  QApplication app(argc, argv);
  return RUN_ALL_TESTS();
}
