#include "support/compositor_process.h"

#include <QStandardPaths>
#include <cstdlib>

#include "support/child_process.h"
#include "support/test_env.h"

namespace halvex::test {

bool compositorRuns(X11Probe& probe) {
  const std::string name = "_NET_WM_CM_S" + std::to_string(probe.screenNumber());
  xcb_connection_t* connection = probe.connection();
  xcb_get_selection_owner_reply_t* reply = xcb_get_selection_owner_reply(
      connection, xcb_get_selection_owner(connection, probe.atom(name.c_str())), nullptr);
  const bool owned = reply && reply->owner != XCB_NONE;
  std::free(reply);
  return owned;
}

CompositorProcess::~CompositorProcess() {
  if (process_.state() == QProcess::NotRunning) return;
  process_.terminate();
  if (!process_.waitForFinished(3000)) process_.kill();
  process_.waitForFinished(3000);
}

std::string CompositorProcess::start(X11Probe& probe) {
  if (!probe.connected()) return "no X server";
  if (compositorRuns(probe)) return "another compositor runs";
  const QString xcompmgr = QStandardPaths::findExecutable("xcompmgr");
  if (xcompmgr.isEmpty()) return "xcompmgr is not installed";
  process_.setStandardOutputFile(QProcess::nullDevice());
  process_.setStandardErrorFile(QProcess::nullDevice());
  killWithTestProcess(process_);
  process_.start(xcompmgr, {});
  if (!process_.waitForStarted(5000)) return "xcompmgr did not start";
  if (!waitUntil([&] { return compositorRuns(probe); })) return "xcompmgr took no selection";
  return {};
}

void CompositorProcess::stop(X11Probe& probe) {
  if (process_.state() == QProcess::NotRunning) return;
  process_.terminate();
  if (!process_.waitForFinished(3000)) process_.kill();
  process_.waitForFinished(3000);
  waitUntil([&] { return !compositorRuns(probe); }, std::chrono::seconds(2));
}

}  // namespace halvex::test
