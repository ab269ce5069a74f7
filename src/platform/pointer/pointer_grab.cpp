#include "platform/pointer/pointer_grab.h"

#include <xcb/xinput.h>

#include <QCoreApplication>
#include <QCursor>
#include <QEvent>
#include <QGuiApplication>
#include <QMouseEvent>
#include <QWidget>
#include <chrono>
#include <vector>

#include "platform/pointer/raw_input_reader.h"
#include "platform/runloop/run_loop.h"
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

void ungrab() {
  if (xcb_connection_t* connection = x11::windowConnection()) {
    xcb_ungrab_pointer(connection, XCB_CURRENT_TIME);
    xcb_flush(connection);
  }
}

// True while a mouse button is down (the server's word, whoever's window it went down in).
bool buttonHeld() {
  xcb_connection_t* connection = x11::windowConnection();
  if (!connection) return false;
  const auto pointer = x11::fetch<xcb_query_pointer_reply_t>(
      connection, xcb_query_pointer(connection, x11::rootWindow(connection)),
      xcb_query_pointer_reply);
  constexpr std::uint16_t kAnyButton = XCB_BUTTON_MASK_1 | XCB_BUTTON_MASK_2 | XCB_BUTTON_MASK_3 |
                                       XCB_BUTTON_MASK_4 | XCB_BUTTON_MASK_5;
  return pointer && (pointer->mask & kAnyButton) != 0;
}

// How soon a refused return is tried again: soon enough that a press a moment after the pointer
// came back draws. Each try is a round trip or two, only while standing aside with the pointer
// back and the grab refused.
constexpr auto kRetryDelay = std::chrono::milliseconds(30);

}  // namespace

PointerGrab::PointerGrab()
    : retry_(std::make_unique<TimerSource>(kCommonModes, kRetryDelay, false,
                                           [this] { comeBack(); })) {}

PointerGrab::~PointerGrab() {
  release();
  *alive_ = false;
}

PointerGrab::Outcome PointerGrab::take(QWidget* window, std::string* why) {
  if (held_ && window_ == window) return Outcome::Taken;
  release();
  window_ = window;
  if (!x11::windowConnection() || !window_ || !window_->internalWinId()) return Outcome::NoServer;
  // Taken where the user is: from another monitor the grab begins standing aside.
  if (!(onAnotherMonitor(QCursor::pos()) && standAside())) {
    const Outcome outcome = request(why);
    if (outcome != Outcome::Taken) return outcome;
  }
  held_ = true;
  QCoreApplication::instance()->installEventFilter(this);
  return Outcome::Taken;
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
  const bool onServer = !aside_;
  forget();
  if (onServer) ungrab();
}

bool PointerGrab::onAnotherMonitor(QPoint global) const {
  if (!window_ || window_->geometry().contains(global)) return false;
  // Off every monitor (a dead corner of a screen larger than its monitors) counts as over the
  // window: nothing there to click.
  return QGuiApplication::screenAt(global) != nullptr;
}

bool PointerGrab::standAside() {
  if (aside_) return true;
  if (!watch_ && !watchFailed_) {
    watch_ = RawInputReader::open(
        "pointer motion",
        XCB_INPUT_XI_EVENT_MASK_RAW_MOTION | XCB_INPUT_XI_EVENT_MASK_RAW_BUTTON_RELEASE,
        // Only where the pointer is now counts: one look for everything read together.
        [this, alive = alive_](const std::vector<RawInputEvent>&) {
          if (*alive) comeBack();
        });
    // XInput 2 does not come and go: without it the grab keeps the pointer everywhere.
    watchFailed_ = !watch_;
  }
  if (!watch_) return false;
  if (held_) ungrab();  // held on the server until now
  aside_ = true;
  return true;
}

void PointerGrab::comeBack() {
  if (!aside_) return;
  if (!window_) return release();
  retry_->cancel();
  if (onAnotherMonitor(QCursor::pos())) return;
  // A drag that began over another window goes on there until the button is let go; another
  // client may hold the pointer for a moment (a window manager's click binding that has yet to
  // replay a press). The pointer may rest meanwhile: it is tried again shortly.
  if (buttonHeld() || request(nullptr) != Outcome::Taken) return retry_->start();
  aside_ = false;
  dropWatch();
}

void PointerGrab::forget() {
  held_ = false;
  aside_ = false;
  QCoreApplication::instance()->removeEventFilter(this);
  dropWatch();
}

void PointerGrab::lose() {
  forget();
  if (lost_) lost_();
}

void PointerGrab::dropWatch() {
  retry_->cancel();
  // Never inside its own report (where it may be now): on the next turn of the loop.
  if (!watch_) return;
  RunLoop::post([watch = std::shared_ptr<RawInputReader>(std::move(watch_))] {});
}

bool PointerGrab::eventFilter(QObject* watched, QEvent* event) {
  if (!held_ || !watched->isWidgetType()) return QObject::eventFilter(watched, event);
  if (event->type() == QEvent::MouseMove && !aside_) {
    // Onto another monitor with no button held: the windows there take their own clicks.
    const auto* mouse = static_cast<QMouseEvent*>(event);
    if (mouse->buttons() == Qt::NoButton && onAnotherMonitor(mouse->globalPosition().toPoint()))
      standAside();
  } else if (event->type() == QEvent::MouseButtonRelease && !aside_ &&
             static_cast<QWidget*>(watched)->isWindow()) {
    // A drag of one of our windows may have taken the pointer for itself and let it go at the
    // release; the grab goes back on once the buttons are up (harmless when nothing took it),
    // unless the drag ended on another monitor.
    const auto* mouse = static_cast<QMouseEvent*>(event);
    const bool offToAnotherMonitor =
        mouse->buttons() == Qt::NoButton && onAnotherMonitor(mouse->globalPosition().toPoint());
    if (!window_) {
      release();
    } else if (offToAnotherMonitor && standAside()) {
      // taken again when the pointer comes back
    } else if (request(nullptr) != Outcome::Taken) {
      lose();
    }
  }
  return QObject::eventFilter(watched, event);
}

}  // namespace halvex::platform
