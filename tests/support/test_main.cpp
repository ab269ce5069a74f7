// One main for every test binary: a QApplication on the platform the binary was built for
// (offscreen for widget tests, xcb for tests that need a real X server). Each test process that
// runs tests gets a session bus of its own, and an X test process an X server of its own (see
// support/private_session.h); listing the tests starts neither.
#include <gtest/gtest.h>

#include <QApplication>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "support/private_session.h"

int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  if (::testing::GTEST_FLAG(list_tests)) return RUN_ALL_TESTS();

  // Outlives the QApplication: the server goes after every window and connection of the test.
  halvex::test::PrivateSession session;
  if (const std::string problem = session.startBus(); !problem.empty()) {
    // The D-Bus tests skip (or fail in CI) through HX_REQUIRE_BUS.
    std::fprintf(stderr, "test main: no session bus: %s\n", problem.c_str());
    ::unsetenv("DBUS_SESSION_BUS_ADDRESS");
  }
  const char* wanted = std::getenv("HALVEX_TEST_PLATFORM");
  bool onX = wanted && std::strcmp(wanted, "xcb") == 0;
  if (onX) {
    if (const std::string problem = session.startDisplay(); !problem.empty()) {
      // The X tests skip (or fail in CI) through HX_REQUIRE_X.
      std::fprintf(stderr, "test main: no X server: %s\n", problem.c_str());
      onX = false;
    }
  }
  qputenv("QT_QPA_PLATFORM", onX ? "xcb" : "offscreen");
  int status = 0;
  {
    QApplication app(argc, argv);
    status = RUN_ALL_TESTS();
  }
  return status;
}
