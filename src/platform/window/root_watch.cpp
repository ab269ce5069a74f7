#include "platform/window/root_watch.h"

#include <xcb/xcb.h>
#include <xcb/xfixes.h>

#include <QGuiApplication>
#include <QSocketNotifier>
#include <cstddef>
#include <string>
#include <utility>

#include "platform/window/x_window_ops.h"
#include "platform/x11/xcb_reply.h"

namespace halvex::platform {

struct RootWatch::Connection {
  xcb_connection_t* xcb = nullptr;
  xcb_window_t root = 0;
  std::unique_ptr<QSocketNotifier> notifier;
  std::uint8_t xfixesFirstEvent = 0;
  bool hasXfixes = false;
  xcb_atom_t currentDesktop = XCB_ATOM_NONE;
  xcb_atom_t supportingCheck = XCB_ATOM_NONE;
  // The window the root's _NET_SUPPORTING_WM_CHECK named when last read (0: none), and whether
  // it named itself then.
  xcb_window_t supportingWindow = 0;
  bool managerRuns = false;
  ~Connection() {
    notifier.reset();
    if (xcb) xcb_disconnect(xcb);
  }
};

RootWatch& RootWatch::instance() {
  static RootWatch* watch = new RootWatch;  // process lifetime
  return *watch;
}

RootWatch::~RootWatch() = default;

RootWatch::RootWatch() {
  if (!x11::windowConnection()) return;  // not on X: nothing to watch
  auto connection = std::make_unique<Connection>();
  int screenNumber = 0;
  connection->xcb = xcb_connect(nullptr, &screenNumber);
  if (xcb_connection_has_error(connection->xcb)) return;
  xcb_connection_t* xcb = connection->xcb;
  const xcb_window_t root = x11::rootWindow(xcb);
  connection->root = root;

  const std::uint32_t mask[] = {XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY |
                                XCB_EVENT_MASK_PROPERTY_CHANGE};
  xcb_change_window_attributes(xcb, root, XCB_CW_EVENT_MASK, mask);
  connection->currentDesktop = x11::internAtom(xcb, "_NET_CURRENT_DESKTOP");
  connection->supportingCheck = x11::internAtom(xcb, "_NET_SUPPORTING_WM_CHECK");

  const xcb_query_extension_reply_t* xfixes = xcb_get_extension_data(xcb, &xcb_xfixes_id);
  if (xfixes && xfixes->present) {
    // XFixes requires the version handshake before its other requests.
    auto version = x11::adoptReply(xcb_xfixes_query_version_reply(
        xcb, xcb_xfixes_query_version(xcb, XCB_XFIXES_MAJOR_VERSION, XCB_XFIXES_MINOR_VERSION),
        nullptr));
    if (version) {
      const std::string name = "_NET_WM_CM_S" + std::to_string(screenNumber);
      auto atom = x11::adoptReply(xcb_intern_atom_reply(
          xcb, xcb_intern_atom(xcb, 0, static_cast<std::uint16_t>(name.size()), name.c_str()),
          nullptr));
      if (atom) {
        xcb_xfixes_select_selection_input(
            xcb, root, atom->atom,
            XCB_XFIXES_SELECTION_EVENT_MASK_SET_SELECTION_OWNER |
                XCB_XFIXES_SELECTION_EVENT_MASK_SELECTION_WINDOW_DESTROY |
                XCB_XFIXES_SELECTION_EVENT_MASK_SELECTION_CLIENT_CLOSE);
        connection->hasXfixes = true;
        connection->xfixesFirstEvent = xfixes->first_event;
      }
    }
  }
  xcb_flush(xcb);

  connection->notifier =
      std::make_unique<QSocketNotifier>(xcb_get_file_descriptor(xcb), QSocketNotifier::Read);
  connect(connection->notifier.get(), &QSocketNotifier::activated, this, &RootWatch::drain);
  connection_ = std::move(connection);
  // After the root's events are selected (above, on this same connection): a change made after
  // this first reading comes as an event.
  readWindowManager();
  drain();
}

bool RootWatch::windowManagerRuns() {
  takeEvents();
  if (!emitQueued_ && (pending_.stacking || pending_.compositor || pending_.desktop ||
                       !pending_.reparented.empty())) {
    // The events were taken off the socket here, so its notifier will not fire for them: their
    // signals go out from the event loop, as they would have, not from inside this call.
    emitQueued_ = true;
    QMetaObject::invokeMethod(this, &RootWatch::emitPending, Qt::QueuedConnection);
  }
  if (connection_) return connection_->managerRuns;
  xcb_connection_t* connection = x11::windowConnection();
  return connection && x11::hasWindowManager(connection);
}

void RootWatch::readWindowManager() {
  xcb_connection_t* xcb = connection_->xcb;
  const xcb_window_t support = x11::supportingWindow(xcb);
  // Told of the named window's property changes and of its end before its property is read, so
  // no change after the reading goes unseen. Never the root: that would replace the root's mask
  // above (a hostile client may name the root).
  if (support != 0 && support != connection_->root) {
    const std::uint32_t mask[] = {XCB_EVENT_MASK_STRUCTURE_NOTIFY | XCB_EVENT_MASK_PROPERTY_CHANGE};
    // Fails for a window that is gone (a dead manager's stale property): then no manager runs.
    const xcb_void_cookie_t selected =
        xcb_change_window_attributes_checked(xcb, support, XCB_CW_EVENT_MASK, mask);
    xcb_discard_reply(xcb, selected.sequence);
  }
  connection_->supportingWindow = support;
  connection_->managerRuns = support != 0 && x11::namesItselfSupporting(xcb, support);
}

// The structure events that only mark a stacking change are told apart by their reporting window
// alone, which the protocol puts at the same place in each.
static_assert(offsetof(xcb_configure_notify_event_t, event) ==
              offsetof(xcb_map_notify_event_t, event));
static_assert(offsetof(xcb_unmap_notify_event_t, event) == offsetof(xcb_map_notify_event_t, event));
static_assert(offsetof(xcb_circulate_notify_event_t, event) ==
              offsetof(xcb_map_notify_event_t, event));

void RootWatch::drain() {
  takeEvents();
  emitPending();
}

void RootWatch::takeEvents() {
  if (!connection_) return;
  xcb_connection_t* xcb = connection_->xcb;
  const xcb_window_t root = connection_->root;
  for (;;) {
    bool managerChanged = false;
    while (auto event = x11::adoptReply(xcb_poll_for_event(xcb))) {
      const std::uint8_t type = event->response_type & 0x7f;
      switch (type) {
        case XCB_PROPERTY_NOTIFY: {
          const auto* notify = reinterpret_cast<const xcb_property_notify_event_t*>(event.get());
          if (notify->atom == connection_->supportingCheck &&
              (notify->window == root || notify->window == connection_->supportingWindow)) {
            managerChanged = true;
          }
          pending_.desktop |= notify->window == root && notify->atom == connection_->currentDesktop;
          break;
        }
        case XCB_DESTROY_NOTIFY: {
          const auto* notify = reinterpret_cast<const xcb_destroy_notify_event_t*>(event.get());
          managerChanged |= notify->window == connection_->supportingWindow;
          pending_.stacking |= notify->event == root;
          break;
        }
        case XCB_REPARENT_NOTIFY: {
          const auto* notify = reinterpret_cast<const xcb_reparent_notify_event_t*>(event.get());
          // Only the root's children: the supporting window's own structure events are selected
          // for its end alone.
          if (notify->event != root) break;
          pending_.stacking = true;
          pending_.reparented.push_back(notify->window);
          break;
        }
        case XCB_CONFIGURE_NOTIFY:
        case XCB_MAP_NOTIFY:
        case XCB_UNMAP_NOTIFY:
        case XCB_CIRCULATE_NOTIFY:
          // Each names the window it was reported on at the same place (see the checks above).
          pending_.stacking |=
              reinterpret_cast<const xcb_map_notify_event_t*>(event.get())->event == root;
          break;
        default:
          if (connection_->hasXfixes &&
              type == connection_->xfixesFirstEvent + XCB_XFIXES_SELECTION_NOTIFY) {
            pending_.compositor = true;
          }
          break;
      }
    }
    if (xcb_connection_has_error(xcb)) {
      // The server went away: stop watching rather than spin on a dead socket.
      connection_.reset();
      return;
    }
    if (!managerChanged) return;
    // Read once for a burst of changes; its round trips may bring more events, taken in the next
    // pass (the socket's notifier does not fire for what xcb has read already).
    readWindowManager();
  }
}

void RootWatch::emitPending() {
  emitQueued_ = false;
  // Taken first: a slot may take in more events, which then wait for the next round.
  const Pending pending = std::exchange(pending_, {});
  for (const std::uint32_t window : pending.reparented) emit reparented(window);
  if (pending.stacking) emit stackingChanged();
  if (pending.compositor) emit compositorChanged();
  if (pending.desktop) emit currentDesktopChanged();
}

}  // namespace halvex::platform
