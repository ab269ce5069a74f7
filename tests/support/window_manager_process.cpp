#include "support/window_manager_process.h"

#include <QProcessEnvironment>
#include <QStandardPaths>
#include <QWidget>

#include "support/child_process.h"
#include "support/compositor_process.h"
#include "support/test_env.h"

namespace halvex::test {

const char* describe(WindowManagerKind kind) {
  switch (kind) {
    case WindowManagerKind::None:
      return "nomanager";
    case WindowManagerKind::Openbox:
      return "openbox";
    case WindowManagerKind::Metacity:
      return "metacity";
  }
  return "?";
}

void PrintTo(WindowManagerKind kind, std::ostream* os) { *os << describe(kind); }

WindowManagerProcess::~WindowManagerProcess() {
  if (!running()) return;
  process_.terminate();
  if (!process_.waitForFinished(3000)) process_.kill();
  process_.waitForFinished(3000);
}

std::string WindowManagerProcess::failure(const std::string& why) {
  process_.kill();
  process_.waitForFinished(3000);
  const QByteArray said = process_.readAll().trimmed().right(600);
  return said.isEmpty() ? why : why + " (it said: " + said.toStdString() + ")";
}

std::string WindowManagerProcess::start(X11Probe& probe, WindowManagerKind kind, bool compositing) {
  if (!probe.connected()) return "no X server";
  if (kind == WindowManagerKind::None) return {};
  if (probe.hasWindowManager()) return "another window manager runs";
  const QString name = kind == WindowManagerKind::Openbox ? "openbox" : "metacity";
  const QString program = QStandardPaths::findExecutable(name);
  if (program.isEmpty()) return name.toStdString() + " is not installed";
  QStringList arguments{"--sm-disable"};
  QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
  if (kind == WindowManagerKind::Metacity) {
    arguments << (compositing ? "--composite" : "--no-composite");
    // GSettings in memory and no accessibility bus: without them metacity waits on dconf and on
    // a bus service that a test's private bus does not offer (a start of a second or more).
    environment.insert("GSETTINGS_BACKEND", "memory");
    environment.insert("NO_AT_BRIDGE", "1");
    environment.insert("GTK_A11Y", "none");
  }
  process_.setProcessEnvironment(environment);
  process_.setProcessChannelMode(QProcess::MergedChannels);
  killWithTestProcess(process_);
  process_.start(program, arguments);
  const std::string who = name.toStdString();
  if (!process_.waitForStarted(5000))
    return who + " did not start: " + process_.errorString().toStdString();
  // A loaded machine can take several seconds to start a manager that links GTK.
  if (!waitUntil([&] { return probe.hasWindowManager() || !running(); },
                 std::chrono::seconds(15))) {
    return failure(who + " did not take the display");
  }
  if (!running()) return failure(who + " exited");
  // A manager announces itself before it is ready: a window mapped right after may be dropped
  // ("trying to manage unmapped window"). Map throwaway windows until one is managed.
  if (!probe.mapUntilManaged()) return failure(who + " manages no window");
  {
    // One of ours too; it never takes the focus (see X11Probe::mapUntilManaged), and the manager
    // has let it go before the test starts.
    QWidget warmUp;
    warmUp.resize(10, 10);
    warmUp.setAttribute(Qt::WA_ShowWithoutActivating);
    warmUp.setWindowFlag(Qt::WindowDoesNotAcceptFocus);
    if (!showManaged(probe, warmUp)) return failure(who + " manages none of our windows");
    const auto window = static_cast<xcb_window_t>(warmUp.winId());
    warmUp.hide();
    if (!waitUntil([&] { return !probe.isClientListed(window); })) {
      return failure(who + " keeps a hidden window");
    }
  }
  if (compositing && kind == WindowManagerKind::Metacity &&
      !waitUntil([&] { return compositorRuns(probe) && compositorRedirects(probe); })) {
    return failure(who + " does not composite");
  }
  return {};
}

void WindowManagerProcess::stop(X11Probe& probe) {
  if (!running()) return;
  process_.terminate();
  if (!process_.waitForFinished(3000)) process_.kill();
  process_.waitForFinished(3000);
  waitUntil([&] { return !probe.hasWindowManager(); }, std::chrono::seconds(2));
}

}  // namespace halvex::test
