#include <QApplication>
#include <cstdio>
#include <string>
#include <vector>

#include "app/app_delegate.h"
#include "app/command_line.h"
#include "platform/dbus/session_bus_presence.h"
#include "platform/process/termination_signals.h"
#include "platform/x11/display_check.h"
#include "shell/log/ui_log.h"

namespace {

// The windows need X: Qt's xcb platform, also in a Wayland session (through XWayland). An
// explicit choice in the environment (the tests' offscreen platform) wins.
bool needsX11Display() {
  if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "xcb");
  return qEnvironmentVariable("QT_QPA_PLATFORM").startsWith(QLatin1String("xcb"));
}

}  // namespace

int main(int argc, char** argv) {
  const CommandLineRequest request = readCommandLine(std::vector<std::string>(argv, argv + argc));
  switch (request.action) {
    case CommandLineRequest::Action::ShowHelp:
    case CommandLineRequest::Action::ShowVersion:
      std::fputs(request.text.c_str(), stdout);
      return 0;
    case CommandLineRequest::Action::Refuse:
      std::fputs(request.text.c_str(), stderr);
      return kUsageExitStatus;
    case CommandLineRequest::Action::Run:
      break;
  }
  // Qt would abort with a page about its platform plugins; one line says what is missing.
  if (needsX11Display() && !halvex::platform::x11::canOpenDisplay()) {
    std::fputs(
        "halvex-subapp: needs an X11 display, and none could be opened (is DISPLAY set?); "
        "Wayland-only sessions are not supported\n",
        stderr);
    return 1;
  }
  // Before anything of Qt touches D-Bus, so that no bus daemon is launched for us.
  const bool sessionBus = halvex::platform::prepareSessionBus();

  // Qt's own event dispatcher instead of GLib's: every request of the main client waits for a
  // nested turn of our loop, and that turn costs about a third less. Nothing here needs GLib's
  // loop. An explicit setting in the environment wins.
  if (!qEnvironmentVariableIsSet("QT_NO_GLIB")) qputenv("QT_NO_GLIB", "1");
  QApplication app(argc, argv);
  QApplication::setQuitOnLastWindowClosed(false);
  // SIGTERM and SIGINT leave through the normal exit below. exit() rather than quit(): quit
  // would first ask every window to close, and a window may refuse (or tell the main client).
  halvex::platform::TerminationSignals termination([](int) { QCoreApplication::exit(0); });

  if (!sessionBus) {
    UILogImpl("UI", UILogLevelWarning,
              "no session bus (DBUS_SESSION_BUS_ADDRESS is not set): running without the D-Bus "
              "fallback");
  }
  AppDelegate delegate;
  if (delegate.applicationDidFinishLaunching(programWindowTargets()) ==
      AppDelegate::LaunchResult::AnotherInstanceRunning)
    return 1;
  const int status = QApplication::exec();
  delegate.applicationWillTerminate();
  return status;
}
