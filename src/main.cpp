#include <QApplication>

#include "app/app_delegate.h"

int main(int argc, char** argv) {
  // Qt's own event dispatcher instead of GLib's: every request of the main client waits for a
  // nested turn of our loop, and that turn costs about a third less. Nothing here needs GLib's
  // loop. An explicit setting in the environment wins.
  if (!qEnvironmentVariableIsSet("QT_NO_GLIB")) qputenv("QT_NO_GLIB", "1");
  QApplication app(argc, argv);
  QApplication::setQuitOnLastWindowClosed(false);

  AppDelegate delegate;
  if (delegate.applicationDidFinishLaunching(programWindowTargets()) ==
      AppDelegate::LaunchResult::AnotherInstanceRunning)
    return 1;
  const int status = QApplication::exec();
  delegate.applicationWillTerminate();
  return status;
}
