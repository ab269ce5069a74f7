#include "platform/pointer/pointer_grab.h"

#include <QCoreApplication>
#include <QEvent>
#include <QWidget>

#include "platform/window/x_window_ops.h"
#include "platform/x11/xcb_reply.h"

namespace halvex::platform {

namespace {

const char* statusText(std::uint8_t status) {
  switch (status) {
    case XCB_GRAB_STATUS_ALREADY_GRABBED:
      return "another client holds the pointer";
    case XCB_GRAB_STATUS_INVALID_TIME:
      return "invalid time";
    case XCB_GRAB_STATUS_NOT_VIEWABLE:
      return "the window is not on screen";
    case XCB_GRAB_STATUS_FROZEN:
      return "the pointer is frozen by another grab";
    default:
      return "refused";
  }
}

}  // namespace

PointerGrab::PointerGrab() = default;

PointerGrab::~PointerGrab() { release(); }

PointerGrab::Outcome PointerGrab::take(QWidget* window, std::string* why) {
  if (held_ && window_ == window) return Outcome::Taken;
  release();
  window_ = window;
  const Outcome outcome = request(why);
  held_ = outcome == Outcome::Taken;
  if (held_) QCoreApplication::instance()->installEventFilter(this);
  return outcome;
}

PointerGrab::Outcome PointerGrab::request(std::string* why) {
  xcb_connection_t* connection = x11::windowConnection();
  if (!connection || !window_) return Outcome::NoServer;
  const auto window = static_cast<xcb_window_t>(window_->internalWinId());
  if (!window) return Outcome::NoServer;
  constexpr std::uint16_t kEvents = XCB_EVENT_MASK_BUTTON_PRESS | XCB_EVENT_MASK_BUTTON_RELEASE |
                                    XCB_EVENT_MASK_POINTER_MOTION | XCB_EVENT_MASK_ENTER_WINDOW |
                                    XCB_EVENT_MASK_LEAVE_WINDOW;
  // No cursor of its own: outside our windows the grabbing window's cursor shows.
  const auto reply = x11::fetch<xcb_grab_pointer_reply_t>(
      connection,
      xcb_grab_pointer(connection, /*owner_events=*/1, window, kEvents, XCB_GRAB_MODE_ASYNC,
                       XCB_GRAB_MODE_ASYNC, XCB_NONE, XCB_NONE, XCB_CURRENT_TIME),
      xcb_grab_pointer_reply);
  if (!reply) {
    if (why) *why = "no answer from the X server";
    return Outcome::Refused;
  }
  if (reply->status != XCB_GRAB_STATUS_SUCCESS) {
    if (why) *why = statusText(reply->status);
    return Outcome::Refused;
  }
  return Outcome::Taken;
}

void PointerGrab::release() {
  if (!held_) return;
  held_ = false;
  QCoreApplication::instance()->removeEventFilter(this);
  if (xcb_connection_t* connection = x11::windowConnection()) {
    xcb_ungrab_pointer(connection, XCB_CURRENT_TIME);
    xcb_flush(connection);
  }
}

bool PointerGrab::eventFilter(QObject* watched, QEvent* event) {
  // A drag of one of our windows may have taken the pointer for itself and let it go at the
  // release; the grab goes back on once the buttons are up (harmless when nothing took it).
  if (held_ && event->type() == QEvent::MouseButtonRelease && watched->isWidgetType() &&
      static_cast<QWidget*>(watched)->isWindow()) {
    if (!window_) {
      held_ = false;
    } else if (request(nullptr) != Outcome::Taken) {
      held_ = false;
      QCoreApplication::instance()->removeEventFilter(this);
      if (lost_) lost_();
    }
  }
  return QObject::eventFilter(watched, event);
}

}  // namespace halvex::platform
