#include "platform/window/compositing.h"

#include "platform/window/root_watch.h"
#include "platform/window/x_window_ops.h"

namespace halvex::platform {

Compositing::Compositing() {
  refresh();
  connect(&RootWatch::instance(), &RootWatch::compositorChanged, this, &Compositing::refresh);
}

Compositing& Compositing::instance() {
  static Compositing* compositing = new Compositing;  // process lifetime
  return *compositing;
}

bool Compositing::isActive() const { return active_; }

void Compositing::refresh() {
  xcb_connection_t* connection = x11::windowConnection();
  const bool active =
      connection && x11::compositorOwner(connection, x11::defaultScreenNumber()) != 0;
  if (active == active_) return;
  active_ = active;
  emit activeChanged(active_);
}

}  // namespace halvex::platform
