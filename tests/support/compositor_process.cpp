#include "support/compositor_process.h"

#include <xcb/composite.h>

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

bool compositorRedirects(X11Probe& probe) {
  xcb_connection_t* connection = probe.connection();
  // An override-redirect window out of sight, so no manager frames it and nothing shows.
  const xcb_window_t window = xcb_generate_id(connection);
  const std::uint32_t overrideRedirect = 1;
  xcb_create_window(connection, XCB_COPY_FROM_PARENT, window, probe.root(), -1, -1, 1, 1, 0,
                    XCB_WINDOW_CLASS_INPUT_OUTPUT, XCB_COPY_FROM_PARENT, XCB_CW_OVERRIDE_REDIRECT,
                    &overrideRedirect);
  xcb_map_window(connection, window);
  // Only a redirected window has off-screen storage to name; any other gives a Match error.
  const xcb_pixmap_t pixmap = xcb_generate_id(connection);
  xcb_generic_error_t* error = xcb_request_check(
      connection, xcb_composite_name_window_pixmap_checked(connection, window, pixmap));
  const bool redirected = error == nullptr;
  std::free(error);
  if (redirected) xcb_free_pixmap(connection, pixmap);
  xcb_destroy_window(connection, window);
  xcb_flush(connection);
  return redirected;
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
  if (!waitUntil([&] { return compositorRedirects(probe); })) return "xcompmgr redirects no window";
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
