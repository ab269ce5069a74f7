// One main for every test binary: a QApplication on the platform the binary was built for
// (offscreen for widget tests, xcb for tests that need a real X server).
#include <QApplication>
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <memory>

int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  if (::testing::GTEST_FLAG(list_tests)) return RUN_ALL_TESTS();

  const char* wanted = std::getenv("HALVEX_TEST_PLATFORM");
  const bool wantsX = wanted && std::strcmp(wanted, "xcb") == 0;
  const char* display = std::getenv("DISPLAY");
  if (!wantsX || !display || !*display) {
    // Without a display the X tests skip (or fail in CI) through HX_REQUIRE_X.
    qputenv("QT_QPA_PLATFORM", "offscreen");
  } else {
    qputenv("QT_QPA_PLATFORM", "xcb");
  }
  QApplication app(argc, argv);
  return RUN_ALL_TESTS();
}
