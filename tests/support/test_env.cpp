#include "support/test_env.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QThread>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "support/private_session.h"

namespace halvex::test {

bool runningInCi() {
  const char* ci = std::getenv("CI");
  return ci && std::strcmp(ci, "true") == 0;
}

bool hasXServer() { return QGuiApplication::platformName() == QLatin1String("xcb"); }

bool hasSessionBus() {
  if (const std::string problem = PrivateSession::instance().startBus(); !problem.empty()) {
    std::fprintf(stderr, "no session bus: %s\n", problem.c_str());
  }
  const char* address = std::getenv("DBUS_SESSION_BUS_ADDRESS");
  return address && *address;
}

bool waitUntil(const std::function<bool()>& done, std::chrono::milliseconds timeout) {
  QElapsedTimer timer;
  timer.start();
  while (!done()) {
    if (timer.elapsed() > timeout.count()) return done();
    QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    QThread::msleep(1);
  }
  return true;
}

void pumpEventsFor(std::chrono::milliseconds span) {
  waitUntil([] { return false; }, span);
}

}  // namespace halvex::test
