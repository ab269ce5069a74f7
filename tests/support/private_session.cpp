#include "support/private_session.h"

#include <xcb/xcb.h>

#include <cstdlib>
#include <filesystem>

#include "support/randr_monitors.h"

namespace halvex::test {

namespace {

// Generous for a loaded machine; a healthy start takes a few tens of milliseconds.
constexpr int kStartLimitMs = 10'000;

}  // namespace

PrivateSession& PrivateSession::instance() {
  // Goes after main returns, so after the QApplication and every connection of the tests.
  static PrivateSession session;
  return session;
}

std::string PrivateSession::startBus() {
  if (busStarted_) return {};
  const std::string config = HALVEX_SOURCE_DIR "/tests/support/session_bus.conf";
  std::vector<std::string> argv{"dbus-daemon", "--nofork", "--print-address=1"};
  if (std::filesystem::exists(config)) {
    argv.push_back("--config-file=" + config);
  } else {
    argv.push_back("--session");
  }
  if (auto problem = bus_.start(argv); !problem.empty()) return "dbus-daemon: " + problem;
  const std::string address = bus_.readLine(kStartLimitMs);
  if (address.empty()) {
    bus_.stop();
    return "dbus-daemon printed no address (is it installed?)";
  }
  ::setenv("DBUS_SESSION_BUS_ADDRESS", address.c_str(), 1);
  busStarted_ = true;
  return {};
}

std::string PrivateSession::startDisplay() {
  const std::string screen =
      std::to_string(kMaxMonitors * kMonitorWidth) + "x" + std::to_string(kMonitorHeight) + "x24";
  // -noreset: the server keeps its monitor layout between clients.
  const std::vector<std::string> argv{"Xvfb", "-displayfd", "1",   "-screen", "0",
                                      screen, "-nolisten",  "tcp", "-noreset"};
  if (auto problem = server_.start(argv); !problem.empty()) return "Xvfb: " + problem;
  const std::string number = server_.readLine(kStartLimitMs);
  if (number.empty() || number.find_first_not_of("0123456789") != std::string::npos) {
    server_.stop();
    return "Xvfb named no display (is it installed?)";
  }
  const std::string display = ":" + number;
  xcb_connection_t* connection = xcb_connect(display.c_str(), nullptr);
  if (xcb_connection_has_error(connection)) {
    xcb_disconnect(connection);
    server_.stop();
    return "Xvfb on " + display + " takes no connection";
  }
  const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(connection)).data->root;
  const std::string problem = layOutMonitors(connection, root, 1);
  xcb_disconnect(connection);
  if (!problem.empty()) {
    server_.stop();
    return problem;
  }
  ::setenv("DISPLAY", display.c_str(), 1);
  return {};
}

}  // namespace halvex::test
