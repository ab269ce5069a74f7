#include <unistd.h>

#include <QProcess>
#include <QStandardPaths>
#include <QWidget>
#include <algorithm>
#include <cstring>
#include <optional>

#include "platform/process/linux_process_service.h"
#include "platform/process/x_app_activation.h"
#include "platform/x11/x_connection.h"
#include "platform/x11/xcb_reply.h"
#include "support/desktop.h"
#include "support/test_env.h"

using namespace halvex::platform;
using namespace std::chrono_literals;

namespace {

xcb_atom_t atom(xcb_connection_t* connection, const char* name) {
  auto reply = x11::adoptReply(xcb_intern_atom_reply(
      connection,
      xcb_intern_atom(connection, 0, static_cast<std::uint16_t>(std::strlen(name)), name),
      nullptr));
  return reply ? reply->atom : xcb_atom_t{XCB_ATOM_NONE};
}

std::optional<xcb_window_t> rootWindowProperty(xcb_connection_t* connection, const char* name) {
  const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(connection)).data->root;
  auto reply = x11::adoptReply(xcb_get_property_reply(
      connection,
      xcb_get_property(connection, 0, root, atom(connection, name), XCB_ATOM_WINDOW, 0, 1),
      nullptr));
  if (!reply || reply->format != 32 || xcb_get_property_value_length(reply.get()) < 4) {
    return std::nullopt;
  }
  xcb_window_t window = 0;
  std::memcpy(&window, xcb_get_property_value(reply.get()), 4);
  return window;
}

bool isManaged(xcb_connection_t* connection, xcb_window_t window) {
  const auto windows = x11::managedClientWindows(connection);
  return std::any_of(windows.begin(), windows.end(),
                     [&](const x11::ClientWindow& client) { return client.window == window; });
}

// Shows the widget and waits until the window manager manages it. One map only: the desktop's
// start saw the manager frame a window already, and hiding and showing again while a loaded
// manager has yet to handle the first map can leave the window withdrawn.
bool showManaged(xcb_connection_t* connection, QWidget& widget) {
  widget.show();
  const auto window = static_cast<xcb_window_t>(widget.winId());
  return halvex::test::waitUntil([&] { return isManaged(connection, window); }, 5s);
}

std::optional<xcb_window_t> managedWindowOf(xcb_connection_t* connection, pid_t pid) {
  const auto windows = x11::managedClientWindows(connection);
  const auto owners = x11::ownersOf(connection, windows);
  for (std::size_t i = 0; i < windows.size(); ++i) {
    if (owners[i] == pid) return windows[i].window;
  }
  return std::nullopt;
}

class ActivationXTest : public ::testing::Test {
 protected:
  void SetUp() override {
    HX_REQUIRE_X();
    connection = x11::mainThreadConnection();
    ASSERT_NE(connection, nullptr);
    // Without a window manager nobody keeps _NET_CLIENT_LIST.
    ASSERT_TRUE(
        halvex::test::startDesktop(desktop, {.manager = halvex::test::WindowManagerKind::Openbox}));
  }
  void TearDown() override {
    if (other.state() != QProcess::NotRunning) {
      other.kill();
      other.waitForFinished(3000);
    }
  }

  halvex::test::Desktop desktop;
  xcb_connection_t* connection = nullptr;
  QProcess other;
};

}  // namespace

TEST_F(ActivationXTest, ActivatesTheWindowsOfTheProcessAskedFor) {
  LinuxProcessService service;
  QWidget ours;
  ours.setWindowTitle("ours");
  ours.resize(200, 120);
  ASSERT_TRUE(showManaged(connection, ours));
  const auto ourWindow = static_cast<xcb_window_t>(ours.winId());
  EXPECT_EQ(managedWindowOf(connection, ::getpid()), ourWindow);

  // A window of another process, which sets no _NET_WM_PID: its owner comes from the server.
  other.start("xmessage", {"-name", "hxother", "another application"});
  ASSERT_TRUE(other.waitForStarted(5000));
  const auto otherPid = static_cast<pid_t>(other.processId());
  std::optional<xcb_window_t> otherWindow;
  ASSERT_TRUE(halvex::test::waitUntil([&] {
    otherWindow = managedWindowOf(connection, otherPid);
    return otherWindow.has_value();
  }));

  EXPECT_TRUE(service.activateApplication(otherPid));
  EXPECT_TRUE(halvex::test::waitUntil(
      [&] { return rootWindowProperty(connection, "_NET_ACTIVE_WINDOW") == otherWindow; }));

  EXPECT_TRUE(service.activateApplication(::getpid()));
  EXPECT_TRUE(halvex::test::waitUntil(
      [&] { return rootWindowProperty(connection, "_NET_ACTIVE_WINDOW") == ourWindow; }));
}

TEST_F(ActivationXTest, ProcessWithoutWindowsIsNotActivated) {
  LinuxProcessService service;
  other.start("sleep", {"30"});
  ASSERT_TRUE(other.waitForStarted(5000));
  EXPECT_FALSE(service.activateApplication(static_cast<pid_t>(other.processId())));
  EXPECT_FALSE(service.activateApplication(0x7ffffff0));
}
