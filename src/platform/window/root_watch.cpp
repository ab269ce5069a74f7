#include "platform/window/root_watch.h"

#include <xcb/xcb.h>
#include <xcb/xfixes.h>

#include <QGuiApplication>
#include <QSocketNotifier>
#include <string>

#include "platform/window/x_window_ops.h"
#include "platform/x11/xcb_reply.h"

namespace halvex::platform {

struct RootWatch::Connection {
  xcb_connection_t* xcb = nullptr;
  std::unique_ptr<QSocketNotifier> notifier;
  std::uint8_t xfixesFirstEvent = 0;
  bool hasXfixes = false;
  xcb_atom_t currentDesktop = XCB_ATOM_NONE;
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

  const std::uint32_t mask[] = {XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY |
                                XCB_EVENT_MASK_PROPERTY_CHANGE};
  xcb_change_window_attributes(xcb, root, XCB_CW_EVENT_MASK, mask);
  connection->currentDesktop = x11::internAtom(xcb, "_NET_CURRENT_DESKTOP");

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
  drain();
}

void RootWatch::drain() {
  if (!connection_) return;
  xcb_connection_t* xcb = connection_->xcb;
  bool stacking = false;
  bool compositor = false;
  bool desktop = false;
  while (auto event = x11::adoptReply(xcb_poll_for_event(xcb))) {
    const std::uint8_t type = event->response_type & 0x7f;
    switch (type) {
      case XCB_REPARENT_NOTIFY:
        stacking = true;
        emit reparented(reinterpret_cast<const xcb_reparent_notify_event_t*>(event.get())->window);
        break;
      case XCB_PROPERTY_NOTIFY:
        desktop |= reinterpret_cast<const xcb_property_notify_event_t*>(event.get())->atom ==
                   connection_->currentDesktop;
        break;
      case XCB_CONFIGURE_NOTIFY:
      case XCB_MAP_NOTIFY:
      case XCB_UNMAP_NOTIFY:
      case XCB_CIRCULATE_NOTIFY:
      case XCB_DESTROY_NOTIFY:
        stacking = true;
        break;
      default:
        if (connection_->hasXfixes &&
            type == connection_->xfixesFirstEvent + XCB_XFIXES_SELECTION_NOTIFY) {
          compositor = true;
        }
        break;
    }
  }
  if (xcb_connection_has_error(xcb)) {
    // The server went away: stop watching rather than spin on a dead socket.
    connection_.reset();
  }
  if (stacking) emit stackingChanged();
  if (compositor) emit compositorChanged();
  if (desktop) emit currentDesktopChanged();
}

}  // namespace halvex::platform
