#include "platform/x11/x_connection.h"

#include <QGuiApplication>

namespace halvex::platform::x11 {

namespace {

// Owned by the main thread; closed when the process ends.
class OwnConnection {
 public:
  ~OwnConnection() { drop(); }
  xcb_connection_t* get() {
    if (connection_ && xcb_connection_has_error(connection_)) drop();  // the server went away
    if (!connection_) {
      connection_ = xcb_connect(nullptr, nullptr);
      if (xcb_connection_has_error(connection_)) drop();
    }
    return connection_;
  }

 private:
  void drop() {
    if (connection_) xcb_disconnect(connection_);
    connection_ = nullptr;
  }
  xcb_connection_t* connection_ = nullptr;
};

}  // namespace

xcb_connection_t* mainThreadConnection() {
  if (auto* app = qGuiApp) {
    if (auto* x11 = app->nativeInterface<QNativeInterface::QX11Application>()) {
      if (xcb_connection_t* connection = x11->connection()) return connection;
    }
  }
  static OwnConnection own;
  return own.get();
}

}  // namespace halvex::platform::x11
