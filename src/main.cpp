#include <QApplication>

#include "app/app_delegate.h"

int main(int argc, char** argv) {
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
